/*
 * Runs one debugging session at a time over the DBGp connection and answers every request through
 * signals or jobs, never by waiting. A socket that the server accepts either becomes the current
 * connection or waits in a queue. The connection's greeting leads onInit to set the features, send
 * the breakpoints and run. Each stop goes through onContinued and enterBreak, which fetch the
 * stack and announce the place. Breakpoints are kept in step with the engine by a keyed diff in
 * sentBreakpoints_. The flags ending_ and lostReported_, reset in attach, decide whether onClosed
 * and finishConnection report a lost connection or a normal page end.
 */
#include "debugger/debug_session.h"

#include "debugger/breakpoints.h"
#include "debugger/debug_launch.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

namespace wertan {

namespace {

// The place as the engine knows it: the file's real path (the engine resolves links too).
QString engineUri(const QString& path) {
    // canonicalFilePath is empty for a file that does not exist, and then the path is used as
    // given.
    const QString real = QFileInfo(path).canonicalFilePath();
    return fileUriOfLocalPath(real.isEmpty() ? path : real);
}

QString breakpointKey(const Breakpoint& b) {
    // The key covers path, line and condition, so changing any of them gives a new key: the old
    // breakpoint is removed and the new one is set. It always begins with "L\n", so it can never
    // equal kExceptionsKey.
    return QStringLiteral("L\n%1\n%2\n%3").arg(b.path).arg(b.line).arg(b.condition);
}

const QString kExceptionsKey = QStringLiteral("X");

// The Polish reason of a stop at an exception or a PHP error, with the engine's words.
QString breakReason(const DbgpBreakMessage& m) {
    // Breakpoint and step stops carry no exception, so their reason is empty. For an exception
    // "Warning" with text "Undefined variable" the result is "Błąd PHP (Warning): Undefined
    // variable". Any name not in the list, such as "RuntimeException", gets the "Wyjątek" form.
    if (m.exception.isEmpty()) return QString();
    static const QStringList errorKinds{
        QStringLiteral("Fatal error"), QStringLiteral("Warning"),
        QStringLiteral("Notice"),      QStringLiteral("Deprecated"),
        QStringLiteral("Parse error"), QStringLiteral("Strict standards"),
        QStringLiteral("Xdebug"),      QStringLiteral("Recoverable fatal error")};
    const QString text = m.text.isEmpty() ? QString() : QStringLiteral(": %1").arg(m.text);
    if (errorKinds.contains(m.exception, Qt::CaseInsensitive))
        return QStringLiteral("Błąd PHP (%1)%2").arg(m.exception, text);
    return QStringLiteral("Wyjątek %1%2").arg(m.exception, text);
}

} // namespace

DebugSession::DebugSession(QObject* parent) : QObject(parent) {}

DebugSession::~DebugSession() {
    if (connection_) {
        // The connection is disconnected before it is deleted, so none of its signals reach this
        // half-destroyed session.
        connection_->disconnect(this);
        delete connection_;
    }
}

bool DebugSession::listen(quint16 port, QString* error) {
    // The call to close releases any earlier server and connection, so the state is Off if
    // listening fails.
    close();
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress::LocalHost, port)) {
        if (error) {
            if (server_->serverError() == QAbstractSocket::AddressInUseError)
                *error =
                    QStringLiteral("Nie można uruchomić debugera: port %1 na 127.0.0.1 jest już zajęty przez "
                                   "inny program (%2).")
                        .arg(port)
                        .arg(server_->errorString());
            else
                *error =
                    QStringLiteral("Nie można uruchomić debugera: nie udało się nasłuchiwać na 127.0.0.1:%1 "
                                   "(%2).")
                        .arg(port)
                        .arg(server_->errorString());
        }
        // The server is dropped on failure, so port() returns 0 afterwards.
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QTcpServer::newConnection, this, &DebugSession::onNewConnection);
    setState(State::Listening);
    return true;
}

void DebugSession::close() {
    for (const auto& socket : std::as_const(waiting_))
        if (socket) socket->deleteLater();
    waiting_.clear();
    if (connection_) {
        // This marks the close as expected, so onClosed reports no lost connection.
        // finishConnection then finds server_ null and leaves the state Off.
        ending_ = true;
        connection_->close();
    }
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    setState(State::Off);
}

quint16 DebugSession::port() const {
    return server_ ? server_->serverPort() : 0;
}

const DbgpInit* DebugSession::engine() const {
    return connection_ && connection_->hasInit() ? &connection_->init() : nullptr;
}

void DebugSession::setBreakpoints(BreakpointModel* model) {
    // The lambda reacts to model changes only at a stop. While the page runs, changes are applied
    // by the syncBreakpoints call at the end of enterBreak.
    if (breakpoints_) breakpoints_->disconnect(this);
    breakpoints_ = model;
    if (model)
        connect(model, &BreakpointModel::changed, this, [this] {
            if (state_ == State::Break) syncBreakpoints();
        });
}

void DebugSession::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

void DebugSession::onNewConnection() {
    // The loop takes every pending socket, because one newConnection signal can stand for several.
    // All sockets after the first are queued.
    while (QTcpSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
        if (connection_)
            waiting_.enqueue(socket); // its page waits until the one being debugged ends
        else
            attach(socket);
    }
}

void DebugSession::attach(QTcpSocket* socket) {
    // Per-run state is reset here. sentBreakpoints_ is cleared because a new engine holds none of
    // the earlier ids.
    reachedBreak_ = false;
    ending_ = false;
    lostReported_ = false;
    frames_.clear();
    sentBreakpoints_.clear();
    connection_ = new DbgpConnection(socket, this);
    connect(connection_, &DbgpConnection::initReceived, this, &DebugSession::onInit);
    connect(connection_, &DbgpConnection::closed, this, &DebugSession::onClosed);
    connect(connection_, &DbgpConnection::protocolError, this, [this](const QString& error) {
        // After a protocol error both flags are set. onClosed then stays silent, and
        // finishConnection, seeing lostReported_, emits no pageEnded.
        ending_ = true;
        lostReported_ = true;
        emit errorOccurred(error);
    });
    connect(connection_, &DbgpConnection::lateResponse, this, [this](const DbgpResponse& r) {
        // The page ended after a stop or a run was answered: the engine waits for a last "stop".
        if (r.status != QLatin1String("stopping") || !connection_) return;
        ending_ = true;
        setState(State::Stopping);
        connection_->send(QStringLiteral("stop"));
    });
    connect(connection_, &DbgpConnection::streamReceived, this,
            [this](const DbgpStream& stream) { emit output(stream.data); });
}

void DebugSession::onInit(const DbgpInit& init) {
    // The state becomes Starting so that continueWith accepts the first "run". The features and
    // breakpoints are sent before it, so the engine has them before the page begins.
    setState(State::Starting);
    emit started(init);
    const QList<std::pair<QString, int>> features{
        {QStringLiteral("max_children"), pageSize_},
        {QStringLiteral("max_data"), maxData_},
        {QStringLiteral("max_depth"), 1},
    };
    for (const auto& [name, value] : features)
        connection_->send(QStringLiteral("feature_set"),
                          {QStringLiteral("-n"), name, QStringLiteral("-v"), QString::number(value)});
    syncBreakpoints();
    continueWith(QStringLiteral("run"));
}

void DebugSession::syncBreakpoints() {
    // Entries with an empty id are still waiting for the engine's answer. They are skipped here
    // because they have nothing to remove; once answered, a later sync removes them if they are
    // unwanted.
    if (!connection_ || !connection_->isOpen()) return;
    QHash<QString, Breakpoint> wanted;
    bool exceptions = false;
    if (breakpoints_) {
        for (const Breakpoint& b : breakpoints_->breakpoints())
            wanted.insert(breakpointKey(b), b);
        exceptions = breakpoints_->stopOnExceptions();
    }
    // Those the engine holds and the user no longer wants.
    for (auto it = sentBreakpoints_.begin(); it != sentBreakpoints_.end();) {
        const bool keep = it.key() == kExceptionsKey ? exceptions : wanted.contains(it.key());
        if (keep || it.value().isEmpty()) {
            ++it;
            continue;
        }
        connection_->send(QStringLiteral("breakpoint_remove"), {QStringLiteral("-d"), it.value()});
        it = sentBreakpoints_.erase(it);
    }
    auto sendOne = [this](const QString& key, const QStringList& args, const QByteArray& data,
                          const QString& place) {
        // An empty id marks the breakpoint as sent. A second sync before the answer then does not
        // send it again. On refusal the entry is removed, so the next sync tries again.
        sentBreakpoints_.insert(key, QString());
        connection_->send(QStringLiteral("breakpoint_set"), args, data)
            ->then(this, [this, key, place](auto& r) {
                if (r.ok) {
                    sentBreakpoints_.insert(key, r.response.breakpointId);
                    return;
                }
                sentBreakpoints_.remove(key);
                // Refusals during the end of the connection are not reported.
                if (!ending_) emit errorOccurred(QStringLiteral("%1: %2").arg(place, r.error));
            });
    };
    if (exceptions && !sentBreakpoints_.contains(kExceptionsKey))
        sendOne(
            kExceptionsKey,
            {QStringLiteral("-t"), QStringLiteral("exception"), QStringLiteral("-x"), QStringLiteral("*")},
            {}, QStringLiteral("Zatrzymanie na błędzie lub wyjątku"));
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (sentBreakpoints_.contains(it.key())) continue;
        const Breakpoint& b = it.value();
        const bool conditional = !b.condition.isEmpty();
        const QStringList args{
            QStringLiteral("-t"), conditional ? QStringLiteral("conditional") : QStringLiteral("line"),
            QStringLiteral("-f"), engineUri(b.path),
            QStringLiteral("-n"), QString::number(b.line)};
        sendOne(it.key(), args, conditional ? b.condition.toUtf8() : QByteArray(),
                QStringLiteral("Punkt przerwania w %1, wiersz %2").arg(b.path).arg(b.line));
    }
}

bool DebugSession::continueWith(const QString& command, const QStringList& arguments) {
    // Starting is accepted only for the first "run" from onInit. Later commands need a stop.
    if (!connection_ || !(state_ == State::Break || state_ == State::Starting)) {
        emit errorOccurred(
            QStringLiteral("Nie można wykonać tego teraz: debuger nie jest zatrzymany w żadnym "
                           "wierszu."));
        return false;
    }
    // The state is set to Running before sending, so a second command while waiting is refused.
    setState(State::Running);
    emit running();
    connection_->send(command, arguments)->then(this, [this](const DbgpResult& r) { onContinued(r); });
    return true;
}

bool DebugSession::run() {
    return continueWith(QStringLiteral("run"));
}
bool DebugSession::stepInto() {
    return continueWith(QStringLiteral("step_into"));
}
bool DebugSession::stepOver() {
    return continueWith(QStringLiteral("step_over"));
}
bool DebugSession::stepOut() {
    return continueWith(QStringLiteral("step_out"));
}

bool DebugSession::runToLine(const QString& path, int line) {
    // Only a real stop is accepted, not Starting.
    if (!connection_ || state_ != State::Break) {
        emit errorOccurred(
            QStringLiteral("Nie można wykonać tego teraz: debuger nie jest zatrzymany w żadnym "
                           "wierszu."));
        return false;
    }
    // A breakpoint hit once ("-r 1": removed after it stops there).
    connection_
        ->send(QStringLiteral("breakpoint_set"),
               {QStringLiteral("-t"), QStringLiteral("line"), QStringLiteral("-f"), engineUri(path),
                QStringLiteral("-n"), QString::number(line), QStringLiteral("-r"), QStringLiteral("1")})
        ->then(this, [this, path, line](const DbgpResult& r) {
            if (!r.ok && !ending_)
                emit errorOccurred(
                    QStringLiteral("Nie można wykonać do wiersza %1 w %2: %3").arg(line).arg(path, r.error));
        });
    return continueWith(QStringLiteral("run"));
}

void DebugSession::stop() {
    if (!connection_) return;
    ending_ = true;
    if (state_ == State::Break) {
        setState(State::Stopping);
        connection_->send(QStringLiteral("stop"));
        return;
    }
    // Running: the engine reads no command until it stops, so it is let go and the page runs on.
    connection_->close();
}

void DebugSession::onContinued(const DbgpResult& r) {
    // A connection that is already closed is left to onClosed.
    if (!connection_ || !connection_->isOpen()) return; // onClosed reports it
    const QString status = r.response.status;
    if (status == QLatin1String("break")) {
        enterBreak(r.response);
    } else if (status == QLatin1String("stopping") || status == QLatin1String("stopped")) {
        // The page ended: the engine is let finish it.
        ending_ = true;
        setState(State::Stopping);
        // With "stopping" the engine waits for "stop"; with "stopped" it only needs to close. Any
        // other status with a successful answer changes nothing.
        if (status == QLatin1String("stopping")) connection_->send(QStringLiteral("stop"));
    } else if (!r.ok) {
        emit errorOccurred(r.error);
        // A refused command returns to Break, so the user can try again.
        setState(State::Break);
    }
}

void DebugSession::enterBreak(const DbgpResponse& response) {
    reachedBreak_ = true;
    // The reason is computed now, while the response is at hand, and captured by the stack
    // callback.
    const QString reason = response.breakMessage ? breakReason(*response.breakMessage) : QString();
    const std::optional<DbgpBreakMessage> message = response.breakMessage;
    connection_->send(QStringLiteral("stack_get"))->then(this, [this, reason, message](const DbgpResult& r) {
        if (!connection_ || !connection_->isOpen()) return;
        frames_ = r.response.stack;
        QString path = message ? message->filePath : QString();
        int line = message ? message->line : 0;
        // The innermost frame gives the place. The break message's file and line are used only
        // when the stack is empty.
        if (!frames_.isEmpty()) {
            path = frames_.first().filePath;
            line = frames_.first().line;
        }
        // The state becomes Break only after the stack has arrived. Until then, inspect refuses to
        // run.
        setState(State::Break);
        emit breakAt(path, line, reason);
        // Model changes made while the page ran are sent to the engine now.
        syncBreakpoints();
    });
}

DbgpJob* DebugSession::failedJob(const QString& command, const QString& reason) {
    return DbgpJob::failed(command, reason, this);
}

DbgpJob* DebugSession::inspect(const QString& command, const QStringList& arguments, const QByteArray& data) {
    // Reading is allowed only at a stop. At any other time the caller gets a job that has already
    // failed, with the Polish reason.
    if (!connection_ || state_ != State::Break)
        return failedJob(command,
                         QStringLiteral("Zmienne i stos można odczytać tylko wtedy, gdy debuger jest "
                                        "zatrzymany w wierszu."));
    return connection_->send(command, arguments, data);
}

DbgpJob* DebugSession::stack() {
    return inspect(QStringLiteral("stack_get"), {});
}

DbgpJob* DebugSession::contextNames(int depth) {
    return inspect(QStringLiteral("context_names"), {QStringLiteral("-d"), QString::number(depth)});
}

DbgpJob* DebugSession::context(int contextId, int depth) {
    return inspect(QStringLiteral("context_get"), {QStringLiteral("-d"), QString::number(depth),
                                                   QStringLiteral("-c"), QString::number(contextId)});
}

DbgpJob* DebugSession::property(const QString& fullName, int page, int depth, int contextId) {
    return inspect(QStringLiteral("property_get"),
                   {QStringLiteral("-n"), fullName, QStringLiteral("-d"), QString::number(depth),
                    QStringLiteral("-c"), QString::number(contextId), QStringLiteral("-p"),
                    QString::number(std::max(0, page))});
}

DbgpJob* DebugSession::propertyWhole(const QString& fullName, int depth, int contextId) {
    // "-m 0": no limit on the bytes of the value.
    return inspect(QStringLiteral("property_get"),
                   {QStringLiteral("-n"), fullName, QStringLiteral("-d"), QString::number(depth),
                    QStringLiteral("-c"), QString::number(contextId), QStringLiteral("-m"),
                    QStringLiteral("0")});
}

DbgpJob* DebugSession::eval(const QString& expression) {
    return inspect(QStringLiteral("eval"), {}, expression.toUtf8());
}

void DebugSession::onClosed(const QString& reason) {
    // The loss is reported only once, and only when the end was unexpected.
    if (!ending_ && !lostReported_) {
        lostReported_ = true;
        emit connectionLost(
            QStringLiteral("Połączenie z silnikiem debugowania (Xdebug) zostało zerwane: %1. Strona mogła "
                           "zakończyć się błędem krytycznym albo serwer PHP został zatrzymany.")
                .arg(reason));
    }
    finishConnection();
}

void DebugSession::finishConnection() {
    // Both flags are read before anything is cleared, because attach resets them for the next
    // queued run. A lost connection emits no pageEnded.
    const bool normalEnd = !lostReported_;
    const bool reached = reachedBreak_;
    if (connection_) {
        connection_->disconnect(this);
        connection_->deleteLater();
        connection_ = nullptr;
    }
    frames_.clear();
    sentBreakpoints_.clear();
    // The state falls back to Listening while the server lives; after close() it is Off.
    setState(server_ ? State::Listening : State::Off);
    if (normalEnd) emit pageEnded(reached);
    // A queued socket that has been deleted meanwhile reads as null through QPointer and is
    // skipped. attach sets connection_, which ends the loop at the first live socket.
    while (!waiting_.isEmpty() && !connection_) {
        QPointer<QTcpSocket> next = waiting_.dequeue();
        if (next) attach(next);
    }
}

} // namespace wertan
