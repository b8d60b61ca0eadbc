#pragma once
// Writes recovery journals on a thread of its own, so that typing never waits for the disk. Jobs
// run in the order they were given: a journal is created (or replaced) whole through a temporary
// file renamed over it, appended to, or removed. Each write is flushed to the disk before the
// next job, so what a job wrote survives a crash of the program and of the machine.
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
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
    // The same, with a snapshot record of `text` after `bytes`; the record's checksum is computed
    // on the writer's thread.
    void replaceWithSnapshot(const QString& path, std::string bytes, std::string text);
    void append(const QString& path, std::string bytes);
    void remove(const QString& path);
    // Waits until every job given so far has run.
    void waitUntilIdle();

    // Writes to the disk done so far (replacements and appends), for measuring.
    std::uint64_t writeCount() const;

signals:
    // A job failed; the reason is in Polish. Emitted on the writer's thread: connect queued.
    void failed(const QString& message);

private:
    struct Job {
        enum class Kind { Replace, Append, Remove } kind;
        std::string path; // in the file system's encoding
        std::string bytes;
        std::string snapshot;
        bool withSnapshot = false;
    };
    void give(Job job);
    void run();
    // Runs one job; the Polish reason on failure, else empty.
    QString perform(const Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t writes_ = 0;
    std::thread thread_;
};

} // namespace wertan
