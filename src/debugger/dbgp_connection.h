#pragma once
// One engine's DBGp connection: packets read from the socket as they arrive, the greeting, output
// streams and notifications passed on as signals, and commands sent with transaction ids as
// asynchronous jobs. Commands go out one at a time, each after the answer to the one before, so an
// engine that reads one command at a time is never flooded. A job finishes when its answer comes,
// or fails with a Polish reason when the connection closes first; never during the call that made
// it. Nothing here waits.
#include "debugger/dbgp_messages.h"
#include "debugger/dbgp_packet_reader.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <functional>

class QTcpSocket;

namespace wertan {

struct DbgpResult {
    bool ok = false;
    QString error; // Polish, when not ok: the engine's error, or why no answer came
    DbgpResponse response;
};

class DbgpJob : public QObject {
    Q_OBJECT
public:
    int transactionId() const { return transactionId_; }
    QString command() const { return command_; }
    bool isFinished() const { return finished_; }
    const DbgpResult& result() const { return result_; }
    // Calls `done` with the result when the job finishes (context ends the call's life with it).
    void then(QObject* context, std::function<void(const DbgpResult&)> done);
    // A job that fails with the reason soon after (from the event loop, not during this call).
    static DbgpJob* failed(const QString& command, const QString& reason, QObject* parent);

signals:
    // Once; the job is deleted soon after.
    void finished(const wertan::DbgpResult& result);

private:
    friend class DbgpConnection;
    DbgpJob(int transactionId, const QString& command, QObject* parent);
    void finish(const DbgpResult& result);

    int transactionId_;
    QString command_;
    QByteArray wire_;
    bool finished_ = false;
    DbgpResult result_;
};

// A command's argument value quoted for the wire when it holds spaces, quotes or backslashes.
QByteArray dbgpQuoted(const QString& value);
// The bytes of a command: name, "-i id", the arguments, "-- base64(data)" when data is given, NUL.
QByteArray dbgpCommandBytes(const QString& command, int transactionId, const QStringList& arguments,
                            const QByteArray& data);

class DbgpConnection : public QObject {
    Q_OBJECT
public:
    // Takes the connected socket over. Jobs still open when the connection is deleted are deleted
    // with it, unreported.
    explicit DbgpConnection(QTcpSocket* socket, QObject* parent = nullptr);
    ~DbgpConnection() override;

    // Sends a command (arguments as option/value pairs, e.g. {"-n", "$a"}; data base64-encoded
    // after "--"). The job belongs to the connection.
    DbgpJob* send(const QString& command, const QStringList& arguments = {}, const QByteArray& data = {});
    // Closes the connection; open jobs fail.
    void close();
    bool isOpen() const;
    bool hasInit() const { return hasInit_; }
    const DbgpInit& init() const { return init_; }
    int openJobs() const { return int(queue_.size()) + (current_ ? 1 : 0); }

signals:
    void initReceived(const wertan::DbgpInit& init);
    void streamReceived(const wertan::DbgpStream& stream);
    void notifyReceived(const wertan::DbgpNotify& notify);
    // The engine answered a command a second time, as it does with "stopping" when the page ends
    // after the command was answered.
    void lateResponse(const wertan::DbgpResponse& response);
    // The engine broke the protocol (Polish); the connection is closed right after.
    void protocolError(const QString& error);
    // The connection is closed; reason is the socket's (Polish), empty when closed by close().
    void closed(const QString& reason);

private:
    void onReadyRead();
    void onDisconnected();
    void handle(const QByteArray& packet);
    void handleResponse(const DbgpResponse& response);
    void sendNext();
    void failAll(const QString& reason);
    void fault(const QString& error);

    QPointer<QTcpSocket> socket_;
    DbgpPacketReader reader_;
    DbgpInit init_;
    bool hasInit_ = false;
    bool closing_ = false;
    bool closedReported_ = false;
    int nextTransaction_ = 1;
    int lastAnswered_ = -1;
    QQueue<DbgpJob*> queue_;
    DbgpJob* current_ = nullptr;
};

} // namespace wertan
