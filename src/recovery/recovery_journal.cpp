#include "recovery/recovery_journal.h"

#include "documents/document.h"
#include "recovery/journal_writer.h"

#include <QFileInfo>
#include <algorithm>

namespace wertan {

namespace {
// Edits up to this size are kept as edits whatever the text's size.
constexpr std::uint64_t kMinimumEditBytes = 1 << 20;
} // namespace

RecoveryJournal::RecoveryJournal(Document* document, QString path, JournalHeader header,
                                 JournalWriter& writer, QObject* parent)
    : QObject(parent), document_(document), path_(std::move(path)), header_(std::move(header)),
      writer_(writer) {
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &RecoveryJournal::flush);
    pieceTimer_.setSingleShot(true);
    pieceTimer_.setInterval(0);
    connect(&pieceTimer_, &QTimer::timeout, this, &RecoveryJournal::copyPiece);
    connect(document_, &Document::changedChanged, this, &RecoveryJournal::onChangedChanged);
    // The text is now what the file holds: a new base for the edits to come.
    connect(document_, &Document::saved, this, [this] {
        discard();
        captureBase();
    });
    // A new name, origin or encoding is written with the next description.
    for (auto signal : {&Document::captionChanged, &Document::originChanged, &Document::formatChanged})
        connect(document_, signal, this, [this] {
            if (document_->isChanged()) {
                pendingWrite_ = true;
                schedule();
            }
        });
}

RecoveryJournal::~RecoveryJournal() {
    access_ = {};
    dropBase();
    discard();
}

void RecoveryJournal::setTextAccess(TextAccess access) {
    access_ = std::move(access);
    if (!access_.length) {
        // The editor is gone: what is on the disk stays as it was last written.
        abandonSnapshot();
        dropBase();
        return;
    }
    if (document_->isChanged())
        schedule();
    else
        captureBase();
}

void RecoveryJournal::recordEdit(qint64 position, qint64 removed, std::string_view inserted) {
    lastChange_ = QDateTime::currentDateTime();
    base_.editHeard = true;
    if (copy_.active) {
        // An edit of the part not read yet is in the snapshot when that part is read; an edit of
        // the part already read is written after the snapshot.
        if (position < copy_.position) {
            const qint64 cut = std::min(removed, copy_.position - position);
            copy_.edits += editRecord({std::uint64_t(position), std::uint64_t(cut), inserted});
            copy_.position += qint64(inserted.size()) - cut;
        }
    } else if (open_ || base_.phase != BasePhase::None) {
        pending_ += editRecord({std::uint64_t(position), std::uint64_t(removed), inserted});
        pendingWrite_ = true;
    }
    schedule();
}

void RecoveryJournal::recordTextReset() {
    lastChange_ = QDateTime::currentDateTime();
    abandonSnapshot();
    dropBase();
    open_ = openOnBase_ = false;
    pending_.clear();
    pendingWrite_ = false;
    schedule();
}

void RecoveryJournal::schedule() {
    // Not restarted by later edits: a long stretch of typing is written every half second.
    if (!delay_.isActive()) delay_.start();
}

void RecoveryJournal::onChangedChanged(bool changed) {
    if (!changed) {
        discard();
        return;
    }
    // Changed without an edit heard since the text was its file's (a new encoding, a text put in
    // without edits, a file removed): the file is no base for it.
    if (access_.settle) access_.settle();
    if (base_.phase != BasePhase::None && !base_.editHeard) dropBase();
    schedule();
}

void RecoveryJournal::flush() {
    delay_.stop();
    if (!access_.length) return;
    if (access_.settle) access_.settle();
    if (!document_->isChanged()) {
        discard();
        return;
    }
    if (copy_.active) return; // its end writes what is pending
    if (open_) {
        const bool fileChanged = openOnBase_ && fileStamp(base_.base.path) != base_.base.stamp;
        if (fileChanged || editBytes_ + pending_.size() > std::max(kMinimumEditBytes, textBytes_)) {
            startSnapshot();
            return;
        }
        if (!pendingWrite_) return;
        std::string bytes = std::move(pending_);
        pending_.clear();
        editBytes_ += bytes.size();
        bytes += descriptionRecord(description());
        pendingWrite_ = false;
        writer_.append(path_, std::move(bytes));
        return;
    }
    switch (base_.phase) {
    case BasePhase::Ready:
        writeOnBase();
        return;
    case BasePhase::Probing:
        base_.waitedFor = true; // the probe's result writes
        return;
    case BasePhase::None:
        startSnapshot();
        return;
    }
}

void RecoveryJournal::flushNow() {
    flush();
    if (base_.phase == BasePhase::Probing && base_.waitedFor && base_.ticket) {
        const std::shared_ptr<BaseProbeTicket> ticket = base_.ticket;
        if (const std::optional<BaseProbe> probe = ticket->wait()) onProbed(*probe);
    }
    while (copy_.active)
        copyPiece();
    pieceTimer_.stop();
}

void RecoveryJournal::captureBase() {
    dropBase();
    if (!access_.length || open_ || copy_.active) return;
    if (access_.settle) access_.settle();
    pending_.clear();
    pendingWrite_ = false;
    const DocumentOrigin& origin = document_->origin();
    if (!origin.isLocal() || origin.path().isEmpty() || document_->isChanged()) return;
    const QString path = QFileInfo(origin.path()).absoluteFilePath();
    const FileStamp stamp = fileStamp(path);
    if (!stamp.exists) return;
    // A file's decoded text is at least as long as its bytes without a byte order mark and at most
    // three times as long: anything else is not this file's text (a page made before its text).
    const qint64 length = access_.length();
    if (length < stamp.size - 3 || length > 3 * stamp.size) return;
    base_.candidate = {path, stamp, length, document_->format().encoding, document_->format().byteOrderMark};
    base_.phase = BasePhase::Probing;
    base_.editHeard = false;
    base_.ticket =
        std::make_shared<BaseProbeTicket>(this, [this](const BaseProbe& probe) { onProbed(probe); });
    writer_.probeBase(base_.candidate, base_.ticket);
}

void RecoveryJournal::dropBase() {
    if (base_.ticket) base_.ticket->cancel();
    base_.ticket.reset();
    base_.phase = BasePhase::None;
    base_.waitedFor = false;
}

void RecoveryJournal::onProbed(const BaseProbe& probe) {
    base_.ticket.reset();
    if (probe.ok) {
        base_.phase = BasePhase::Ready;
        base_.base = probe.base;
    } else {
        base_.phase = BasePhase::None;
        if (!open_ && !copy_.active) pending_.clear();
    }
    if (base_.waitedFor) {
        base_.waitedFor = false;
        flush();
    }
}

void RecoveryJournal::writeOnBase() {
    if (fileStamp(base_.base.path) != base_.base.stamp) {
        startSnapshot();
        return;
    }
    std::string bytes = journalStart();
    bytes += headerRecord(header_);
    bytes += descriptionRecord(description());
    bytes += baseRecord(base_.base);
    bytes += pending_;
    editBytes_ = pending_.size();
    textBytes_ = std::uint64_t(base_.base.textLength);
    pending_.clear();
    pendingWrite_ = false;
    open_ = openOnBase_ = fileExists_ = true;
    writer_.replace(path_, std::move(bytes));
}

void RecoveryJournal::startSnapshot() {
    dropBase();
    // The journal on the disk stays whole until the new one replaces it.
    if (open_ && pendingWrite_ && !pending_.empty())
        writer_.append(path_, pending_ + descriptionRecord(description()));
    pending_.clear();
    pendingWrite_ = false;
    open_ = openOnBase_ = false;
    copy_.active = true;
    copy_.position = 0;
    copy_.written = 0;
    copy_.edits.clear();
    std::string bytes = journalStart();
    bytes += headerRecord(header_);
    bytes += descriptionRecord(description());
    writer_.beginSnapshot(path_, std::move(bytes));
    copyPiece();
}

void RecoveryJournal::copyPiece() {
    if (!copy_.active) return;
    if (access_.settle) access_.settle();
    const qint64 length = access_.length ? access_.length() : 0;
    const qint64 n = std::min(kPieceBytes, length - copy_.position);
    if (n > 0) {
        QByteArray piece = access_.piece(copy_.position, n);
        if (piece.size() != n) {
            // The editor gave less than it holds: start again rather than write a wrong text.
            abandonSnapshot();
            schedule();
            return;
        }
        copy_.position += n;
        copy_.written += std::uint64_t(n);
        writer_.snapshotPiece(path_, std::move(piece));
    }
    if (copy_.position >= length)
        finishSnapshot();
    else
        pieceTimer_.start();
}

void RecoveryJournal::finishSnapshot() {
    std::string after = std::move(copy_.edits);
    editBytes_ = after.size();
    textBytes_ = copy_.written;
    after += descriptionRecord(description());
    copy_.active = false;
    copy_.edits.clear();
    pieceTimer_.stop();
    writer_.finishSnapshot(path_, std::move(after));
    open_ = fileExists_ = true;
    openOnBase_ = false;
}

void RecoveryJournal::abandonSnapshot() {
    if (!copy_.active) return;
    pieceTimer_.stop();
    copy_.active = false;
    copy_.edits.clear();
    writer_.abandonSnapshot(path_);
}

void RecoveryJournal::discard() {
    if (access_.settle) access_.settle(); // an edit reported late belongs to the text being left
    delay_.stop();
    abandonSnapshot();
    pending_.clear();
    pendingWrite_ = false;
    base_.waitedFor = false;
    open_ = openOnBase_ = false;
    editBytes_ = 0;
    if (!fileExists_) return;
    fileExists_ = false;
    writer_.remove(path_);
}

JournalDescription RecoveryJournal::description() const {
    JournalDescription d;
    d.origin = document_->origin();
    d.caption = document_->caption();
    d.format = document_->format();
    d.caret = access_.caret ? access_.caret() : 0;
    d.lastChange = lastChange_.isValid() ? lastChange_ : QDateTime::currentDateTime();
    return d;
}

} // namespace wertan
