#pragma once
// PHP's built-in web server, started and stopped by the program itself: it serves the document
// root at the host and port of the test address, with a router script that runs .php3, .php4,
// .php, .phtml and .inc pages as PHP. The program owns the process and ends it when it stops or
// goes away, so no server is left behind.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace wertan {

// Where the server listens: the host and port of an http address (port 80 when it names none).
struct ServerAddress {
    QString host;
    int port = 80;
    bool operator==(const ServerAddress&) const = default;
};
// The address the server takes from the test address; nothing, with a Polish reason, when the test
// address is not an http address with a host.
std::optional<ServerAddress> serverAddressOf(const QString& testUrl, QString* error);

// True when some program already listens on the port at one of the host's addresses.
bool serverPortTaken(const ServerAddress& address);
// The first port after the address's own, up to 100 further, that nothing listens on; 0 if none.
int nextFreePort(const ServerAddress& address);

struct BuiltInServerConfig {
    QString phpProgram = QStringLiteral("php");
    ServerAddress address;
    QString documentRoot;
    QString routerScript;
    // PHP settings for this server only, passed as "-d" options. By default Xdebug is off: a
    // server for previewing must not wait for a debugger nor run several times slower.
    QStringList phpSettings{QStringLiteral("xdebug.mode=off")};
};

// The arguments the PHP program gets: its settings, serve at host:port, the document root, the
// router.
QStringList builtInServerArguments(const BuiltInServerConfig& config);

class BuiltInPhpServer : public QObject {
    Q_OBJECT
public:
    explicit BuiltInPhpServer(QObject* parent = nullptr);
    ~BuiltInPhpServer() override;

    struct StartResult {
        bool ok = false;
        QString error; // Polish, when the server could not start
        QString note;  // Polish, e.g. that the document root was created
        bool portTaken = false;
    };
    // Begins starting the server and returns at once; started() tells, later and never during the
    // call, whether it listens (PHP printed that it started) or why not (at most readyTimeoutMs).
    // A missing document root is created first. A running server is ended first, and the new one
    // starts once the old process has gone (it holds the port until then). A start still under
    // way is abandoned: only the last start reports.
    void start(const BuiltInServerConfig& config, int readyTimeoutMs = 10000);
    // Asks the server's process to end and returns at once: it is terminated, and killed when it
    // has not ended within a few seconds. isRunning() is false from now on.
    void stop();
    bool isRunning() const;
    // A start has begun and not yet reported.
    bool isStarting() const { return starting_; }
    // The configuration it was started with.
    const BuiltInServerConfig& config() const { return config_; }
    // The process id while it runs, else 0.
    qint64 processId() const;

signals:
    // The answer to start(): ok once the server listens, else a Polish reason.
    void started(const wertan::BuiltInPhpServer::StartResult& result);
    void runningChanged(bool running);
    // The server ended without being asked to; the reason in Polish, with the server's last words.
    void stoppedUnexpectedly(const QString& reason);
    // A line the server printed: a request it served, a PHP warning, why it could not listen.
    void outputLine(const QString& line);

private:
    // The checks before a start; a Polish reason when one fails (the note may be set meanwhile).
    QString checkBeforeStart(StartResult& result) const;
    // Runs PHP once the previous process has ended.
    void launch();
    void onStartOutput();
    void onStartFailed(QProcess::ProcessError error);
    void onStartTimeout();
    // Ends the start: the process is dropped unless it listens, and started() is emitted.
    void finishStart(StartResult result, bool keepProcess);
    // Lets go of the process: terminated now, killed after a grace period, deleted when it ends.
    void release(QProcess* process);
    void onOutput();
    void onFinished();
    QString failureReason(const QByteArray& output) const;
    // Passes on each whole line of the output; flush also passes an unfinished last line.
    void passLines(const QByteArray& chunk, bool flush);

    QProcess* process_ = nullptr;
    QPointer<QProcess> ending_; // the previous server, until it has gone
    QTimer readyDeadline_;
    StartResult pending_;
    QByteArray startOutput_;
    bool starting_ = false;
    int startId_ = 0; // tells an abandoned start's late answers from the current one's
    BuiltInServerConfig config_;
    QByteArray outputTail_;
    QByteArray partialLine_;
    bool stopping_ = false;
};

} // namespace wertan
