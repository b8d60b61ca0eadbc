#pragma once
// The local servers for the whole run: their settings, read from and written to the two settings
// files, the start and stop commands, the automatic start with the program and the stop at its
// end. Apache, the database server and custom servers are separate programs whose control
// programs run in the background (their output goes to the servers' log) and whose state is
// checked at their port or socket; the built-in PHP server is a process the program owns.
#include "servers/builtin_php_server.h"
#include "servers/managed_server.h"
#include "servers/server_commands.h"
#include "servers/server_log.h"
#include "servers/server_settings.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <functional>

namespace wertan {

class Launcher;
class Prompts;

class ServerControl : public QObject {
    Q_OBJECT
public:
    struct Environment {
        Launcher& launcher;
        Prompts& prompts;
        QString httpFile;     // config\httpserv\path.dat
        QString dataFile;     // config\dataserv\path.dat
        QString routerScript; // the built-in server's router
        std::function<QString()> documentRoot;
        std::function<QString()> testUrl;
        // Moves the test address (the built-in server went to another port); may be empty.
        std::function<void(const QString&)> setTestUrl;
        // Where the program keeps the configuration of the Apache it runs on a port other than 80.
        QString apacheFolder;
    };
    explicit ServerControl(Environment environment, QObject* parent = nullptr);
    ~ServerControl() override;

    HttpServerSettings& http() { return http_; }
    DataServerSettings& data() { return data_; }
    const HttpServerSettings& http() const { return http_; }
    const DataServerSettings& data() const { return data_; }
    ServerMenuState menuState() const { return serverMenuState(http_, data_); }

    // Reads the database file, then the HTTP file. The first error is reported and ends the
    // reading; false then (the menu is not adjusted and nothing starts automatically).
    bool readSettings();
    // Writes both files in the shapes of the current types; false after reporting an error.
    bool writeSettings();
    // The settings changed: names and the places where the servers are checked follow them, and
    // the servers are checked again.
    void applySettings();
    // Checks whether the HTTP and database servers answer.
    void refreshStates();
    // Starts Apache and the database server when their automatic start is on (whatever the types).
    // A failure goes to the status bar and the log, not into a box.
    void autostart();
    // Starts the built-in PHP server when its automatic start is on; a taken port moves it to the
    // next free one. Run once the document root is known.
    void autostartPhpServer();
    // The program ends: the servers this program started are stopped (asking first for those
    // without automatic start); servers started elsewhere are left alone; the built-in PHP server ends.
    void stopAtExit();

    void startApache();
    void stopApache();
    void startCustomHttp();
    void stopCustomHttp();
    void startMysql();
    void stopMysql();
    void startCustomData();
    void stopCustomData();
    // Begins starting (or restarting) the built-in server at the test address over the document
    // root and returns at once; phpServerStartFinished() tells how it ended, after telling why it
    // could not start (in a box when interactive, else in the status bar).
    void startPhpServer(bool interactive = true);
    void stopPhpServer();
    // A running built-in server follows the document root and the test address: it is started
    // again when either has changed since it started. True when it already follows them (nothing
    // to wait for); false when a restart has begun.
    bool followSettings();
    // A start of the built-in server is under way.
    bool phpServerStarting() const { return phpServer_.isStarting(); }

    // The HTTP server of the current type: Apache or the custom one.
    ManagedServer& httpServer() { return httpServer_; }
    ManagedServer& dataServer() { return dataServer_; }
    // The lamps: the HTTP server of the current type (the built-in one included) and the database.
    ServerState httpState() const;
    ServerState dataState() const { return dataServer_.state(); }
    QString httpName() const;
    QString dataName() const { return dataServer_.name(); }
    // "Apache: działa (localhost:80)" and the like.
    QString httpStateLine() const;
    QString dataStateLine() const;

    bool apacheStarted() const { return http_.type == HttpServerType::Apache && httpServer_.startedByUs(); }
    bool mysqlStarted() const { return data_.type == DataServerType::MySql && dataServer_.startedByUs(); }
    BuiltInPhpServer& phpServer() { return phpServer_; }
    ServerLog& log() { return log_; }
    // The built-in server's state in a line for the tool window.
    QString phpServerState() const;

    static QString apacheName() { return QStringLiteral("Apache"); }
    static QString mysqlName() { return QStringLiteral("MySQL/MariaDB"); }

signals:
    // A server's state changed.
    void stateChanged();
    // A note for the status bar (a server failed at start, the document root was created).
    void note(const QString& text);
    // A start of the built-in server has ended: it runs, or the reason was told.
    void phpServerStartFinished(bool ok);

private:
    void report(const QString& message, bool interactive);
    void updateHttpEndpoint();
    bool mayStop(ManagedServer& server);
    void stopServer(ManagedServer& server, const ServerCommand& command);
    // Apache's start or stop: with the program's own configuration when the test address's port is
    // not 80 (written anew before a start), else with the system's.
    ServerCommand apacheCommand(bool start);
    // The built-in server's answer to a start: a taken port may move it to the next free one.
    void onPhpStarted(BuiltInPhpServer::StartResult result);
    bool movePhpServer(const BuiltInPhpServer::StartResult& result);
    void failPhpStart(const QString& error, bool interactive);
    // The database server's own configuration read in the background.
    void queryDataEndpoint();

    Environment env_;
    HttpServerSettings http_;
    DataServerSettings data_;
    ServerLog log_;
    ManagedServer httpServer_;
    ManagedServer dataServer_;
    BuiltInPhpServer phpServer_;
    bool phpFailed_ = false;
    struct PhpStart {
        bool interactive = true;
        bool moved = false; // already moved to a free port once
        QString testUrl;
        BuiltInServerConfig config;
        QString movedNote;
    } phpStart_;
    QPointer<QProcess> endpointQuery_; // the database's configuration being read
};

} // namespace wertan
