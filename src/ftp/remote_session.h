#pragma once
// A session with a remote server, whatever protocol it speaks: it connects, lists, changes
// folders, gets, puts (to a temporary name renamed over the target), deletes and makes folders.
// Every request returns a job at once; the session runs its jobs one after another without ever
// blocking the caller, and each job reports progress and ends with a result or a Polish error.
// abort() stops the running job and fails the waiting ones.
//
// createRemoteSession (remote_sessions.h) makes the session of a protocol.
#include "ftp/remote_listing.h"
#include "ftp/remote_protocol.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace wertan::ftp {

// Where and how to connect.
struct RemoteEndpoint {
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    std::string host;
    quint16 port = 0; // 0: the protocol's default
    std::string login;
    std::string password;
    QString keyFile;                // SFTP: a private key file
    bool passive = false;           // FTP: data connections opened by the client
    std::string trustedFingerprint; // the certificate or host key trusted for this site
    std::chrono::milliseconds timeout{std::chrono::seconds(15)};

    quint16 effectivePort() const { return port != 0 ? port : defaultPort(protocol); }
};

// A server whose certificate (or host key) is not vouched for: what the user is shown.
struct ServerIdentity {
    std::string fingerprint; // SHA-256, hexadecimal pairs joined by ":"
    QString subject;         // a certificate's owner
    QString keyType;         // an SSH host key's type ("ssh-ed25519")
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    QString problems;                // why it did not verify
    bool changed = false;            // another one was trusted for this site before
    std::string previousFingerprint; // that one
};

// The temporary name a put stores under before renaming it over remoteFile: "~wertan-" before
// the name, in the same folder. It keeps the extension, so a web server treats a half-sent page
// as the page itself and never serves its source as text; it starts with no dot, which some
// servers refuse to store.
std::string temporaryUploadName(const std::string& remoteFile);

// The question put to the user about an untrusted server.
QString trustQuestion(const QString& host, const ServerIdentity& identity);

class RemoteJob : public QObject {
    Q_OBJECT

public:
    enum class Kind {
        Connect,
        Disconnect,
        List,
        ChangeFolder,
        Get,
        Put,
        Delete,
        MakeFolder,
        KeepAlive,
        Size
    };

    RemoteJob(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {}
    Kind kind() const { return kind_; }
    bool isFinished() const { return finished_; }
    bool succeeded() const { return finished_ && error_.isEmpty(); }
    QString error() const { return error_; } // Polish, empty after a success
    std::int64_t bytes() const { return bytes_; }

    // Results: List and ChangeFolder give the folder and its listing; Connect the folder.
    std::string directory;
    RemoteListing listing;
    bool storedDirectly = false; // Put: the server took no temporary name; stored directly
    std::int64_t size = -1;      // Size: the remote file's size in bytes
    QString reply;               // the server's last reply, for the status window (may be empty)

    // The session's side.
    void reportProgress(std::int64_t bytes);
    void finish(const QString& error = {});

signals:
    void progress(qint64 bytes);
    // The job has ended; it deletes itself after this signal.
    void done();

private:
    Kind kind_;
    bool finished_ = false;
    QString error_;
    std::int64_t bytes_ = 0;
};

// The error of a job the user stopped (or the program's end dropped).
QString abortedByUserMessage();

// What a failed job could not do, the start of its Polish error ("Nie można pobrać pliku").
QString jobFailureTitle(RemoteJob::Kind kind);

class RemoteSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setEndpoint(const RemoteEndpoint& endpoint) = 0;
    virtual const RemoteEndpoint& endpoint() const = 0;

    virtual RemoteJob* connectToServer() = 0;
    virtual RemoteJob* disconnectFromServer() = 0;
    virtual RemoteJob* list() = 0; // the current folder
    // A folder name or path; ".." goes up.
    virtual RemoteJob* changeFolder(const std::string& folder) = 0;
    virtual RemoteJob* get(const std::string& remoteFile, const QString& localFile) = 0;
    virtual RemoteJob* put(const QString& localFile, const std::string& remoteFile) = 0;
    virtual RemoteJob* remove(const std::string& remoteFile) = 0;
    virtual RemoteJob* makeFolder(const std::string& name) = 0;
    // The size of a remote file in bytes (job->size). Sessions that cannot tell fail the job.
    virtual RemoteJob* fileSize(const std::string& remoteFile);
    // Stops the running job and fails those waiting; the session is then not connected.
    virtual void abort() = 0;
    // "Przerwij": stops the running transfer and fails the waiting jobs, keeping the connection
    // where the protocol allows it; otherwise as abort().
    virtual void cancelTransfer() { abort(); }

    virtual bool connected() const = 0;
    // A job runs or waits.
    bool busy() const { return running_ != nullptr || !queue_.empty(); }
    virtual std::string currentDirectory() const = 0;

    // Sends a keep-alive every interval while connected and idle; 0 stops it.
    virtual void setKeepAlive(std::chrono::milliseconds interval) = 0;

    // Asked when the server's identity is not vouched for. The connection stops where it stands
    // (the TLS handshake or the SSH step), its deadline paused, until answer runs: at once, or
    // later from the event loop, so that the question can be a box that does not wait. true
    // trusts the server (and the session reports it through serverTrusted, for the site to
    // remember); false ends the connection. An answer after abort() counts for nothing.
    using TrustAnswer = std::function<void(bool trusted)>;
    std::function<void(const ServerIdentity& identity, TrustAnswer answer)> onUntrustedServer;
    // Asked for the passphrase of an encrypted key file (SFTP), answered the same way; nothing
    // cancels the login. again: the passphrase given before did not open the key.
    using PassphraseAnswer = std::function<void(std::optional<QString> passphrase)>;
    std::function<void(const QString& keyFile, bool again, PassphraseAnswer answer)> onPassphrase;

signals:
    // What the session does, for the status window: "> " sent, "< " received, "! " notes.
    void logLine(const QString& line);
    void serverTrusted(const QString& fingerprint);
    void connectionChanged(bool connected);
    // A question still open no longer matters (the connection was aborted or ended): a window
    // that shows it closes it.
    void questionWithdrawn();

protected:
    // The one job queue of every session: a job is made at once and started when the one before
    // it has ended, never inside the call that made it (the caller connects to it first).
    RemoteJob* enqueueJob(RemoteJob::Kind kind, std::function<void()> start);
    // Starts the next waiting job unless one runs; later: from the event loop.
    void startNextJob();
    void startNextJobLater();
    // Takes the waiting jobs out of the queue, for the caller to fail them (failJobs).
    std::vector<QPointer<RemoteJob>> takeWaitingJobs();
    static void failJobs(const std::vector<QPointer<RemoteJob>>& jobs, const QString& error);

    QPointer<RemoteJob> running_; // the job under way; null when none runs

private:
    struct QueuedJob {
        QPointer<RemoteJob> job;
        std::function<void()> start;
    };
    std::deque<QueuedJob> queue_;
};

} // namespace wertan::ftp
