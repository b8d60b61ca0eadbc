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
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

QString failure(const std::string& path, int code) {
    return QStringLiteral("Nie można zapisać dziennika odzyskiwania %1: %2.")
        .arg(QFile::decodeName(path.c_str()), polishErrorReason(code));
}
} // namespace

JournalWriter::JournalWriter(QObject* parent) : QObject(parent), thread_([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void JournalWriter::replace(const QString& path, std::string bytes) {
    give({Job::Kind::Replace, QFile::encodeName(path).toStdString(), std::move(bytes), {}, false});
}

void JournalWriter::replaceWithSnapshot(const QString& path, std::string bytes, std::string text) {
    give(
        {Job::Kind::Replace, QFile::encodeName(path).toStdString(), std::move(bytes), std::move(text), true});
}

void JournalWriter::append(const QString& path, std::string bytes) {
    give({Job::Kind::Append, QFile::encodeName(path).toStdString(), std::move(bytes), {}, false});
}

void JournalWriter::remove(const QString& path) {
    give({Job::Kind::Remove, QFile::encodeName(path).toStdString(), {}, {}, false});
}

void JournalWriter::give(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JournalWriter::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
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
        lock.unlock();
        const QString error = perform(job);
        lock.lock();
        busy_ = false;
        if (job.kind != Job::Kind::Remove && error.isEmpty()) ++writes_;
        if (jobs_.empty()) idle_.notify_all();
        if (!error.isEmpty()) {
            lock.unlock();
            emit failed(error);
            lock.lock();
        }
    }
}

QString JournalWriter::perform(const Job& job) {
    switch (job.kind) {
    case Job::Kind::Remove:
        if (::unlink(job.path.c_str()) != 0 && errno != ENOENT)
            return QStringLiteral("Nie można usunąć dziennika odzyskiwania %1: %2.")
                .arg(QFile::decodeName(job.path.c_str()), polishErrorReason(errno));
        return {};
    case Job::Kind::Append: {
        const int fd = ::open(job.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return failure(job.path, errno);
        const int code = writeAll(fd, job.bytes);
        ::close(fd);
        return code ? failure(job.path, code) : QString();
    }
    case Job::Kind::Replace:
        break;
    }
    const std::string temporary = job.path + ".nowy";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failure(job.path, errno);
    int code = 0;
    if (job.withSnapshot) {
        code = writeBytes(fd, job.bytes);
        if (!code) code = writeBytes(fd, snapshotHead(job.snapshot.size()));
        if (!code) code = writeBytes(fd, job.snapshot);
        if (!code) code = writeAll(fd, snapshotTail(job.snapshot));
    } else {
        code = writeAll(fd, job.bytes);
    }
    if (::close(fd) != 0 && !code) code = errno;
    if (!code && ::rename(temporary.c_str(), job.path.c_str()) != 0) code = errno;
    if (code) {
        ::unlink(temporary.c_str());
        return failure(job.path, code);
    }
    return {};
}

} // namespace wertan
