/*
 * Runs journal jobs in the order they were queued, on one thread of its own. Each public call
 * encodes the path for the file system and pushes a Job under mutex_, and run takes each one off,
 * performs it without the lock and emits failed with a Polish reason when it fails. A whole
 * replacement goes through a temporary file with the suffix .nowy, which is then renamed over the
 * journal. A snapshot keeps that temporary file open in snapshots_ from its Begin job to its
 * Finish or Abandon job, and adds up its length and checksum along the way.
 */
#include "recovery/journal_writer.h"

#include "recovery/journal_format.h"
#include "text/error_text.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace wertan {

namespace {
// Writes all bytes to an open file and flushes them to the disk; errno on failure, else 0.
int writeBytes(int fd, std::string_view bytes) {
    // A write may take fewer bytes than asked, so the loop resumes at done until all are written.
    // A write interrupted by a signal (EINTR) is retried rather than reported.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += std::size_t(n);
    }
    return 0;
}

int writeAll(int fd, std::string_view bytes) {
    if (const int code = writeBytes(fd, bytes)) return code;
    // fdatasync makes the bytes reach the disk before the job counts as done; its failure is
    // reported like a failed write.
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

QString failure(const std::string& path, int code) {
    return QStringLiteral("Nie można zapisać dziennika odzyskiwania %1: %2.")
        .arg(QFile::decodeName(path.c_str()), polishErrorReason(code));
}
// A journal that could not be replaced is removed: the edits appended next belong to the new text,
// and added to the old one they would bring back a wrong text.
QString replacementFailed(const std::string& path, int code) {
    ::unlink(path.c_str());
    return failure(path, code);
}
} // namespace

// thread_ is declared after the queue, its flags and snapshots_, so they exist before run starts
// on it here.
JournalWriter::JournalWriter(QObject* parent) : QObject(parent), thread_([this] { run(); }) {
    // One file at a time: the probes read whole files, and the typing shares the machine with them.
    probes_.setMaxThreadCount(1);
}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        // run returns only once the queue is empty, so every job queued before the stop still
        // runs.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // After the join only this thread touches snapshots_. A snapshot begun but never finished has
    // its descriptor closed and its temporary file removed, so the journal stays as last written.
    for (auto& [path, snapshot] : snapshots_) {
        ::close(snapshot.fd);
        ::unlink((path + ".nowy").c_str());
    }
    probes_.waitForDone();
}

void JournalWriter::replace(const QString& path, std::string bytes) {
    give({Job::Kind::Replace, QFile::encodeName(path).toStdString(), std::move(bytes), {}});
}

void JournalWriter::beginSnapshot(const QString& path, std::string bytes) {
    give({Job::Kind::Begin, QFile::encodeName(path).toStdString(), std::move(bytes), {}});
}

void JournalWriter::snapshotPiece(const QString& path, QByteArray piece) {
    give({Job::Kind::Piece, QFile::encodeName(path).toStdString(), {}, std::move(piece)});
}

void JournalWriter::finishSnapshot(const QString& path, std::string after) {
    give({Job::Kind::Finish, QFile::encodeName(path).toStdString(), std::move(after), {}});
}

void JournalWriter::abandonSnapshot(const QString& path) {
    give({Job::Kind::Abandon, QFile::encodeName(path).toStdString(), {}, {}});
}

void JournalWriter::append(const QString& path, std::string bytes) {
    give({Job::Kind::Append, QFile::encodeName(path).toStdString(), std::move(bytes), {}});
}

void JournalWriter::remove(const QString& path) {
    give({Job::Kind::Remove, QFile::encodeName(path).toStdString(), {}, {}});
}

void JournalWriter::probeBase(const BaseCandidate& candidate, std::shared_ptr<BaseProbeTicket> ticket) {
    probes_.start(
        [candidate, ticket] { ticket->finish(wertan::probeBase(candidate, ticket->cancelFlag())); });
}

void JournalWriter::give(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JournalWriter::waitUntilIdle() {
    {
        std::unique_lock lock(mutex_);
        // busy_ covers the job taken off the queue but still being performed, so an empty queue
        // alone is not idle.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    probes_.waitForDone();
}

std::uint64_t JournalWriter::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void JournalWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and everything is written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released during the disk work, so give can keep queueing meanwhile.
        lock.unlock();
        const QString error = perform(job);
        lock.lock();
        busy_ = false;
        // Only successful Replace, Append and Finish jobs count, so a snapshot counts once however
        // many pieces it had.
        if ((job.kind == Job::Kind::Replace || job.kind == Job::Kind::Append ||
             job.kind == Job::Kind::Finish) &&
            error.isEmpty())
            ++writes_;
        if (jobs_.empty()) idle_.notify_all();
        if (!error.isEmpty()) {
            // failed is emitted without the lock, so a directly connected slot that queues a job
            // does not block on mutex_.
            lock.unlock();
            emit failed(error);
            lock.lock();
        }
    }
}

QString JournalWriter::perform(Job& job) {
    switch (job.kind) {
    case Job::Kind::Remove:
        // A journal already absent (ENOENT) counts as removed.
        if (::unlink(job.path.c_str()) != 0 && errno != ENOENT)
            return QStringLiteral("Nie można usunąć dziennika odzyskiwania %1: %2.")
                .arg(QFile::decodeName(job.path.c_str()), polishErrorReason(errno));
        return {};
    case Job::Kind::Append: {
        // Without O_CREAT an append only extends an existing journal; a missing one fails and is
        // reported.
        const int fd = ::open(job.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return failure(job.path, errno);
        const int code = writeAll(fd, job.bytes);
        ::close(fd);
        return code ? failure(job.path, code) : QString();
    }
    case Job::Kind::Replace:
        break;
    default:
        return performSnapshot(job);
    }
    const std::string temporary = job.path + ".nowy";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return replacementFailed(job.path, errno);
    int code = writeAll(fd, job.bytes);
    // A failed close is kept only when the write succeeded, so the first error is the one
    // reported. The rename runs only without error and replaces the journal in one step.
    if (::close(fd) != 0 && !code) code = errno;
    if (!code && ::rename(temporary.c_str(), job.path.c_str()) != 0) code = errno;
    if (code) {
        ::unlink(temporary.c_str());
        return replacementFailed(job.path, code);
    }
    return {};
}

QString JournalWriter::performSnapshot(Job& job) {
    const std::string temporary = job.path + ".nowy";
    if (job.kind == Job::Kind::Begin) {
        if (const auto old = snapshots_.find(job.path); old != snapshots_.end()) {
            ::close(old->second.fd);
            snapshots_.erase(old);
        }
        OpenSnapshot snapshot;
        snapshot.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (snapshot.fd < 0) return replacementFailed(job.path, errno);
        // headAt is the size of the bytes before the snapshot record, the offset the length field
        // is later found from.
        snapshot.headAt = job.bytes.size();
        snapshot.crc = snapshotCrcStart();
        // The length is written once it is known, before the rename.
        snapshot.error = writeBytes(snapshot.fd, job.bytes + snapshotHead(0));
        snapshots_.emplace(job.path, snapshot);
        return {};
    }
    const auto it = snapshots_.find(job.path);
    if (it == snapshots_.end()) return {}; // its beginning failed and was reported
    OpenSnapshot& snapshot = it->second;
    if (job.kind == Job::Kind::Piece) {
        const std::string_view piece(job.piece.constData(), std::size_t(job.piece.size()));
        if (!snapshot.error) snapshot.error = writeBytes(snapshot.fd, piece);
        snapshot.crc = crc32(piece, snapshot.crc);
        snapshot.length += piece.size();
        job.piece = QByteArray(); // its memory goes back now, not with the next job
        return {};
    }
    int code = snapshot.error;
    if (job.kind == Job::Kind::Finish) {
        const std::string length = lengthBytes(snapshot.length);
        if (!code) code = writeBytes(snapshot.fd, snapshotTail(snapshot.crc) + job.bytes);
        // pwrite puts the real length over the placeholder at its fixed offset without moving the
        // file position. A short write with errno left at zero is reported as EIO.
        if (!code && ::pwrite(snapshot.fd, length.data(), length.size(),
                              off_t(snapshotLengthOffset(snapshot.headAt))) != ssize_t(length.size()))
            code = errno ? errno : EIO;
        if (!code && ::fdatasync(snapshot.fd) != 0) code = errno;
    }
    // Finish and Abandon both close and forget the snapshot, so pieces that arrive afterwards for
    // the path find no entry and are ignored.
    if (::close(snapshot.fd) != 0 && !code) code = errno;
    snapshots_.erase(it);
    if (job.kind == Job::Kind::Finish && !code && ::rename(temporary.c_str(), job.path.c_str()) != 0)
        code = errno;
    if (job.kind == Job::Kind::Abandon || code) ::unlink(temporary.c_str());
    // Only a failed Finish is reported, and it removes the journal; an abandon reports nothing.
    return job.kind == Job::Kind::Finish && code ? replacementFailed(job.path, code) : QString();
}

} // namespace wertan
