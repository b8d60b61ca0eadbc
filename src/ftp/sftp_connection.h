#pragma once
// One SSH connection with its SFTP channel, on libssh: every call waits for the server and so
// runs on the SFTP session's worker thread only, never on the user interface's. Each request
// returns an empty text on success, else the Polish error the job ends with, quoting libssh's or
// the server's reason.
#include "ftp/remote_session.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class QFile;
struct ssh_session_struct;
struct sftp_session_struct;
struct sftp_file_struct;

namespace wertan::ftp {

struct SftpStatus;

// The libraries the remote connections run on, with their versions: "Qt Network 6.4.2,
// OpenSSL 3.0.17 …, libssh 0.10.6".
QString connectionLibraries();
// libssh's version as the library reports it.
QString libsshVersion();

// What the connection needs from its owner while it works; all are called on the worker.
struct SftpCallbacks {
    std::function<void(const QString& line)> log;
    // An unknown host key; true trusts it.
    std::function<bool(const ServerIdentity& identity)> trustHost;
    // The passphrase of an encrypted key file; nothing cancels.
    std::function<std::optional<QString>(const QString& keyFile, bool again)> passphrase;
    // The user has aborted: long transfers stop at their next block.
    std::function<bool()> aborted;
};

using SftpProgress = std::function<void(std::int64_t bytes)>;

// The folder a change of folder leads to, from the current one: an absolute path as it is, ".."
// the parent ("/" stays "/"), anything else inside the current folder.
std::string sftpFolderPath(const std::string& current, const std::string& folder);

class SftpConnection {
public:
    explicit SftpConnection(SftpCallbacks callbacks);
    ~SftpConnection();
    SftpConnection(const SftpConnection&) = delete;
    SftpConnection& operator=(const SftpConnection&) = delete;

    // The known hosts file host keys are checked against and added to; empty: ~/.ssh/known_hosts.
    void setKnownHostsFile(const QString& path) { knownHosts_ = path; }

    // Connects, checks the host key and logs in; *directory is the login folder. *newlyTrusted
    // gets the fingerprint of a host key the user has just trusted.
    QString open(const RemoteEndpoint& endpoint, std::string* directory, std::string* newlyTrusted);
    void close();
    bool isOpen() const { return session_ != nullptr; }
    // Reads what the server has sent while idle; false when the connection has dropped.
    bool alive();
    // Cuts the connection's socket from any thread, so that a call waiting on it returns at once.
    void interrupt();

    QString changeFolder(const std::string& current, const std::string& folder, std::string* directory);
    QString list(const std::string& folder, RemoteListing* listing);
    QString get(const std::string& remoteFile, const QString& localFile, const SftpProgress& progress);
    QString put(const QString& localFile, const std::string& remoteFile, const SftpProgress& progress,
                bool* storedDirectly);
    QString remove(const std::string& remoteFile);
    QString makeFolder(const std::string& path);
    QString fileSize(const std::string& remoteFile, std::int64_t* size);
    QString keepAlive();

private:
    QString checkHostKey(const RemoteEndpoint& endpoint, std::string* newlyTrusted);
    QString logIn(const RemoteEndpoint& endpoint);
    QString logInWithKeyFile(const RemoteEndpoint& endpoint, bool* accepted);
    QString failure(RemoteJob::Kind kind, const std::string& subject) const;
    QString libsshReason() const;
    QString writeFile(const QString& localFile, const std::string& remoteFile, int mode,
                      const SftpProgress& progress, int* sftpError);
    QString writeBlocks(QFile& in, sftp_file_struct* file, const QString& localFile,
                        const std::string& remoteFile, const SftpProgress& progress);
    QString readWriteStatus(const std::string& remoteFile, SftpStatus* status);
    QString replaceWith(const std::string& temporary, const std::string& remoteFile);
    bool exists(const std::string& path);
    void note(const QString& text) const;
    void sent(const std::string& request) const;

    SftpCallbacks callbacks_;
    QString knownHosts_;
    ssh_session_struct* session_ = nullptr;
    sftp_session_struct* sftp_ = nullptr;
    std::mutex socketLock_; // the socket is closed under it, so interrupt never hits a reused one
    std::atomic<int> socket_{-1};
    bool waitedForUser_ = false; // the login under way asked the user something
};

} // namespace wertan::ftp
