/*
 * Runs SFTP requests on a single worker thread that alone uses the SftpConnection, while the job
 * queue, the job state and the signals stay on the session's thread. When a job starts, it takes a
 * Context snapshot with a fresh generation number and is posted as a task to the worker. Its
 * Outcome comes back through a queued call to finished, which drops it when the generation has
 * moved on. Questions for the user go to the session's thread through askUser while the worker
 * blocks. Abort bumps the generation, cuts the socket and posts a close, so stale results are
 * ignored and later tasks start afresh.
 */
#include "ftp/sftp_session.h"

#include "ftp/sftp_connection.h"

#include <QPointer>

#include <chrono>

namespace wertan::ftp {

namespace {

// Progress goes to the user's thread at most once per this many bytes.
constexpr std::int64_t kProgressStep = 1024 * 1024;

} // namespace

SftpSession::SftpSession(QObject* parent) : RemoteSession(parent) {
    SftpCallbacks callbacks;
    callbacks.log = [this](const QString& line) { logFromWorker(line); };
    // With no onUntrustedServer handler set the host key is refused, and an abort also gives the
    // fallback, false.
    callbacks.trustHost = [this](const ServerIdentity& identity) {
        return askUser<bool>(
            [this, identity](std::function<void(bool)> answer) {
                if (onUntrustedServer)
                    onUntrustedServer(identity, std::move(answer));
                else
                    answer(false);
            },
            false);
    };
    // An empty optional, from the handler, from no handler or from an abort, cancels the key file.
    callbacks.passphrase = [this](const QString& keyFile, bool again) {
        return askUser<std::optional<QString>>(
            [this, keyFile, again](std::function<void(std::optional<QString>)> answer) {
                if (onPassphrase)
                    onPassphrase(keyFile, again, std::move(answer));
                else
                    answer(std::nullopt);
            },
            std::nullopt);
    };
    // cancelTransfer marks a generation in cancelled_, and this matches only while that generation
    // is the one on the worker; a later job gets a new generation, so the mark no longer stops it.
    callbacks.aborted = [this] { return aborted_ || cancelled_ == working_; };
    connection_ = std::make_unique<SftpConnection>(std::move(callbacks));
    keepAlive_.setSingleShot(false);
    connect(&keepAlive_, &QTimer::timeout, this, &SftpSession::sendKeepAlive);
    // The thread starts last, once connection_ and the callbacks it calls exist.
    worker_ = std::thread([this] { runWorker(); });
}

SftpSession::~SftpSession() {
    // aborted_ makes a waiting askUser return its fallback and makes long transfers stop, and
    // interrupt frees a call blocked on the socket, so the join below need not wait for the
    // server.
    aborted_ = true;
    connection_->interrupt();
    // The close is queued behind every pending task, so it runs on the worker after them.
    post([this] { connection_->close(); });
    {
        std::lock_guard lock(tasksLock_);
        // Set under the lock, so the worker's wait predicate cannot miss it between its check and
        // its sleep.
        stopping_ = true;
    }
    tasksReady_.notify_all();
    worker_.join();
}

void SftpSession::setKnownHostsFile(const QString& path) {
    // Posted rather than set here because only the worker touches the connection; it applies to
    // opens run after the tasks already queued.
    post([this, path] { connection_->setKnownHostsFile(path); });
}

void SftpSession::setKeepAlive(std::chrono::milliseconds interval) {
    // Zero or a negative interval turns keep-alives off; otherwise the timer repeats at that
    // interval.
    if (interval.count() <= 0)
        keepAlive_.stop();
    else
        keepAlive_.start(int(interval.count()));
}

// ---------------------------------------------------------------------------------------------
// The worker thread.

void SftpSession::post(std::function<void()> task) {
    {
        std::lock_guard lock(tasksLock_);
        tasks_.push_back(std::move(task));
    }
    tasksReady_.notify_one();
}

void SftpSession::runWorker() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(tasksLock_);
            tasksReady_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // The worker leaves only with an empty queue, so the close posted by the destructor
            // still runs.
            if (tasks_.empty()) return; // stopping, and everything posted before has run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock, so post can queue more while a request waits on the
        // server.
        task();
    }
}

void SftpSession::logFromWorker(const QString& line) {
    // The queued call copies the line and emits from the session's thread.
    QMetaObject::invokeMethod(
        this, [this, line] { emit logLine(line); }, Qt::QueuedConnection);
}

// The question is asked from the session's thread without waiting there; the worker waits for
// the answer, or for an abort (or the session's end), which gives the fallback instead.
template <typename T>
T SftpSession::askUser(std::function<void(std::function<void(T)> answer)> question, T fallback) {
    struct State {
        std::mutex lock;
        std::condition_variable answered;
        std::optional<T> answer;
    };
    // Shared, because the answer callback may fire after this call has returned on an abort.
    auto state = std::make_shared<State>();
    QMetaObject::invokeMethod(
        this,
        [this, state, question = std::move(question)] {
            // Each question gets a number; abort increments question_, so an answer to an older
            // question is ignored.
            const quint64 asked = ++question_;
            asking_ = true;
            const QPointer<SftpSession> self(this);
            question([self, state, asked](T answer) {
                // A question withdrawn by an abort (or the session's end) is answered for nothing.
                if (!self || asked != self->question_) return;
                self->asking_ = false;
                std::lock_guard lock(state->lock);
                // Only the first answer counts.
                if (state->answer) return;
                state->answer = std::move(answer);
                state->answered.notify_all();
            });
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->lock);
    // The wait polls every 100 ms because an abort sets aborted_ without signalling the condition
    // variable.
    while (!state->answer && !aborted_)
        state->answered.wait_for(lock, std::chrono::milliseconds(100));
    // After an abort the fallback wins, even when an answer has arrived.
    return aborted_ ? fallback : *state->answer;
}

bool SftpSession::reconnect(const Context& context, Outcome& outcome) {
    if (connection_->alive()) return true;
    // mayReconnect is everConnected_ && wantConnected_, so reconnecting needs an earlier
    // successful connection and no disconnect or abort since.
    if (!context.mayReconnect) {
        outcome.error = QStringLiteral("Brak połączenia z serwerem.");
        return false;
    }
    connection_->close();
    logFromWorker(QStringLiteral("! Połączenie z serwerem zostało zerwane; ponowne łączenie"));
    std::string home;
    // The login folder goes to a discarded string, so the job keeps its context's folder, while a
    // newly trusted key still reaches finished.
    outcome.error = connection_->open(context.endpoint, &home, &outcome.trusted);
    return outcome.error.isEmpty();
}

void SftpSession::runOnWorker(const Work& work, bool needsConnection, const Context& context) {
    // callbacks.aborted compares working_ with cancelled_ to tell whether this job was cancelled.
    working_ = context.generation;
    Outcome outcome;
    outcome.directory = context.directory;
    if (!needsConnection || reconnect(context, outcome)) work(context, outcome);
    // Read after the work, so a connection that dropped during it is reported as lost.
    outcome.connected = connection_->alive();
    // An abort replaces whatever error or success the work produced.
    if (aborted_) outcome.error = abortedByUserMessage();
    const quint64 generation = context.generation;
    QMetaObject::invokeMethod(
        this, [this, generation, outcome] { finished(generation, outcome); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// The queue, on the session's thread.

RemoteJob* SftpSession::enqueue(RemoteJob::Kind kind, Work work, bool needsConnection) {
    return enqueueJob(kind, [this, work = std::move(work), needsConnection] {
        // Each start takes a new generation and copies the endpoint and folder, so the worker
        // reads no session fields.
        Context context{endpoint_, directory_, everConnected_ && wantConnected_, ++generation_};
        post([this, work, needsConnection, context = std::move(context)] {
            runOnWorker(work, needsConnection, context);
        });
    });
}

void SftpSession::finished(quint64 generation, const Outcome& outcome) {
    if (generation != generation_) return; // aborted meanwhile
    const QPointer<RemoteJob> job = running_;
    running_ = nullptr;
    if (!outcome.trusted.empty()) {
        endpoint_.trustedFingerprint = outcome.trusted;
        emit serverTrusted(QString::fromStdString(outcome.trusted));
    }
    // Only a connected outcome moves the folder; a failed one keeps the last known folder.
    if (outcome.connected) {
        everConnected_ = true;
        directory_ = outcome.directory;
    }
    if (outcome.connected != connected_) {
        connected_ = outcome.connected;
        emit connectionChanged(connected_);
    }
    if (job) {
        // Progress is sent in 1 MiB steps, so the final count may be ahead; a 1.5 MiB get last
        // reported at 1 MiB is brought up to 1.5 MiB here.
        if (outcome.transferred > job->bytes()) job->reportProgress(outcome.transferred);
        job->directory = outcome.directory;
        job->listing = outcome.listing;
        job->storedDirectly = outcome.storedDirectly;
        job->size = outcome.size;
        job->finish(outcome.error);
    }
    // The next job starts only after this one's results are stored.
    startNextJob();
}

void SftpSession::abort() {
    // A new generation makes finished and pending progress calls ignore the job that is running
    // now.
    ++generation_;
    aborted_ = true;
    // A question still open is answered for nothing: its box closes.
    if (asking_) {
        asking_ = false;
        ++question_;
        emit questionWithdrawn();
    }
    connection_->interrupt();
    // The worker drops the connection once the request under way has given up, and then takes
    // new requests again.
    post([this] {
        connection_->close();
        // aborted_ is cleared only after the close, so every task queued before this one still
        // ends as aborted.
        aborted_ = false;
    });
    const std::vector<QPointer<RemoteJob>> waiting = takeWaitingJobs();
    const QPointer<RemoteJob> job = running_;
    running_ = nullptr;
    // No automatic reconnect happens until connectToServer is called again.
    wantConnected_ = false;
    const QString aborted = abortedByUserMessage();
    if (job) job->finish(aborted);
    failJobs(waiting, aborted);
    connected_ = false;
    emit connectionChanged(false);
}

// A remote name relative to the session's folder, made absolute: the server would take it as
// relative to the login folder.
void SftpSession::cancelTransfer() {
    // Only gets, puts and listings can stop at a block; any other job, or a disconnected session,
    // takes the full abort.
    const bool transfer =
        running_ && (running_->kind() == RemoteJob::Kind::Get || running_->kind() == RemoteJob::Kind::Put ||
                     running_->kind() == RemoteJob::Kind::List);
    if (!transfer || !connected_) {
        abort();
        return;
    }
    // The transfer stops at its next block, reads what was asked for ahead and closes its file,
    // so the connection stays usable; a put removes its temporary file.
    cancelled_ = generation_;
    // The running job keeps its generation and fails through callbacks.aborted, while the waiting
    // jobs fail here and the connection stays open.
    failJobs(takeWaitingJobs(), abortedByUserMessage());
}

std::string SftpSession::absolute(const Context& context, const std::string& remoteName) {
    // A leading "/" marks an absolute name; anything else is joined to the context's folder by
    // remoteFileIn.
    if (!remoteName.empty() && remoteName.front() == '/') return remoteName;
    return remoteFileIn(context.directory, remoteName);
}

// ---------------------------------------------------------------------------------------------
// Requests.

RemoteJob* SftpSession::connectToServer() {
    wantConnected_ = true;
    return enqueue(
        RemoteJob::Kind::Connect,
        [this](const Context& context, Outcome& outcome) {
            // Connecting while the connection is alive does nothing and succeeds.
            if (connection_->alive()) return;
            // open writes the login folder into outcome.directory, which finished then adopts.
            outcome.error = connection_->open(context.endpoint, &outcome.directory, &outcome.trusted);
        },
        false);
}

RemoteJob* SftpSession::disconnectFromServer() {
    wantConnected_ = false;
    // Passing false skips reconnect, so a dropped connection is simply closed.
    return enqueue(
        RemoteJob::Kind::Disconnect, [this](const Context&, Outcome&) { connection_->close(); }, false);
}

RemoteJob* SftpSession::list() {
    return enqueue(RemoteJob::Kind::List, [this](const Context& context, Outcome& outcome) {
        outcome.error = connection_->list(context.directory, &outcome.listing);
    });
}

RemoteJob* SftpSession::changeFolder(const std::string& folder) {
    return enqueue(RemoteJob::Kind::ChangeFolder, [this, folder](const Context& context, Outcome& outcome) {
        outcome.error = connection_->changeFolder(context.directory, folder, &outcome.directory);
    });
}

// Progress for the job of a generation, sent to the session's thread in steps.
std::function<void(std::int64_t)> SftpSession::progressOf(quint64 generation, Outcome& outcome) {
    return [this, generation, &outcome](std::int64_t bytes) {
        // The outcome is the one runOnWorker holds for the work's duration, and its bytes field
        // holds the last count sent. Starting from 0, a call at 512 KiB returns, and one at 1 MiB
        // is sent.
        const bool due = bytes - outcome.bytes >= kProgressStep;
        if (!due) return;
        outcome.bytes = bytes;
        QMetaObject::invokeMethod(this, [this, generation, bytes] {
            // Progress from an aborted or finished generation is dropped.
            if (generation == generation_ && running_) running_->reportProgress(bytes);
        });
    };
}

RemoteJob* SftpSession::get(const std::string& remoteFile, const QString& localFile) {
    return enqueue(RemoteJob::Kind::Get, [this, remoteFile, localFile](const Context& context,
                                                                       Outcome& outcome) {
        const SftpProgress progress = progressOf(context.generation, outcome);
        outcome.error = connection_->get(absolute(context, remoteFile), localFile, [&](std::int64_t bytes) {
            progress(bytes);
            // Stored on every call, unthrottled, so finished can report the final count.
            outcome.transferred = bytes;
        });
    });
}

RemoteJob* SftpSession::put(const QString& localFile, const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Put,
                   [this, remoteFile, localFile](const Context& context, Outcome& outcome) {
                       const SftpProgress progress = progressOf(context.generation, outcome);
                       outcome.error = connection_->put(
                           localFile, absolute(context, remoteFile),
                           [&](std::int64_t bytes) {
                               progress(bytes);
                               outcome.transferred = bytes;
                           },
                           &outcome.storedDirectly);
                   });
}

RemoteJob* SftpSession::remove(const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Delete, [this, remoteFile](const Context& context, Outcome& outcome) {
        outcome.error = connection_->remove(absolute(context, remoteFile));
    });
}

RemoteJob* SftpSession::makeFolder(const std::string& name) {
    return enqueue(RemoteJob::Kind::MakeFolder, [this, name](const Context& context, Outcome& outcome) {
        outcome.error = connection_->makeFolder(absolute(context, name));
    });
}

RemoteJob* SftpSession::fileSize(const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Size, [this, remoteFile](const Context& context, Outcome& outcome) {
        outcome.error = connection_->fileSize(absolute(context, remoteFile), &outcome.size);
    });
}

void SftpSession::sendKeepAlive() {
    // Skipped while a job runs or when disconnected, so keep-alives do not pile up in the queue.
    if (busy() || !connected_) return;
    enqueue(
        RemoteJob::Kind::KeepAlive,
        [this](const Context&, Outcome&) {
            // A failed keep-alive only marks the connection dropped; the next request connects again.
            if (connection_->alive()) connection_->keepAlive();
        },
        false);
}

} // namespace wertan::ftp
