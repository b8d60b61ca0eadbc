#pragma once
// One local server run by control programs of its own (Apache, the database server, a custom
// one): its commands run in the background through the launcher, their output goes to the servers'
// log, and its state is taken from the truth: whether its port or socket answers after a start or
// stop, within a deadline. It knows whether the program started it.
#include "servers/port_owner.h"
#include "servers/server_commands.h"
#include "servers/server_outcome.h"
#include "servers/server_probe.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace wertan {

class Launcher;
class ProgramRun;
class ServerLog;

class ManagedServer : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int startSeconds = 30;
        int stopSeconds = 30;
        int pollMs = 250;
    };
    ManagedServer(QString name, Launcher& launcher, ServerLog& log, QObject* parent = nullptr);
    ~ManagedServer() override;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    void setEndpoint(const ServerEndpoint& endpoint) { endpoint_ = endpoint; }
    const ServerEndpoint& endpoint() const { return endpoint_; }
    void setTiming(const Timing& timing) { timing_ = timing; }
    // The names of the server's own processes ("apache2", "httpd"): another program found on its
    // port makes the state Foreign. None: whatever answers counts as the server.
    void setOwnPrograms(const QStringList& names) { ownPrograms_ = names; }
    // With the state Foreign: "port 80 zajmuje python3 (PID 1234)".
    const QString& foreignNote() const { return foreignNote_; }

    ServerState state() const { return state_; }
    // True while the server runs because this program started it.
    bool startedByUs() const { return startedByUs_; }
    bool busy() const { return state_ == ServerState::Starting || state_ == ServerState::Stopping; }
    // The last failure's message (Polish), empty after a success.
    const QString& lastMessage() const { return message_; }

    // Tries the endpoint and sets the state to running or stopped (not while a command runs).
    void refresh();
    // Runs the start or stop command. interactive says whether the user asked (the failure is
    // then shown in a box rather than only in the status bar and the log).
    void start(const ServerCommand& command, bool interactive = true);
    void stop(const ServerCommand& command, bool interactive = true);
    // The program ends: a control program still running (mysqld_safe watches its server) is left
    // running with the server.
    void release();

signals:
    void stateChanged(ServerState state);
    // A command failed, or told something the user should know; Polish, quoting the server's line.
    void failed(const QString& message, bool interactive);

private:
    void setState(ServerState state);
    void launch(const ServerCommand& command);
    void onFinished(bool started, int exitCode, const QString& error);
    void poll();
    void onProbe(bool answered);
    void fail(ServerFailure failure, const QString& line, ServerState state);
    void finishWith(ServerState state, bool ours);
    ServerFailureDetails details() const;
    // The program on the server's port when it is none of the server's own; nothing when the port
    // is free, the program is ours or it cannot be seen.
    std::optional<PortOwner> foreignOwner() const;
    // The port answers, but another program holds it: the state says so (and a start fails).
    bool takeForeign(bool starting);
    // A failure the server wrote to its own log since the start (mariadbd tells a taken port
    // there, not on its control program's output); its error lines go to the servers' log.
    ServerDiagnosis serverLogFailure();

    QString name_;
    Launcher& launcher_;
    ServerLog& log_;
    ServerEndpoint endpoint_;
    Timing timing_;
    ServerState state_ = ServerState::Stopped;
    bool startedByUs_ = false;
    bool interactive_ = false;
    bool answeredBefore_ = false; // the endpoint answered before the start
    bool programEnded_ = false;
    int exitCode_ = 0;
    int probeGeneration_ = 0;
    QString program_;
    QString reason_; // why the program could not be started
    QStringList lines_;
    QString serverLog_;          // the server's own log file, when known
    qint64 serverLogOffset_ = 0; // where this start's lines begin in it
    QString message_;
    QStringList ownPrograms_;
    QString foreignNote_;
    QPointer<ProgramRun> run_;
    QTimer pollTimer_;
    QTimer deadline_;
};

} // namespace wertan
