/*
 * Turns DBGp commands into queued jobs and routes incoming packets to jobs or signals. `send`
 * builds a job, `sendNext` writes at most one command, and `handleResponse` finishes that job and
 * sends the next. `close`, `onDisconnected` and `fault` all set `closing_`, fail every open job
 * through `failAll` and emit `closed` at most once, guarded by `closedReported_`. Once `closing_`
 * is set, `isOpen` is false, `send` only returns failed jobs, and no more packets are handled.
 */
#include "debugger/dbgp_connection.h"

#include <QTcpSocket>
#include <QTimer>

namespace wertan {

DbgpJob::DbgpJob(int transactionId, const QString& command, QObject* parent)
    : QObject(parent), transactionId_(transactionId), command_(command) {}

// The lambda is tied to `context`, so it is not called if `context` is destroyed before the job
// finishes.
void DbgpJob::then(QObject* context, std::function<void(const DbgpResult&)> done) {
    connect(this, &DbgpJob::finished, context, [done = std::move(done)](const DbgpResult& r) { done(r); });
}

DbgpJob* DbgpJob::failed(const QString& command, const QString& reason, QObject* parent) {
    auto* job = new DbgpJob(0, command, parent);
    // Finishing from a zero-delay timer lets the caller attach `then()` before the failure is
    // emitted; the job itself is the timer's context, so a job deleted early never fires.
    QTimer::singleShot(0, job, [job, reason] { job->finish({false, reason, {}}); });
    return job;
}

// A second call is ignored, so `finished` is emitted once; `deleteLater` after the emit keeps the
// job readable by its slots.
void DbgpJob::finish(const DbgpResult& result) {
    if (finished_) return;
    finished_ = true;
    result_ = result;
    emit finished(result_);
    deleteLater();
}

// An empty value is quoted as "" because `plain` starts false; for example `a b` becomes "a b" and
// `a"b` becomes "a\"b".
QByteArray dbgpQuoted(const QString& value) {
    const QByteArray bytes = value.toUtf8();
    bool plain = !bytes.isEmpty();
    for (const char c : bytes)
        if (c == ' ' || c == '"' || c == '\\' || c == '\t') plain = false;
    if (plain) return bytes;
    QByteArray quoted = "\"";
    for (const char c : bytes) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

QByteArray dbgpCommandBytes(const QString& command, int transactionId, const QStringList& arguments,
                            const QByteArray& data) {
    // For example ("property_get", 7, {"-n", "$a b"}, {}) gives `property_get -i 7 -n "$a b"`
    // followed by a NUL byte.
    QByteArray wire = command.toLatin1() + " -i " + QByteArray::number(transactionId);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Options go as they are, their values quoted where needed.
        const bool option = i % 2 == 0;
        wire += ' ';
        wire += option ? arguments[i].toLatin1() : dbgpQuoted(arguments[i]);
    }
    // A default QByteArray is null and adds nothing; an empty but non-null one still adds " -- ".
    if (!data.isNull()) wire += " -- " + data.toBase64();
    // The NUL ends the command on the wire, which is why `send` refuses arguments that contain
    // one.
    wire += '\0';
    return wire;
}

DbgpConnection::DbgpConnection(QTcpSocket* socket, QObject* parent) : QObject(parent), socket_(socket) {
    // The socket becomes the connection's child, so it is deleted with it.
    socket->setParent(this);
    // Commands are small and each waits for its answer: no batching of small writes.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &DbgpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &DbgpConnection::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) return; // disconnected() follows
        // Any other error that leaves the socket unconnected is handled as a disconnect;
        // `onDisconnected` ignores repeats.
        if (socket_ && socket_->state() != QAbstractSocket::ConnectedState) onDisconnected();
    });
    // Bytes that came with the connection, before these signals were connected.
    QTimer::singleShot(0, this, [this] {
        if (socket_ && socket_->bytesAvailable() > 0) onReadyRead();
        if (socket_ && socket_->state() != QAbstractSocket::ConnectedState) onDisconnected();
    });
}

DbgpConnection::~DbgpConnection() {
    // Cuts the socket's signals so they cannot reach this object while it is being destroyed.
    if (socket_) socket_->disconnect(this);
}

bool DbgpConnection::isOpen() const {
    return socket_ && !closing_ && socket_->state() == QAbstractSocket::ConnectedState;
}

DbgpJob* DbgpConnection::send(const QString& command, const QStringList& arguments, const QByteArray& data) {
    // The id is taken even when the command is refused, so ids are never reused.
    const int id = nextTransaction_++;
    for (const QString& a : arguments)
        if (a.contains(QChar(0)))
            return DbgpJob::failed(
                command,
                QStringLiteral("Polecenie „%1” nie zostało wysłane: jego argument zawiera znak NUL.")
                    .arg(command),
                this);
    if (!isOpen())
        return DbgpJob::failed(command,
                               QStringLiteral("Polecenie „%1” nie zostało wysłane: nie ma połączenia z "
                                              "silnikiem debugowania.")
                                   .arg(command),
                               this);
    auto* job = new DbgpJob(id, command, this);
    job->wire_ = dbgpCommandBytes(command, id, arguments, data);
    // Queued first; `sendNext` writes it now only if no other command is waiting for its answer.
    queue_.enqueue(job);
    sendNext();
    return job;
}

void DbgpConnection::sendNext() {
    if (current_ || queue_.isEmpty() || !isOpen()) return;
    current_ = queue_.dequeue();
    socket_->write(current_->wire_);
}

void DbgpConnection::close() {
    if (closing_) return;
    closing_ = true;
    failAll(QStringLiteral("połączenie zostało zamknięte"));
    if (socket_) {
        // Disconnecting before `abort` keeps the socket's `disconnected` signal from reaching
        // `onDisconnected`.
        socket_->disconnect(this);
        socket_->abort();
    }
    if (!closedReported_) {
        closedReported_ = true;
        emit closed(QString());
    }
}

void DbgpConnection::failAll(const QString& reason) {
    QList<DbgpJob*> jobs;
    // Both `current_` and the queue are emptied before any job finishes, so slots run by `finish`
    // see no open jobs.
    if (current_) jobs.append(std::exchange(current_, nullptr));
    while (!queue_.isEmpty())
        jobs.append(queue_.dequeue());
    for (DbgpJob* job : jobs)
        job->finish({false,
                     QStringLiteral("Silnik debugowania nie odpowiedział na polecenie „%1”: %2.")
                         .arg(job->command(), reason),
                     {}});
}

void DbgpConnection::onDisconnected() {
    if (closing_ || closedReported_) return;
    closing_ = true;
    // The socket's error text is read first, before jobs fail, and reported as the close reason.
    const QString reason = socket_ ? socket_->errorString() : QString();
    failAll(QStringLiteral("połączenie zostało zerwane"));
    closedReported_ = true;
    emit closed(reason.isEmpty() ? QStringLiteral("połączenie zostało zerwane") : reason);
}

void DbgpConnection::fault(const QString& error) {
    if (closing_) return;
    // `protocolError` is emitted before the jobs fail and before `closed`, which carries the same
    // text.
    emit protocolError(error);
    closing_ = true;
    failAll(QStringLiteral("połączenie zostało zamknięte po błędzie protokołu"));
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    if (!closedReported_) {
        closedReported_ = true;
        emit closed(error);
    }
}

void DbgpConnection::onReadyRead() {
    if (!socket_ || closing_) return;
    const QList<QByteArray> packets = reader_.append(socket_->readAll());
    for (const QByteArray& packet : packets) {
        // A packet's handling may close the connection, for example through `fault` or a slot
        // calling `close`; the remaining packets are dropped.
        if (closing_) return;
        handle(packet);
    }
    // Packets that the reader completed are handled before its own failure closes the connection.
    if (reader_.failed()) fault(reader_.error());
}

void DbgpConnection::handle(const QByteArray& packet) {
    const DbgpMessage message = parseDbgpMessage(packet);
    switch (message.kind) {
    case DbgpMessage::Kind::Invalid:
        fault(message.error);
        return;
    case DbgpMessage::Kind::Init:
        // A second greeting breaks the protocol and closes the connection.
        if (hasInit_) {
            fault(QStringLiteral("Silnik debugowania przysłał powitanie drugi raz."));
            return;
        }
        hasInit_ = true;
        init_ = message.init;
        emit initReceived(init_);
        return;
    case DbgpMessage::Kind::Stream:
        emit streamReceived(message.stream);
        return;
    case DbgpMessage::Kind::Notify:
        emit notifyReceived(message.notify);
        return;
    case DbgpMessage::Kind::Response:
        handleResponse(message.response);
        return;
    }
}

void DbgpConnection::handleResponse(const DbgpResponse& response) {
    // For example, after command 5 is answered and nothing else is in flight, another response
    // numbered 5 is reported as late. If command 6 is already waiting, that same response closes
    // the connection as a fault.
    if (!current_ && response.transactionId == lastAnswered_) {
        emit lateResponse(response);
        return;
    }
    if (!current_ || response.transactionId != current_->transactionId()) {
        fault(QStringLiteral("Silnik debugowania przysłał odpowiedź (numer %1) na polecenie, na które nie "
                             "czekano.")
                  .arg(response.transactionId));
        return;
    }
    DbgpJob* job = std::exchange(current_, nullptr);
    lastAnswered_ = job->transactionId();
    DbgpResult result;
    result.response = response;
    // An answer that carries an engine error still finishes the job, with `ok` false and the
    // Polish text.
    result.ok = !response.error.has_value();
    if (response.error) result.error = response.error->text;
    job->finish(result);
    // The next queued command goes out only after this answer.
    sendNext();
}

} // namespace wertan
