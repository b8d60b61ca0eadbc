#pragma once
// Writes recovery journals on a thread of its own, so that typing never waits for the disk. Jobs
// run in the order they were given: a journal is created (or replaced) whole through a temporary
// file renamed over it, appended to, or removed. Each write is flushed to the disk before the
// next job, so what a job wrote survives a crash of the program and of the machine. A journal
// with a snapshot of a large text is written as the text is read, piece by piece, into its
// temporary file, and renamed over the journal once the last piece is in. The files documents were
// read from are checked on another thread of its own (probeBase), so that the writes never wait
// for them.
#include "recovery/journal_base.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace wertan {

class JournalWriter : public QObject {
    Q_OBJECT
public:
    explicit JournalWriter(QObject* parent = nullptr);
    // Finishes every job given before it ends.
    ~JournalWriter() override;

    // The file becomes `bytes` (mode 0600), replacing a journal of the same name in one step.
    void replace(const QString& path, std::string bytes);
    // A replacement with a snapshot, in pieces: `bytes` and the snapshot's head first, then each
    // piece of the text, then the snapshot's checksum and `after`; only then is the journal replaced.
    void beginSnapshot(const QString& path, std::string bytes);
    void snapshotPiece(const QString& path, QByteArray piece);
    void finishSnapshot(const QString& path, std::string after);
    // A snapshot begun is dropped; the journal stays as it was.
    void abandonSnapshot(const QString& path);
    void append(const QString& path, std::string bytes);
    void remove(const QString& path);
    // Waits until every job given so far has run, the checks of files among them (their results
    // reach the journals with the events of the moment).
    void waitUntilIdle();
    // Checks a document's file on the probing thread; the ticket hands the result over.
    void probeBase(const BaseCandidate& candidate, std::shared_ptr<BaseProbeTicket> ticket);

    // Writes to the disk done so far (replacements and appends), for measuring.
    std::uint64_t writeCount() const;

signals:
    // A job failed; the reason is in Polish. Emitted on the writer's thread: connect queued.
    void failed(const QString& message);

private:
    struct Job {
        enum class Kind { Replace, Append, Remove, Begin, Piece, Finish, Abandon } kind;
        std::string path; // in the file system's encoding
        std::string bytes;
        QByteArray piece;
    };
    // A snapshot being written into its temporary file (the writer's thread only).
    struct OpenSnapshot {
        int fd = -1;
        int error = 0;            // the first failure, reported at the finish
        std::uint64_t headAt = 0; // where the snapshot record starts
        std::uint64_t length = 0;
        std::uint32_t crc = 0;
    };
    void give(Job job);
    void run();
    // Runs one job; the Polish reason on failure, else empty.
    QString perform(Job& job);
    QString performSnapshot(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t writes_ = 0;
    std::map<std::string, OpenSnapshot> snapshots_;
    std::thread thread_;
    QThreadPool probes_;
};

} // namespace wertan
