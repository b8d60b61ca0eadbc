#pragma once
// A debugging session above the DBGp connection: it listens on 127.0.0.1 for the engine, and for
// each page run that connects it sets the features, sends the breakpoints and runs to the first
// stop. At a stop the caller steps, runs on, stops, and reads the stack, the variables (by pages
// of children) and evaluated expressions, each as a job. The state is announced by signals. Page
// runs that connect while one is being debugged wait their turn (the built-in server runs one
// page at a time anyway). Nothing waits: every answer comes by signal or job.
#include "debugger/dbgp_connection.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>

class QTcpServer;
class QTcpSocket;

namespace wertan {

class BreakpointModel;

class DebugSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Off,       // not listening
        Listening, // waiting for a page run to connect
        Starting,  // an engine connected: features and breakpoints are being sent
        Running,   // the page runs
        Break,     // stopped at a line
        Stopping,  // asked to stop, or the page ended: waiting for the engine to close
    };
    Q_ENUM(State)

    explicit DebugSession(QObject* parent = nullptr);
    ~DebugSession() override;

    // Listens on 127.0.0.1 at port (0: a free port). False with a Polish reason when it cannot,
    // e.g. when the port is taken.
    bool listen(quint16 port, QString* error);
    // Stops listening; an engine connected is let go (its page runs on without stopping).
    void close();
    quint16 port() const;
    State state() const { return state_; }
    bool isAtBreak() const { return state_ == State::Break; }

    // The breakpoints sent at each start and kept in step with the engine at each stop.
    void setBreakpoints(BreakpointModel* model);
    // Children per page of an array or object, and bytes of a string, fetched at first.
    void setPageSize(int children) { pageSize_ = std::max(1, children); }
    int pageSize() const { return pageSize_; }
    void setMaxData(int bytes) { maxData_ = std::max(1, bytes); }

    // Going on from a stop; false (with errorOccurred) when not stopped.
    bool run();
    bool stepInto();
    bool stepOver();
    bool stepOut();
    // Runs to a line, through a breakpoint that goes after one hit.
    bool runToLine(const QString& path, int line);
    // Ends the page: at a stop the engine ends it; while it runs, the engine is let go.
    void stop();

    // Reading at a stop; outside one the job fails with a Polish reason.
    DbgpJob* stack();
    DbgpJob* contextNames(int depth = 0);
    DbgpJob* context(int contextId = 0, int depth = 0);
    // A variable with one page of its children (page 0 is the first).
    DbgpJob* property(const QString& fullName, int page = 0, int depth = 0, int contextId = 0);
    // A variable's whole value, a long string not cut.
    DbgpJob* propertyWhole(const QString& fullName, int depth = 0, int contextId = 0);
    // Evaluates a PHP expression (watches, the evaluation line) in the current scope.
    DbgpJob* eval(const QString& expression);

    // The stack at the last stop.
    const QList<DbgpStackFrame>& stackFrames() const { return frames_; }
    // The greeting of the engine connected, if any.
    const DbgpInit* engine() const;

signals:
    void stateChanged(wertan::DebugSession::State state);
    // A page run connected (its greeting).
    void started(const wertan::DbgpInit& init);
    void running();
    // Stopped at a line; reason is empty for a breakpoint or a step, else the exception or error
    // in Polish with the engine's words.
    void breakAt(const QString& path, int line, const QString& reason);
    // The page run is over; reachedBreak tells whether it stopped anywhere.
    void pageEnded(bool reachedBreak);
    // The engine went away unasked (Polish).
    void connectionLost(const QString& message);
    // A fault: a broken packet, a breakpoint the engine refused, a command out of turn (Polish).
    void errorOccurred(const QString& message);
    // What the page printed, when the engine copies it.
    void output(const QByteArray& bytes);

private:
    void onNewConnection();
    void attach(QTcpSocket* socket);
    void onInit(const DbgpInit& init);
    void onClosed(const QString& reason);
    void setState(State state);
    bool continueWith(const QString& command, const QStringList& arguments = {});
    void onContinued(const DbgpResult& result);
    void enterBreak(const DbgpResponse& response);
    void syncBreakpoints();
    DbgpJob* inspect(const QString& command, const QStringList& arguments, const QByteArray& data = {});
    DbgpJob* failedJob(const QString& command, const QString& reason);
    void finishConnection();

    QTcpServer* server_ = nullptr;
    QPointer<BreakpointModel> breakpoints_;
    QPointer<DbgpConnection> connection_;
    QQueue<QPointer<QTcpSocket>> waiting_;
    QHash<QString, QString> sentBreakpoints_; // key -> engine's id
    QList<DbgpStackFrame> frames_;
    State state_ = State::Off;
    int pageSize_ = 100;
    int maxData_ = 4096;
    bool reachedBreak_ = false;
    bool ending_ = false; // the end of the connection is expected
    bool lostReported_ = false;
};

} // namespace wertan
