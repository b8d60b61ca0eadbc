#pragma once
// The remote session over SFTP: the requests run one after another on a worker thread of the
// session's own, which alone calls libssh; the jobs, their progress and the questions to the user
// (an unknown host key, a key file's passphrase) come back to the thread that made the session.
#include "ftp/remote_session.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wertan::ftp {

class SftpConnection;

class SftpSession : public RemoteSession {
    Q_OBJECT

public:
    explicit SftpSession(QObject* parent = nullptr);
    ~SftpSession() override;

    void setEndpoint(const RemoteEndpoint& endpoint) override { endpoint_ = endpoint; }
    const RemoteEndpoint& endpoint() const override { return endpoint_; }
    // The known hosts file; empty (the default) is ~/.ssh/known_hosts. Takes effect at the next
    // connection.
    void setKnownHostsFile(const QString& path);

    RemoteJob* connectToServer() override;
    RemoteJob* disconnectFromServer() override;
    RemoteJob* list() override;
    RemoteJob* changeFolder(const std::string& folder) override;
    RemoteJob* get(const std::string& remoteFile, const QString& localFile) override;
    RemoteJob* put(const QString& localFile, const std::string& remoteFile) override;
    RemoteJob* remove(const std::string& remoteFile) override;
    RemoteJob* makeFolder(const std::string& name) override;
    RemoteJob* fileSize(const std::string& remoteFile) override;
    void abort() override;
    // Stops a transfer at its next block and keeps the connection.
    void cancelTransfer() override;

    bool connected() const override { return connected_; }
    std::string currentDirectory() const override { return directory_; }
    void setKeepAlive(std::chrono::milliseconds interval) override;

private:
    // What a request gives back to the session's thread.
    struct Outcome {
        QString error;
        std::string directory;
        RemoteListing listing;
        bool storedDirectly = false;
        bool connected = false;
        std::string trusted;          // a host key the user has just trusted
        std::int64_t bytes = 0;       // the progress last reported
        std::int64_t transferred = 0; // the bytes carried
        std::int64_t size = -1;
    };
    // What a request knows of the session when it starts.
    struct Context {
        RemoteEndpoint endpoint;
        std::string directory;
        bool mayReconnect = false;
        quint64 generation = 0;
    };
    using Work = std::function<void(const Context& context, Outcome& outcome)>;

    // Queues work for the worker; it runs with the session's state as of its start.
    RemoteJob* enqueue(RemoteJob::Kind kind, Work work, bool needsConnection = true);
    void finished(quint64 generation, const Outcome& outcome);
    // The worker's side.
    void post(std::function<void()> task);
    void runWorker();
    void runOnWorker(const Work& work, bool needsConnection, const Context& context);
    bool reconnect(const Context& context, Outcome& outcome);
    static std::string absolute(const Context& context, const std::string& remoteName);
    std::function<void(std::int64_t)> progressOf(quint64 generation, Outcome& outcome);
    void logFromWorker(const QString& line);
    // Asks the user from the session's thread and waits, on the worker, for the answer: the
    // SSH step stands still meanwhile. An abort (or the session's end) gives the fallback.
    template <typename T> T askUser(std::function<void(std::function<void(T)> answer)> question, T fallback);
    void sendKeepAlive();

    RemoteEndpoint endpoint_;
    quint64 generation_ = 0; // a job's outcome counts only while this has not moved on
    std::string directory_;
    bool connected_ = false;
    bool everConnected_ = false;
    bool wantConnected_ = false;
    QTimer keepAlive_;

    std::atomic<bool> aborted_{false};
    quint64 question_ = 0;                       // the session's thread: the question an answer belongs to
    bool asking_ = false;                        // the session's thread: a question waits for its answer
    std::atomic<quint64> cancelled_{0};          // the generation of a transfer to stop
    std::atomic<quint64> working_{0};            // the generation the worker runs
    std::unique_ptr<SftpConnection> connection_; // used on the worker only (but for interrupt)
    std::mutex tasksLock_;
    std::condition_variable tasksReady_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace wertan::ftp
