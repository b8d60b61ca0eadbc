/*
 * Checks, off the typing thread, that a file still is what an editor read, so that a journal can
 * refer to it instead of copying its text. probeBase reads the file in pieces between two stamp
 * checks, summing a CRC-32 and the UTF-8 length the editor's decoding would give. BaseProbeTicket
 * carries one probe's result from the worker that calls finish to either a queued delivery on the
 * receiver's thread or a blocking wait, whichever takes it first; cancel stops both. checkBase
 * later compares a stored base with the file as it is now.
 */
#include "recovery/journal_base.h"

#include "text/error_text.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QFile>
#include <QMetaObject>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wertan {

namespace {
// The UTF-8 length of each Windows-1250 byte's character.
const std::array<unsigned char, 256>& win1250Utf8Lengths() {
    // Built once, on first use: a byte's UTF-8 width follows from the code point it decodes to, 1
    // below 0x80, 2 below 0x800, else 3; a char16_t never needs 4.
    static const std::array<unsigned char, 256> lengths = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t c = win1250ToUnicode(static_cast<unsigned char>(b));
            t[std::size_t(b)] = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        return t;
    }();
    return lengths;
}

qint64 win1250Length(std::string_view bytes) {
    const auto& lengths = win1250Utf8Lengths();
    qint64 n = 0;
    for (const char b : bytes)
        n += lengths[static_cast<unsigned char>(b)];
    return n;
}

QString notReadable(const QString& path, int code) {
    return QStringLiteral("nie można odczytać pliku %1: %2").arg(path, polishErrorReason(code));
}
} // namespace

// In UTF-8 the decoded text is the bytes themselves, so its length is their count once a leading
// mark is dropped; callers pass byteOrderMark only for the piece holding the file's start.
qint64 decodedTextLength(std::string_view bytes, TextEncoding encoding, bool byteOrderMark) {
    const std::string_view content = byteOrderMark ? withoutUtf8Mark(bytes) : bytes;
    return encoding == TextEncoding::Utf8 ? qint64(content.size()) : win1250Length(content);
}

BaseProbe probeBase(const BaseCandidate& candidate, const std::atomic<bool>* cancelled) {
    BaseProbe probe;
    const QByteArray name = QFile::encodeName(candidate.path);
    // POSIX calls, so that both fstat checks and every read go to the same open descriptor.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        probe.reason = notReadable(candidate.path, errno);
        return probe;
    }
    struct stat before {};
    struct stat after {};
    if (::fstat(fd, &before) != 0 || fileStamp(before) != candidate.stamp) {
        ::close(fd);
        probe.reason = QStringLiteral("plik zmienił się, odkąd program go wczytał");
        return probe;
    }
    // Read in pieces: the checksum and the decoded length go along; a byte order mark is only in the
    // first piece.
    std::string piece(std::size_t(1) << 20, '\0');
    std::uint32_t crc = 0;
    qint64 length = 0;
    bool first = true;
    for (;;) {
        if (cancelled && cancelled->load()) {
            ::close(fd);
            probe.reason = QStringLiteral("przerwano");
            return probe;
        }
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The reason is formed before close, while errno still holds the read's error.
            probe.reason = notReadable(candidate.path, errno);
            ::close(fd);
            return probe;
        }
        if (n == 0) break;
        const std::string_view bytes(piece.data(), std::size_t(n));
        crc = crc32(bytes, crc);
        // Example: a 3 MiB file is read as three 1 MiB pieces; only the first has its mark
        // stripped, and the CRC is carried from piece to piece.
        length += decodedTextLength(bytes, candidate.encoding, first && candidate.byteOrderMark);
        first = false;
    }
    // A second stamp after the last read catches a write made while the pieces went by.
    const bool same = ::fstat(fd, &after) == 0 && fileStamp(after) == candidate.stamp;
    ::close(fd);
    if (!same) {
        probe.reason = QStringLiteral("plik zmienił się podczas odczytu");
        return probe;
    }
    if (length != candidate.textLength) {
        probe.reason = QStringLiteral("tekst w edytorze nie jest tekstem pliku");
        return probe;
    }
    probe.ok = true;
    probe.base = {candidate.path,     candidate.stamp,         crc,
                  candidate.encoding, candidate.byteOrderMark, candidate.textLength};
    return probe;
}

BaseProbeTicket::BaseProbeTicket(QObject* receiver, std::function<void(const BaseProbe&)> done)
    : receiver_(receiver), deliver_(std::move(done)) {}

// Under the mutex, so finish sees either the receiver or the cancel; a delivery already queued
// finds cancelled_ and does nothing.
void BaseProbeTicket::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    receiver_ = nullptr;
}

void BaseProbeTicket::finish(BaseProbe result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    done_ = true;
    finished_.notify_all();
    // Under the lock: the receiver cancels under it before it goes, so it is alive here.
    if (!receiver_ || cancelled_) return;
    // The lambda owns a shared_ptr to the ticket, keeping it alive until the queued call runs even
    // if every other owner lets go; so the ticket must already be held by a shared_ptr.
    QMetaObject::invokeMethod(
        receiver_,
        [self = shared_from_this()] {
            // Runs on the receiver's thread.
            BaseProbe probe;
            {
                std::lock_guard lock(self->mutex_);
                // Whichever of this call and wait sets taken_ first gets the result; the other
                // gets nothing.
                if (self->cancelled_ || self->taken_) return;
                self->taken_ = true;
                probe = self->result_;
            }
            // deliver_ runs after the lock is released, so it may call cancel or wait on this
            // ticket without deadlocking.
            self->deliver_(probe);
        },
        Qt::QueuedConnection);
}

std::optional<BaseProbe> BaseProbeTicket::wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    if (cancelled_ || taken_) return std::nullopt;
    taken_ = true;
    return result_;
}

BaseCheck checkBase(const JournalBase& base) {
    BaseCheck check;
    const FileStamp now = fileStamp(base.path);
    if (!now.exists) {
        check.reason = QStringLiteral("pliku %1 już nie ma").arg(base.path);
        return check;
    }
    if (now.size != base.stamp.size) {
        check.reason = QStringLiteral("plik %1 ma teraz %2 bajtów zamiast %3")
                           .arg(base.path)
                           .arg(now.size)
                           .arg(base.stamp.size);
        return check;
    }
    QString error;
    if (!readFileBytes(base.path, &check.bytes, &error)) {
        check.reason = error;
        return check;
    }
    // The size is tested again on the bytes read, since the file may change between the stamp and
    // the read.
    if (qint64(check.bytes.size()) != base.stamp.size || crc32(check.bytes) != base.crc) {
        check.bytes.clear();
        check.reason = QStringLiteral("plik %1 ma inną treść (suma kontrolna się nie zgadza)").arg(base.path);
        return check;
    }
    // An identical stamp means the file is untouched; otherwise equal size and CRC-32 count as the
    // same text, and the reason tells a rewritten file (new inode) from one with only a new time.
    if (now == base.stamp) {
        check.outcome = BaseCheck::Outcome::Same;
        return check;
    }
    check.outcome = BaseCheck::Outcome::SameContent;
    check.reason = now.inode != base.stamp.inode
                       ? QStringLiteral("plik %1 zapisano na nowo, ale z tą samą treścią").arg(base.path)
                       : QStringLiteral("plik %1 ma inny czas zmiany, ale tę samą treść").arg(base.path);
    return check;
}

} // namespace wertan
