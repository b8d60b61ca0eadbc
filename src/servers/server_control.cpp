/*
 * Drives the local servers for the rest of the program: one ManagedServer for the HTTP side, one
 * for the data side and a BuiltInPhpServer. All three write to one shared log and report through
 * stateChanged and note. After settings are read or written, applySettings renames the managed
 * servers, resets their endpoints and queries the database's address again. Start and stop
 * commands are built from the current settings at each call, with the test address fetched anew
 * from the environment. The built-in server starts asynchronously: startPhpServer records the
 * attempt in phpStart_, and onPhpStarted finishes it, moving to a free port at most once per
 * attempt, and emits phpServerStartFinished.
 */
#include "servers/server_control.h"

#include "platform/launcher.h"
#include "platform/process_end.h"
#include "platform/prompts.h"
#include "text/win1250.h"

#include <QDir>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace wertan {

namespace {
// The label on every log line of the built-in server and on the start of its state line.
const QString kPhpServerName = QStringLiteral("Serwer PHP");
}

ServerControl::ServerControl(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), httpServer_(apacheName(), env_.launcher, log_),
      dataServer_(mysqlName(), env_.launcher, log_) {
    connect(&phpServer_, &BuiltInPhpServer::runningChanged, this, &ServerControl::stateChanged);
    connect(&phpServer_, &BuiltInPhpServer::started, this, &ServerControl::onPhpStarted);
    connect(&phpServer_, &BuiltInPhpServer::outputLine, this,
            [this](const QString& line) { log_.add(kPhpServerName, line); });
    // An unexpected end sets phpFailed_, so httpState reports Failed. The reason is logged and
    // shown as an interactive error.
    connect(&phpServer_, &BuiltInPhpServer::stoppedUnexpectedly, this, [this](const QString& reason) {
        phpFailed_ = true;
        log_.add(kPhpServerName, reason);
        emit stateChanged();
        report(reason, true);
    });
    // Both managed servers report state changes and failures the same way. Whether a failure is
    // interactive is decided by the server that sends it.
    for (ManagedServer* server : {&httpServer_, &dataServer_}) {
        connect(server, &ManagedServer::stateChanged, this, &ServerControl::stateChanged);
        connect(server, &ManagedServer::failed, this, &ServerControl::report);
    }
    // Runs once here so names, endpoints and the database query match the settings members before
    // any readSettings.
    applySettings();
}

ServerControl::~ServerControl() {
    // The program's end: the query of the database's configuration ends now; the built-in server
    // ends with its object (a bounded wait, after the event loop has finished).
    killProcessNow(endpointQuery_.data());
    // The built-in server ends with this object, and its handlers capture this. Blocking its
    // signals keeps that ending from calling back into an object being destroyed.
    phpServer_.blockSignals(true);
}

// Interactive reports open an error prompt with the whole message. Other reports emit only the
// first line as a note, so "a\nb" emits "a".
void ServerControl::report(const QString& message, bool interactive) {
    if (interactive)
        env_.prompts.error(message);
    else
        emit note(message.section(QLatin1Char('\n'), 0, 0));
}

// The data file is read first, and && skips the HTTP file when that fails, so error holds the
// first failure. applySettings runs whether or not reading succeeded.
bool ServerControl::readSettings() {
    QString error;
    const bool ok = readDataServerFile(env_.dataFile, &data_, &error) &&
                    readHttpServerFile(env_.httpFile, &http_, &error);
    if (!ok) env_.prompts.error(error);
    applySettings();
    return ok;
}

bool ServerControl::writeSettings() {
    QString error;
    // applySettings runs only after both files were written; a failure shows the first error and
    // changes nothing else.
    if (!writeDataServerFile(env_.dataFile, data_, &error) ||
        !writeHttpServerFile(env_.httpFile, http_, &error)) {
        env_.prompts.error(error);
        return false;
    }
    applySettings();
    return true;
}

void ServerControl::applySettings() {
    // Only the Custom type gets the generic name. The built-in PHP type keeps apacheName() here,
    // but httpName uses the PHP label for it.
    httpServer_.setName(http_.type == HttpServerType::Custom ? QStringLiteral("serwer HTTP") : apacheName());
    // Apache's processes by the names Debian and other systems give them; any other program on its
    // port is not Apache.
    httpServer_.setOwnPrograms(http_.type == HttpServerType::Apache
                                   ? QStringList{QStringLiteral("apache2"), QStringLiteral("httpd")}
                                   : QStringList());
    dataServer_.setName(data_.type == DataServerType::Custom ? QStringLiteral("serwer danych") : mysqlName());
    updateHttpEndpoint();
    queryDataEndpoint();
    emit stateChanged();
}

void ServerControl::queryDataEndpoint() {
    // The usual places at once; the server's own configuration when its query answers.
    const QString folder = fromWin1250(data_.mysqlFolder);
    // A query still reading an earlier folder is superseded.
    killProcessNow(endpointQuery_.data());
    // An invalid endpoint is replaced at once with databaseEndpointFrom({}), so the server has an
    // address to probe before the query answers. A valid endpoint from an earlier answer stays.
    if (!dataServer_.endpoint().isValid()) dataServer_.setEndpoint(databaseEndpointFrom({}));
    endpointQuery_ = queryDatabaseEndpoint(folder, this, [this](const ServerEndpoint& endpoint) {
        // An unchanged answer does nothing. A new one is set, the state is probed against it and
        // listeners are told.
        if (endpoint == dataServer_.endpoint()) return;
        dataServer_.setEndpoint(endpoint);
        dataServer_.refresh();
        emit stateChanged();
    });
}

void ServerControl::updateHttpEndpoint() {
    // Apache and a custom server answer at the test address's host and port.
    ServerEndpoint web;
    // When testUrl is unset or its address does not parse, a default ServerEndpoint replaces any
    // earlier one.
    if (const auto address = serverAddressOf(env_.testUrl ? env_.testUrl() : QString(), nullptr))
        web = {address->host, address->port, QString(), QString()};
    httpServer_.setEndpoint(web);
}

void ServerControl::refreshStates() {
    // The endpoint is updated first so a changed test address is the one probed. The built-in
    // server's state comes from phpServer_, so httpServer_ is not probed for that type.
    updateHttpEndpoint();
    if (http_.type != HttpServerType::BuiltInPhp) httpServer_.refresh();
    dataServer_.refresh();
}

void ServerControl::autostart() {
    updateHttpEndpoint();
    // The HTTP side starts through apacheCommand when apacheAutostart is set; the built-in PHP
    // server is started separately by autostartPhpServer.
    if (http_.apacheAutostart) httpServer_.start(apacheCommand(true), false);
    if (data_.mysqlAutostart) dataServer_.start(mysqlStartCommand(data_), false);
}

void ServerControl::autostartPhpServer() {
    // A server already running is left as it is, and failures are reported without a prompt.
    if (http_.phpAutostart && !phpServer_.isRunning()) startPhpServer(false);
}

void ServerControl::stopAtExit() {
    // Our own servers stop; the question covers those the settings no longer start by themselves.
    struct Ours {
        ManagedServer* server;
        ServerCommand command;
        bool autostart;
    };
    std::vector<Ours> ours;
    // Only a server its ManagedServer started and that is Running now qualifies. Those with
    // autostart on are stopped without a question, and the others only after one Yes covering all
    // of them.
    if (httpServer_.startedByUs() && httpServer_.state() == ServerState::Running &&
        http_.type != HttpServerType::BuiltInPhp)
        ours.push_back(
            {&httpServer_,
             http_.type == HttpServerType::Apache ? apacheCommand(false) : customStopCommand(http_.custom),
             http_.type == HttpServerType::Apache && http_.apacheAutostart});
    if (dataServer_.startedByUs() && dataServer_.state() == ServerState::Running)
        ours.push_back(
            {&dataServer_,
             data_.type == DataServerType::MySql ? mysqlStopCommand(data_) : customStopCommand(data_.custom),
             data_.type == DataServerType::MySql && data_.mysqlAutostart});
    QStringList asked;
    for (const Ours& o : ours)
        if (!o.autostart) asked << o.server->name();
    bool stopAsked = false;
    // One name gets the singular wording and more get the plural. Apache with autostart and a
    // custom data server without it make a question naming only the data server.
    if (!asked.isEmpty())
        stopAsked =
            env_.prompts.confirm(
                QStringLiteral("Wertan PHP uruchomił %1: %2. Zatrzymać %3 przed zakończeniem programu?")
                    .arg(asked.size() == 1 ? QStringLiteral("serwer") : QStringLiteral("serwery"),
                         asked.join(QStringLiteral(", ")),
                         asked.size() == 1 ? QStringLiteral("go") : QStringLiteral("je")),
                Buttons::YesNo) == Answer::Yes;
    for (const Ours& o : ours) {
        // Each stop command is logged and then launched without waiting for it to finish.
        if (!o.autostart && !stopAsked) continue;
        // Detached: the stop goes on after this program has ended.
        QString error;
        log_.add(o.server->name(), QStringLiteral("$ %1 %2 (przy zakończeniu programu)")
                                       .arg(QDir::toNativeSeparators(o.command.program),
                                            o.command.arguments.join(QLatin1Char(' '))));
        env_.launcher.startProgram(o.command.program, o.command.arguments, QString(), &error);
    }
    // Both managed servers are released and the built-in server is stopped whatever the answer
    // was.
    httpServer_.release();
    dataServer_.release();
    stopPhpServer();
}

bool ServerControl::mayStop(ManagedServer& server) {
    // No question is asked for a server that is not Running or that we started; only a running
    // server started by someone else needs a Yes.
    if (server.state() != ServerState::Running || server.startedByUs()) return true;
    return env_.prompts.confirm(
               QStringLiteral("Serwer %1 (%2) nie został uruchomiony przez Wertana PHP: może "
                              "z niego korzystać ktoś inny. Zatrzymać go mimo to?")
                   .arg(server.name(), server.endpoint().describe()),
               Buttons::YesNo) == Answer::Yes;
}

void ServerControl::stopServer(ManagedServer& server, const ServerCommand& command) {
    if (mayStop(server)) server.stop(command);
}

ServerCommand ServerControl::apacheCommand(bool start) {
    const auto address = serverAddressOf(env_.testUrl ? env_.testUrl() : QString(), nullptr);
    if (!address || !apacheUsesOwnConfiguration(address->port) || env_.apacheFolder.isEmpty())
        return start ? apacheStartCommand(http_) : apacheStopCommand(http_);
    ApacheSite site;
    site.host = address->host;
    site.port = address->port;
    site.documentRoot = env_.documentRoot ? env_.documentRoot() : QString();
    site.folder = env_.apacheFolder;
#ifdef Q_OS_UNIX
    // An effective user id of 0 means root. On other systems asRoot stays false.
    site.asRoot = ::geteuid() == 0;
#endif
    const QString file = apacheConfigurationFile(site.folder);
    // The stop names the same file without rewriting it.
    if (!start) return apacheStopCommand(http_, file);
    QString error;
    // A configuration that cannot be written is logged, and Apache starts with its system
    // configuration instead.
    if (!writeApacheConfiguration(site, &error)) {
        log_.add(apacheName(), error);
        return apacheStartCommand(http_);
    }
    log_.add(apacheName(),
             QStringLiteral("Konfiguracja programu: port %1, katalog %2 (%3).")
                 .arg(address->port)
                 .arg(QDir::toNativeSeparators(site.documentRoot), QDir::toNativeSeparators(file)));
    return apacheStartCommand(http_, file);
}

void ServerControl::startApache() {
    updateHttpEndpoint();
    httpServer_.start(apacheCommand(true));
}

void ServerControl::stopApache() {
    updateHttpEndpoint();
    stopServer(httpServer_, apacheCommand(false));
}

void ServerControl::startCustomHttp() {
    updateHttpEndpoint();
    httpServer_.start(customStartCommand(http_.custom));
}

void ServerControl::stopCustomHttp() {
    updateHttpEndpoint();
    stopServer(httpServer_, customStopCommand(http_.custom));
}

void ServerControl::startMysql() {
    dataServer_.start(mysqlStartCommand(data_));
}

void ServerControl::stopMysql() {
    stopServer(dataServer_, mysqlStopCommand(data_));
}

void ServerControl::startCustomData() {
    dataServer_.start(customStartCommand(data_.custom));
}

void ServerControl::stopCustomData() {
    stopServer(dataServer_, customStopCommand(data_.custom));
}

void ServerControl::startPhpServer(bool interactive) {
    QString error;
    const QString testUrl = env_.testUrl ? env_.testUrl() : QString();
    const auto address = serverAddressOf(testUrl, &error);
    // A test address that does not parse stops any running built-in server. The failure is
    // reported through singleShot(0), after this call returns, like the answer to any other start.
    if (!address) {
        // Told from the event loop, as every answer to a start is.
        phpServer_.stop();
        QTimer::singleShot(0, this, [this, error, interactive] {
            failPhpStart(QStringLiteral("Nie można uruchomić wbudowanego serwera PHP.\n") + error,
                         interactive);
        });
        return;
    }
    BuiltInServerConfig config;
    config.phpProgram = fromWin1250(http_.phpProgram).trimmed();
    // A blank PHP program setting falls back on the bare name "php".
    if (config.phpProgram.isEmpty()) config.phpProgram = QStringLiteral("php");
    config.address = *address;
    config.documentRoot = env_.documentRoot ? env_.documentRoot() : QString();
    config.routerScript = env_.routerScript;
    // Each attempt starts with moved cleared and no note, so one move is allowed per attempt.
    phpStart_ = {interactive, false, testUrl, config, QString()};
    log_.add(kPhpServerName, QStringLiteral("$ %1 %2").arg(
                                 config.phpProgram, builtInServerArguments(config).join(QLatin1Char(' '))));
    phpServer_.start(config);
    emit stateChanged();
}

void ServerControl::failPhpStart(const QString& error, bool interactive) {
    phpFailed_ = true;
    log_.add(kPhpServerName, error);
    report(error, interactive);
    emit stateChanged();
    emit phpServerStartFinished(false);
}

bool ServerControl::movePhpServer(const BuiltInPhpServer::StartResult& result) {
    // Another program holds the port: the next free one is offered (taken without a question
    // while the program starts), and the test address follows it.
    const ServerAddress& address = phpStart_.config.address;
    // A port above 0 counts as free. A non-interactive start takes it without asking, and an
    // interactive one asks with the start's error.
    const int port = nextFreePort(address);
    const bool take =
        port > 0 &&
        (!phpStart_.interactive ||
         env_.prompts.confirm(result.error + QStringLiteral("\n\nUruchomić serwer na wolnym porcie %1 "
                                                            "i przenieść tam adres testowy?")
                                                 .arg(port),
                              Buttons::YesNo) == Answer::Yes);
    if (!take) return false;
    log_.add(kPhpServerName, result.error);
    QUrl url(phpStart_.testUrl.trimmed());
    url.setPort(port);
    env_.setTestUrl(url.toString());
    phpStart_.movedNote = QStringLiteral("Port %1 jest zajęty; wbudowany serwer PHP działa na porcie %2 "
                                         "(adres testowy: %3).")
                              .arg(address.port)
                              .arg(port)
                              .arg(url.toString());
    phpStart_.moved = true;
    phpStart_.config.address.port = port;
    phpServer_.start(phpStart_.config);
    return true;
}

void ServerControl::onPhpStarted(BuiltInPhpServer::StartResult result) {
    // A move is tried only when the port was taken, no move was made in this attempt and the
    // environment can change the test address. Without a free port a non-interactive start goes on
    // to failPhpStart.
    if (!result.ok && result.portTaken && !phpStart_.moved && env_.setTestUrl) {
        if (movePhpServer(result)) return;
        // The declined question already showed the error, so no second prompt follows.
        if (phpStart_.interactive) {
            // The user declined the move: the reason was in the question already.
            phpFailed_ = true;
            log_.add(kPhpServerName, result.error);
            emit stateChanged();
            emit phpServerStartFinished(false);
            return;
        }
    }
    bool interactive = phpStart_.interactive;
    // After a move the note is added after any note of the server's own, with a space between
    // them.
    if (result.ok && !phpStart_.movedNote.isEmpty()) {
        result.note = result.note.isEmpty() ? phpStart_.movedNote
                                            : result.note + QLatin1Char(' ') + phpStart_.movedNote;
        interactive = false;
    }
    if (!result.note.isEmpty()) {
        log_.add(kPhpServerName, result.note);
        emit note(result.note);
    }
    // failPhpStart sets the failed flag, logs, reports and emits phpServerStartFinished(false).
    if (!result.ok) return failPhpStart(result.error, interactive);
    phpFailed_ = false;
    log_.add(kPhpServerName, QStringLiteral("Serwer odpowiada (%1).").arg(phpServerState()));
    emit stateChanged();
    emit phpServerStartFinished(true);
}

// Returns true when nothing has to change: the server is not running, or the address and cleaned
// document root match its configuration, so "/srv/site/" equals "/srv/site". Otherwise it restarts
// the server and returns false.
bool ServerControl::followSettings() {
    if (!phpServer_.isRunning()) return true;
    const BuiltInServerConfig& running = phpServer_.config();
    const auto address = serverAddressOf(env_.testUrl ? env_.testUrl() : QString(), nullptr);
    const QString root = env_.documentRoot ? env_.documentRoot() : QString();
    if (address && *address == running.address &&
        QDir::cleanPath(root) == QDir::cleanPath(running.documentRoot))
        return true;
    startPhpServer();
    return false;
}

void ServerControl::stopPhpServer() {
    if (phpServer_.isRunning()) log_.add(kPhpServerName, QStringLiteral("Zatrzymano serwer."));
    // The failed flag is cleared, so a server stopped on purpose reads Stopped and not Failed.
    phpFailed_ = false;
    phpServer_.stop();
}

ServerState ServerControl::httpState() const {
    // For the built-in server the starting check comes before the running check, and the failed
    // flag decides between Failed and Stopped.
    if (http_.type != HttpServerType::BuiltInPhp) return httpServer_.state();
    if (phpServer_.isStarting()) return ServerState::Starting;
    if (phpServer_.isRunning()) return ServerState::Running;
    return phpFailed_ ? ServerState::Failed : ServerState::Stopped;
}

QString ServerControl::httpName() const {
    return http_.type == HttpServerType::BuiltInPhp ? kPhpServerName : httpServer_.name();
}

QString ServerControl::httpStateLine() const {
    if (http_.type == HttpServerType::BuiltInPhp) return phpServerState();
    // A Foreign state shows the managed server's foreignNote in place of the state name.
    if (httpState() == ServerState::Foreign)
        return httpName() + QStringLiteral(": ") + httpServer_.foreignNote();
    QString line = httpName() + QStringLiteral(": ") + serverStateName(httpState());
    if (httpServer_.endpoint().isValid())
        line += QStringLiteral(" (%1)").arg(httpServer_.endpoint().describe());
    return line;
}

QString ServerControl::dataStateLine() const {
    QString line = dataName() + QStringLiteral(": ") + serverStateName(dataState());
    if (dataServer_.endpoint().isValid())
        line += QStringLiteral(" (%1)").arg(dataServer_.endpoint().describe());
    return line;
}

QString ServerControl::phpServerState() const {
    const BuiltInServerConfig& c = phpServer_.config();
    if (phpServer_.isStarting())
        return QStringLiteral("Serwer PHP: ") + serverStateName(ServerState::Starting);
    if (!phpServer_.isRunning())
        return QStringLiteral("Serwer PHP: ") +
               serverStateName(phpFailed_ ? ServerState::Failed : ServerState::Stopped);
    return QStringLiteral("Serwer PHP: http://%1:%2/ (%3)")
        .arg(c.address.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + c.address.host + QLatin1Char(']')
                                                       : c.address.host)
        .arg(c.address.port)
        .arg(QDir::toNativeSeparators(c.documentRoot));
}

} // namespace wertan
