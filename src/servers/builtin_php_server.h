#pragma once
// PHP's built-in web server, started and stopped by the program itself: it serves the document
// root at the host and port of the test address, with a router script that runs .php3, .php4,
// .php, .phtml and .inc pages as PHP. The program owns the process and ends it when it stops or
// goes away, so no server is left behind.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QProcess;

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
    // Starts the server and waits until it listens or fails (at most readyTimeoutMs). A missing
    // document root is created first. A running server is stopped first.
    StartResult start(const BuiltInServerConfig& config, int readyTimeoutMs = 10000);
    // Ends the server's process (and waits for it).
    void stop();
    bool isRunning() const;
    // The configuration it was started with.
    const BuiltInServerConfig& config() const { return config_; }
    // The process id while it runs, else 0.
    qint64 processId() const;

signals:
    void runningChanged(bool running);
    // The server ended without being asked to; the reason in Polish, with the server's last words.
    void stoppedUnexpectedly(const QString& reason);
    // A line the server printed: a request it served, a PHP warning, why it could not listen.
    void outputLine(const QString& line);

private:
    void onOutput();
    void onFinished();
    QString failureReason(const QByteArray& output) const;
    // Passes on each whole line of the output; flush also passes an unfinished last line.
    void passLines(const QByteArray& chunk, bool flush);

    QProcess* process_ = nullptr;
    BuiltInServerConfig config_;
    QByteArray outputTail_;
    QByteArray partialLine_;
    bool stopping_ = false;
};

} // namespace wertan
