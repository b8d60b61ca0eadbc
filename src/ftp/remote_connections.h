#pragma once
// The program's connections to remote servers: one session per site (protocol, host, port,
// login), shared by every document and window of that site. Documents are fetched and stored
// through their origin; the browser window lists and changes folders through the same session.
//
// Stores of one site run one after another; a store of a document whose earlier store still
// waits takes that one's place (the newest text wins, and both callers get its outcome). A
// connection the server dropped is made again once, and the job retried once; a second failure
// is the job's Polish error. The questions of a connection (an untrusted certificate or host key,
// a key file's passphrase) go to a RemoteQuestions the user interface implements, answered later
// without anything waiting meanwhile.
#include "ftp/remote_document.h"
#include "ftp/remote_session.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <compare>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wertan::ftp {

// What tells one site's connection from another's.
struct SiteKey {
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    std::string host;
    quint16 port = 0; // the port connected to (a protocol's default made explicit)
    std::string login;
    auto operator<=>(const SiteKey&) const = default;
};
SiteKey siteKeyOf(const RemoteEndpoint& endpoint);

// Where the endpoint of a document's server comes from: the stored sites and passwords in the
// program, a fixed list in tests.
class SiteEndpoints {
public:
    virtual ~SiteEndpoints() = default;
    // The endpoint that reaches the server origin names; nullopt, with *error in Polish, when
    // there is none.
    virtual std::optional<RemoteEndpoint> endpointFor(const RemoteOrigin& origin, QString* error) = 0;
    // The user trusted the certificate or host key for the endpoint's site.
    virtual void trusted(const RemoteEndpoint& endpoint, const std::string& fingerprint) = 0;
};

// The questions of a connection. Each is answered through its answer, at once or later; the
// connection stands still (its deadline paused) until then. withdraw: the question still open
// no longer matters (the connection ended); a later answer counts for nothing.
class RemoteQuestions {
public:
    virtual ~RemoteQuestions() = default;
    virtual void askTrust(const RemoteEndpoint& endpoint, const ServerIdentity& identity,
                          RemoteSession::TrustAnswer answer) = 0;
    virtual void askPassphrase(const RemoteEndpoint& endpoint, const QString& keyFile, bool again,
                               RemoteSession::PassphraseAnswer answer) = 0;
    virtual void withdraw() = 0;
};

class RemoteConnections : public QObject {
    Q_OBJECT

public:
    explicit RemoteConnections(SiteEndpoints& endpoints, QObject* parent = nullptr);
    ~RemoteConnections() override;

    void setQuestions(RemoteQuestions* questions) { questions_ = questions; }
    // How long a request may wait for the server (15 s); applies to the sessions made later
    // and to every endpoint given from now on.
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds requestTimeout() const { return timeout_; }
    // The keep-alive of a session in use (60 s).
    void setKeepAliveInterval(std::chrono::milliseconds interval);
    // SFTP: the known hosts file of the sessions made later (empty: ~/.ssh/known_hosts).
    void setKnownHostsFile(const QString& path) { knownHosts_ = path; }

    // Downloads origin.remoteFile into origin.localCopy.
    RemoteJob* fetch(const RemoteOrigin& origin);
    // Uploads origin.localCopy as origin.remoteFile (through a temporary name renamed over it).
    RemoteJob* store(const RemoteOrigin& origin);

    // The session of the endpoint's site, made on first use and given the endpoint (a password
    // typed since, say). Null, with *error in Polish, when the protocol cannot be spoken here.
    RemoteSession* session(const RemoteEndpoint& endpoint, QString* error = nullptr);
    // The session of origin's site, as its endpoint says.
    RemoteSession* sessionOf(const RemoteOrigin& origin, QString* error = nullptr);
    int sessionCount() const { return int(sites_.size()); }

    // A session in use (a window browsing with it) is kept alive; one not in use is left to the
    // server, and the next job connects again if it dropped the connection.
    void setInUse(RemoteSession* session, bool inUse);
    // Ends one site's connection after its waiting jobs (QUIT or its like); null when there is
    // no such session.
    RemoteJob* disconnectSite(RemoteSession* session);
    // The program's end: every connection dropped without waiting for the server; waiting
    // stores fail.
    void dropAll();

    // Fetches or stores under way or waiting.
    bool busy() const { return operations_ > 0; }

signals:
    // What every session does, for the status window ("> " sent, "< " received, "! " notes).
    void logLine(const QString& line);
    void busyChanged(bool busy);

private:
    struct Operation;
    struct Site {
        std::unique_ptr<RemoteSession> session;
        std::deque<std::shared_ptr<Operation>> waitingStores;
        std::shared_ptr<Operation> runningStore;
        bool inUse = false;
    };

    Site* siteFor(const RemoteEndpoint& endpoint, QString* error);
    Site* siteOf(const SiteKey& key);
    void watch(const SiteKey& key, RemoteSession& session);
    RemoteJob* failedJob(RemoteJob::Kind kind, const QString& error);
    std::shared_ptr<Operation> begin(RemoteJob::Kind kind, const RemoteOrigin& origin, const SiteKey& key);
    void startNextStore(const SiteKey& key);
    void perform(const std::shared_ptr<Operation>& operation);
    void transfer(const std::shared_ptr<Operation>& operation);
    void end(const std::shared_ptr<Operation>& operation, const QString& error, bool storedDirectly = false);

    SiteEndpoints& endpoints_;
    RemoteQuestions* questions_ = nullptr;
    std::chrono::milliseconds timeout_{std::chrono::seconds(15)};
    std::chrono::milliseconds keepAlive_{std::chrono::seconds(60)};
    QString knownHosts_;
    std::map<SiteKey, std::unique_ptr<Site>> sites_;
    int operations_ = 0;
};

} // namespace wertan::ftp
