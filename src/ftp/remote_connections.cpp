/*
 * Keeps one RemoteSession for each SiteKey (protocol, host, effective port and login) and runs
 * fetches and stores on it as Operations. fetch and store turn a RemoteOrigin into an endpoint
 * through endpoints_, make or reuse the site's session, and return a RemoteJob at once, while the
 * work starts later through the event loop. Fetches run as soon as they start. The stores of a
 * site wait in a queue and run one at a time, and a newer store of a waiting remote file joins
 * that store. end finishes every job of an operation, starts the site's next store and keeps the
 * count behind busyChanged.
 */
#include "ftp/remote_connections.h"

#include "ftp/remote_sessions.h"
#include "ftp/sftp_session.h"

#include <QFileInfo>

namespace wertan::ftp {

SiteKey siteKeyOf(const RemoteEndpoint& endpoint) {
    return SiteKey{endpoint.protocol, endpoint.host, endpoint.effectivePort(), endpoint.login};
}

// One fetch or store from its start to its end, with the jobs that wait for its outcome: the
// caller's, and for a store those of the earlier stores of the document it replaced.
struct RemoteConnections::Operation {
    RemoteJob::Kind kind = RemoteJob::Kind::Get;
    RemoteOrigin origin;
    SiteKey key;
    // QPointer, so a job deleted by its receiver is skipped when the operation ends.
    std::vector<QPointer<RemoteJob>> jobs;
    // Limits the reconnect-and-retry in transfer to one per operation.
    bool retried = false; // the connection was made again once already
};

RemoteConnections::RemoteConnections(SiteEndpoints& endpoints, QObject* parent)
    : QObject(parent), endpoints_(endpoints) {}

RemoteConnections::~RemoteConnections() {
    // Session signals are cut first, so the aborts in dropAll reach no slot of this object while
    // it is being destroyed.
    for (auto& [key, site] : sites_)
        site->session->disconnect(this);
    dropAll();
}

void RemoteConnections::setKeepAliveInterval(std::chrono::milliseconds interval) {
    keepAlive_ = interval;
    // Only sessions in use get the new interval; the others get it when setInUse marks them.
    for (auto& [key, site] : sites_)
        if (site->inUse) site->session->setKeepAlive(keepAlive_);
}

// ---------------------------------------------------------------------------------------------
// Sessions.

RemoteConnections::Site* RemoteConnections::siteOf(const SiteKey& key) {
    const auto found = sites_.find(key);
    return found == sites_.end() ? nullptr : found->second.get();
}

RemoteConnections::Site* RemoteConnections::siteFor(const RemoteEndpoint& given, QString* error) {
    RemoteEndpoint endpoint = given;
    // The connections' own timeout replaces the caller's.
    endpoint.timeout = timeout_;
    const SiteKey key = siteKeyOf(endpoint);
    if (Site* site = siteOf(key)) {
        // Trust given by the user during this session stays when the caller knows of none.
        if (endpoint.trustedFingerprint.empty())
            endpoint.trustedFingerprint = site->session->endpoint().trustedFingerprint;
        // An existing session takes the new endpoint on every call.
        site->session->setEndpoint(endpoint);
        return site;
    }
    QString unavailable;
    // Fails when no session can be made for the protocol; the reason goes to error.
    std::unique_ptr<RemoteSession> made = createRemoteSession(endpoint.protocol, &unavailable, nullptr);
    if (!made) {
        if (error) *error = unavailable;
        return nullptr;
    }
    if (auto* sftp = dynamic_cast<SftpSession*>(made.get()); sftp && !knownHosts_.isEmpty())
        sftp->setKnownHostsFile(knownHosts_);
    made->setEndpoint(endpoint);
    auto site = std::make_unique<Site>();
    site->session = std::move(made);
    // Signals are connected before the session is stored or used.
    watch(key, *site->session);
    Site* result = site.get();
    sites_.emplace(key, std::move(site));
    return result;
}

void RemoteConnections::watch(const SiteKey& key, RemoteSession& session) {
    connect(&session, &RemoteSession::logLine, this, &RemoteConnections::logLine);
    // Trust the user gives during a session is passed to endpoints_ with the session's current
    // endpoint.
    connect(&session, &RemoteSession::serverTrusted, this, [this, &session](const QString& fingerprint) {
        endpoints_.trusted(session.endpoint(), fingerprint.toStdString());
    });
    connect(&session, &RemoteSession::questionWithdrawn, this, [this] {
        if (questions_) questions_->withdraw();
    });
    // With no question handler set, an untrusted server is answered with false and a passphrase
    // request with no passphrase.
    session.onUntrustedServer = [this, &session](const ServerIdentity& identity,
                                                 RemoteSession::TrustAnswer answer) {
        if (!questions_) {
            answer(false);
            return;
        }
        questions_->askTrust(session.endpoint(), identity, std::move(answer));
    };
    session.onPassphrase = [this, &session](const QString& keyFile, bool again,
                                            RemoteSession::PassphraseAnswer answer) {
        if (!questions_) {
            answer(std::nullopt);
            return;
        }
        questions_->askPassphrase(session.endpoint(), keyFile, again, std::move(answer));
    };
    Q_UNUSED(key);
}

RemoteSession* RemoteConnections::session(const RemoteEndpoint& endpoint, QString* error) {
    Site* site = siteFor(endpoint, error);
    return site ? site->session.get() : nullptr;
}

RemoteSession* RemoteConnections::sessionOf(const RemoteOrigin& origin, QString* error) {
    const std::optional<RemoteEndpoint> endpoint = endpoints_.endpointFor(origin, error);
    return endpoint ? session(*endpoint, error) : nullptr;
}

void RemoteConnections::setInUse(RemoteSession* session, bool inUse) {
    for (auto& [key, site] : sites_) {
        if (site->session.get() != session) continue;
        site->inUse = inUse;
        // A session not in use has its keep-alive interval set to zero.
        session->setKeepAlive(inUse ? keepAlive_ : std::chrono::milliseconds(0));
    }
}

RemoteJob* RemoteConnections::disconnectSite(RemoteSession* session) {
    // Only a session owned here is disconnected; any other gives nullptr.
    for (auto& [key, site] : sites_)
        if (site->session.get() == session) return session->disconnectFromServer();
    return nullptr;
}

void RemoteConnections::dropAll() {
    for (auto& [key, site] : sites_) {
        std::deque<std::shared_ptr<Operation>> waiting;
        // The queue is emptied before its jobs finish, so the loop walks a list that the finishing
        // jobs cannot change.
        waiting.swap(site->waitingStores);
        for (const std::shared_ptr<Operation>& operation : waiting)
            end(operation, abortedByUserMessage());
        site->session->setKeepAlive(std::chrono::milliseconds(0));
        site->session->abort();
    }
}

// ---------------------------------------------------------------------------------------------
// Fetching and storing.

RemoteJob* RemoteConnections::failedJob(RemoteJob::Kind kind, const QString& error) {
    auto* job = new RemoteJob(kind, this);
    // Ended through the event loop, like every job: the caller connects to it first.
    QMetaObject::invokeMethod(
        job, [job, error] { job->finish(error); }, Qt::QueuedConnection);
    return job;
}

std::shared_ptr<RemoteConnections::Operation>
RemoteConnections::begin(RemoteJob::Kind kind, const RemoteOrigin& origin, const SiteKey& key) {
    auto operation = std::make_shared<Operation>();
    operation->kind = kind;
    operation->origin = origin;
    operation->key = key;
    operation->jobs.push_back(new RemoteJob(kind, this));
    // busyChanged(true) is emitted only on the step from no operations to one; end emits false on
    // the step back.
    if (operations_++ == 0) emit busyChanged(true);
    return operation;
}

RemoteJob* RemoteConnections::fetch(const RemoteOrigin& origin) {
    QString error;
    const std::optional<RemoteEndpoint> endpoint = endpoints_.endpointFor(origin, &error);
    // siteFor makes or refreshes the session now, so an unknown site or an unavailable protocol
    // fails through a job instead of later.
    if (!endpoint || !siteFor(*endpoint, &error))
        return failedJob(RemoteJob::Kind::Get,
                         jobFailureTitle(RemoteJob::Kind::Get) + QStringLiteral(": ") + error);
    const std::shared_ptr<Operation> operation = begin(RemoteJob::Kind::Get, origin, siteKeyOf(*endpoint));
    QMetaObject::invokeMethod(
        this, [this, operation] { perform(operation); }, Qt::QueuedConnection);
    return operation->jobs.front();
}

RemoteJob* RemoteConnections::store(const RemoteOrigin& origin) {
    QString error;
    const std::optional<RemoteEndpoint> endpoint = endpoints_.endpointFor(origin, &error);
    Site* site = endpoint ? siteFor(*endpoint, &error) : nullptr;
    if (!site)
        return failedJob(RemoteJob::Kind::Put,
                         jobFailureTitle(RemoteJob::Kind::Put) + QStringLiteral(": ") + error);
    const SiteKey key = siteKeyOf(*endpoint);
    // Example: with a store of file f running and another waiting, a third store of f joins the
    // waiting one. It takes the newest origin, so the newest local copy is uploaded, and both jobs
    // finish with that one upload's outcome.
    for (const std::shared_ptr<Operation>& waiting : site->waitingStores) {
        if (waiting->origin.remoteFile != origin.remoteFile) continue;
        // The document's earlier store has not started: this one takes its place.
        auto* job = new RemoteJob(RemoteJob::Kind::Put, this);
        waiting->origin = origin;
        waiting->jobs.push_back(job);
        return job;
    }
    const std::shared_ptr<Operation> operation = begin(RemoteJob::Kind::Put, origin, key);
    // Every new store enters the queue; startNextStore begins it only when no store of the site is
    // running.
    site->waitingStores.push_back(operation);
    QMetaObject::invokeMethod(
        this, [this, key] { startNextStore(key); }, Qt::QueuedConnection);
    return operation->jobs.front();
}

void RemoteConnections::startNextStore(const SiteKey& key) {
    Site* site = siteOf(key);
    // At most one store per site runs at a time, and the site may have been removed since the call
    // was queued.
    if (!site || site->runningStore || site->waitingStores.empty()) return;
    const std::shared_ptr<Operation> next = site->waitingStores.front();
    site->waitingStores.pop_front();
    site->runningStore = next;
    perform(next);
}

void RemoteConnections::perform(const std::shared_ptr<Operation>& operation) {
    Site* site = siteOf(operation->key);
    // The site may be gone by the time the queued call runs; the operation then ends as aborted.
    if (!site) {
        end(operation, abortedByUserMessage());
        return;
    }
    // A store whose local copy is missing ends with an error before any connection is made.
    if (operation->kind == RemoteJob::Kind::Put && !QFileInfo::exists(operation->origin.localCopy)) {
        end(operation, jobFailureTitle(RemoteJob::Kind::Put) +
                           QStringLiteral(": brak kopii roboczej pliku %1").arg(operation->origin.localCopy));
        return;
    }
    RemoteSession* session = site->session.get();
    if (session->connected()) {
        transfer(operation);
        return;
    }
    // Not connected: connect first, then transfer. A failed connection ends the operation with the
    // connection's error.
    RemoteJob* connecting = session->connectToServer();
    connect(connecting, &RemoteJob::done, this, [this, operation, connecting] {
        if (!connecting->succeeded())
            end(operation, connecting->error());
        else
            transfer(operation);
    });
}

void RemoteConnections::transfer(const std::shared_ptr<Operation>& operation) {
    Site* site = siteOf(operation->key);
    if (!site) {
        end(operation, abortedByUserMessage());
        return;
    }
    RemoteSession* session = site->session.get();
    const RemoteOrigin& origin = operation->origin;
    RemoteJob* job = operation->kind == RemoteJob::Kind::Get
                         ? session->get(origin.remoteFile, origin.localCopy)
                         : session->put(origin.localCopy, origin.remoteFile);
    // Progress goes to every job waiting on the operation, the jobs of merged stores included.
    connect(job, &RemoteJob::progress, this, [operation](qint64 bytes) {
        for (const QPointer<RemoteJob>& waiting : operation->jobs)
            if (waiting) waiting->reportProgress(bytes);
    });
    connect(job, &RemoteJob::done, this, [this, operation, job, session] {
        if (job->succeeded()) {
            end(operation, {}, job->storedDirectly);
            return;
        }
        // The server dropped the connection (an idle one, most often): connected again once, and
        // the job run again; an abort by the user is never repeated.
        const bool dropped = !session->connected() && job->error() != abortedByUserMessage();
        // Example: an idle connection that the server closed leaves the session unconnected, so
        // the first failure reconnects through perform and runs the job again. A second failure,
        // or any failure while still connected, ends the operation.
        if (dropped && !operation->retried) {
            operation->retried = true;
            emit logLine(QStringLiteral("! Połączenie z serwerem zostało zerwane; ponowna próba"));
            perform(operation);
            return;
        }
        end(operation, job->error());
    });
}

void RemoteConnections::end(const std::shared_ptr<Operation>& operation, const QString& error,
                            bool storedDirectly) {
    std::vector<QPointer<RemoteJob>> jobs;
    jobs.swap(operation->jobs);
    // The jobs are swapped out, so a second end of the same operation does nothing and the count
    // is lowered only once.
    if (jobs.empty()) return; // ended before
    for (const QPointer<RemoteJob>& job : jobs) {
        if (!job) continue;
        job->storedDirectly = storedDirectly;
        // Every job gets the same error, which is empty on success.
        job->finish(error);
    }
    if (operation->kind == RemoteJob::Kind::Put) {
        // Only the running store frees the site's slot; waiting stores ended by dropAll leave it
        // as it is.
        if (Site* site = siteOf(operation->key); site && site->runningStore == operation) {
            site->runningStore.reset();
            const SiteKey key = operation->key;
            // The next store starts from the event loop, not inside this call.
            QMetaObject::invokeMethod(
                this, [this, key] { startNextStore(key); }, Qt::QueuedConnection);
        }
    }
    if (--operations_ == 0) emit busyChanged(false);
}

} // namespace wertan::ftp
