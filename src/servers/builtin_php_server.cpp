/*
 * Runs PHP's built-in web server (php -S) as a child process and reports on it through signals.
 * start() records the config and, from the event loop, checks the document root and router script,
 * waits for a previous process still ending, probes the port and launches. finishStart settles a
 * start by emitting started once the output reports "... started", the process ends or fails to
 * launch, or readyDeadline_ fires. startId_ voids the pending steps of a start that start or stop
 * abandons; process_ is the current process and ending_ one being terminated. After a good start,
 * output goes out line by line through outputLine, and a kTailBytes tail feeds the
 * stoppedUnexpectedly message.
 */
#include "servers/builtin_php_server.h"

#include "platform/process_end.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace wertan {

namespace {

// Caps both the kept tail of the server's output and how long a line without a newline may grow
// before it is passed on.
constexpr qsizetype kTailBytes = 4096;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// For example, ::1 and 8000 give [::1]:8000; localhost and 8000 give localhost:8000.
QString hostAndPort(const ServerAddress& a) {
    // An IPv6 literal goes in brackets before the port.
    const QString host =
        a.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + a.host + QLatin1Char(']') : a.host;
    return host + QLatin1Char(':') + QString::number(a.port);
}

} // namespace

bool serverPortTaken(const ServerAddress& a) {
    QList<QHostAddress> addresses;
    QHostAddress literal;
    // A literal address is used as is; a name is resolved, blocking the caller, and an
    // unresolvable name gives no address, so the port counts as free.
    if (literal.setAddress(a.host))
        addresses << literal;
    else
        addresses = QHostInfo::fromName(a.host).addresses();
    for (const QHostAddress& address : addresses) {
        QTcpServer probe;
        // The port counts as taken only when binding fails because the address is in use; other
        // failures, such as missing rights, count as free, and each probe closes when it leaves
        // scope.
        if (!probe.listen(address, quint16(a.port)) &&
            probe.serverError() == QAbstractSocket::AddressInUseError)
            return true;
    }
    return false;
}

int nextFreePort(const ServerAddress& a) {
    // Tries at most the 100 ports after a.port, never past 65535: from 8000 it tries 8001-8100;
    // from 65535 it tries none and returns 0.
    for (int port = a.port + 1; port <= std::min(65535, a.port + 100); ++port)
        if (!serverPortTaken({a.host, port})) return port;
    return 0;
}

namespace {

QString portTakenMessage(const ServerAddress& a) {
    return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: port %1 na %2 jest już zajęty przez "
                          "inny program. Zamknij ten program albo podaj inny port w adresie testowym "
                          "(\"Przeglądaj jako plik...\") i uruchom serwer ponownie.")
        .arg(a.port)
        .arg(a.host);
}

} // namespace

std::optional<ServerAddress> serverAddressOf(const QString& testUrl, QString* error) {
    // Strict parsing; only http with a host is accepted, so https or a bare path gives the error.
    const QUrl url(testUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        if (error)
            *error =
                QStringLiteral("Adres testowy \"%1\" nie jest adresem http z nazwą komputera (na przykład "
                               "http://localhost:8000/index.php3), więc wbudowany serwer PHP nie wie, "
                               "gdzie ma nasłuchiwać.")
                    .arg(testUrl);
        return std::nullopt;
    }
    return ServerAddress{url.host(), url.port(80)};
}

QStringList builtInServerArguments(const BuiltInServerConfig& c) {
    // Xdebug's settings first (off outside a debug session, its debug settings for a debug run).
    // The preview is for the person writing the page: PHP's errors and warnings, every one, go into
    // the page as HTML naming their file and line (the preview makes those links to the editor).
    // Not quiet (-q): the requests it serves and the PHP warnings it logs go to the servers' log.
    QStringList arguments;
    // The caller's settings go as single "-dkey=value" arguments, the fixed ones as a separate
    // "-d" and value, then -S host:port, -t root and the router script last.
    for (const QString& setting : c.phpSettings)
        arguments << QStringLiteral("-d") + setting;
    arguments << QStringLiteral("-d") << QStringLiteral("display_errors=1") << QStringLiteral("-d")
              << QStringLiteral("error_reporting=E_ALL") << QStringLiteral("-d")
              << QStringLiteral("html_errors=1");
    return arguments << QStringLiteral("-S") << hostAndPort(c.address) << QStringLiteral("-t")
                     << c.documentRoot << c.routerScript;
}

BuiltInPhpServer::BuiltInPhpServer(QObject* parent) : QObject(parent) {
    // One shot: started in launch, stopped by finishStart and stop.
    readyDeadline_.setSingleShot(true);
    connect(&readyDeadline_, &QTimer::timeout, this, &BuiltInPhpServer::onStartTimeout);
}

BuiltInPhpServer::~BuiltInPhpServer() {
    // The object goes away with the program (or a test): the processes end now, a bounded wait
    // that runs after the event loop has finished.
    blockSignals(true);
    // With this object's signals blocked, ending the processes here reaches no listener.
    endProcessNow(std::exchange(process_, nullptr));
    endProcessNow(ending_.data());
}

bool BuiltInPhpServer::isRunning() const {
    // A process still starting up does not count as running.
    return !starting_ && process_ && process_->state() != QProcess::NotRunning;
}

qint64 BuiltInPhpServer::processId() const {
    return isRunning() ? process_->processId() : 0;
}

QString BuiltInPhpServer::checkBeforeStart(StartResult& result) const {
    const QString root = config_.documentRoot;
    if (root.trimmed().isEmpty())
        return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: nie podano głównego katalogu "
                              "serwera (Narzędzia > Opcje...).");
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists()) {
        // A missing root is created and a note goes back with the result; the readable and
        // enterable check applies only to a root that already existed.
        if (!QDir().mkpath(root))
            return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: nie udało się utworzyć "
                                  "głównego katalogu serwera %1.")
                .arg(native(root));
        result.note = QStringLiteral("Utworzono główny katalog serwera %1.").arg(native(root));
    } else if (!rootInfo.isDir()) {
        return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: główny katalog serwera %1 "
                              "nie jest katalogiem.")
            .arg(native(root));
    } else if (!rootInfo.isReadable() || !rootInfo.isExecutable()) {
        return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: brak prawa odczytu głównego "
                              "katalogu serwera %1.")
            .arg(native(root));
    }
    // The router script must be an existing file; an empty string means all checks passed.
    if (!QFileInfo(config_.routerScript).isFile())
        return QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: brak pliku %1, który "
                              "przekazuje strony do PHP.")
            .arg(native(config_.routerScript));
    return {};
}

void BuiltInPhpServer::start(const BuiltInServerConfig& config, int readyTimeoutMs) {
    // An earlier start still under way is abandoned; a running server is let go of.
    readyDeadline_.stop();
    const bool wasRunning = isRunning();
    starting_ = true;
    // Each start or stop bumps startId_, so a deferred step, or a wait for an old process, that
    // belongs to an abandoned start finds a different id and does nothing.
    const int id = ++startId_;
    if (process_) {
        // The old process's signals are cut before it is released, so its ending cannot settle
        // this start; runningChanged(false) goes out only if it had really been running.
        disconnect(process_, nullptr, this, nullptr);
        release(std::exchange(process_, nullptr));
        if (wasRunning) emit runningChanged(false);
    }
    config_ = config;
    pending_ = {};
    startOutput_.clear();
    partialLine_.clear();
    outputTail_.clear();
    // The timer is armed only in launch, so the checks and the wait for an old process do not
    // count against the ready timeout.
    readyDeadline_.setInterval(readyTimeoutMs);
    // The answer always comes from the event loop, never inside this call.
    QTimer::singleShot(0, this, [this, id] {
        if (id != startId_) return;
        const QString error = checkBeforeStart(pending_);
        // A failed check settles the start with no process; pending_ carries the note about a
        // created root.
        if (!error.isEmpty()) return finishStart({false, error, pending_.note, false}, false);
        if (!ending_) return launch();
        // The previous server holds the port until its process has ended.
        connect(ending_.data(), &QObject::destroyed, this, [this, id] {
            if (id == startId_) launch();
        });
    });
}

void BuiltInPhpServer::launch() {
    // Probing first gives a port-taken result with portTaken set before any process is spawned.
    if (serverPortTaken(config_.address))
        return finishStart({false, portTakenMessage(config_.address), pending_.note, true}, false);
    process_ = new QProcess(this);
    // Both output channels are read as one stream, so startup messages and errors all land in
    // startOutput_.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setProgram(config_.phpProgram);
    process_->setArguments(builtInServerArguments(config_));
    process_->setWorkingDirectory(config_.documentRoot);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PHP_CLI_SERVER_WORKERS")); // one process, ended as one
    process_->setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
    // The server ends with the program even when the program is killed.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // PHP reports "... Development Server (http://host:port) started" once it listens.
    connect(process_, &QProcess::readyRead, this, &BuiltInPhpServer::onStartOutput);
    connect(process_, &QProcess::errorOccurred, this, &BuiltInPhpServer::onStartFailed);
    // A process that ends during startup goes through the same handler, which then reports why.
    connect(process_, &QProcess::finished, this, &BuiltInPhpServer::onStartOutput);
    readyDeadline_.start();
    process_->start();
}

// The whole startup output is collected in startOutput_, so the ready text is found even when it
// is split across chunks; lines still go out as they come.
void BuiltInPhpServer::onStartOutput() {
    if (!process_ || !starting_) return;
    const QByteArray chunk = process_->readAll();
    startOutput_ += chunk;
    passLines(chunk, false);
    if (startOutput_.contains(") started")) {
        StartResult result;
        result.ok = true;
        result.note = pending_.note;
        return finishStart(result, true);
    }
    // While the process still runs, the start waits for more output or the deadline.
    if (process_->state() != QProcess::NotRunning) return;
    passLines({}, true);
    StartResult result{false, failureReason(startOutput_), pending_.note, false};
    // failureReason returns portTakenMessage for an "in use" reason, so comparing the texts sets
    // portTaken.
    result.portTaken = result.error == portTakenMessage(config_.address);
    finishStart(result, false);
}

void BuiltInPhpServer::onStartFailed(QProcess::ProcessError error) {
    // Only a failure to launch is handled here; other process errors reach onStartOutput through
    // finished.
    if (!process_ || !starting_ || error != QProcess::FailedToStart) return;
    finishStart({false,
                 QStringLiteral("Nie można uruchomić wbudowanego serwera PHP: program \"%1\" nie daje się "
                                "uruchomić (%2). Zainstaluj PHP (pakiet php-cli) albo podaj ścieżkę "
                                "programu PHP w oknie \"Konfiguracja serwerów HTTP i danych\".")
                     .arg(config_.phpProgram, process_->errorString()),
                 pending_.note, false},
                false);
}

void BuiltInPhpServer::onStartTimeout() {
    if (!starting_) return;
    // The timeout in seconds to one decimal: 5000 ms reads 5.0 s.
    finishStart({false,
                 QStringLiteral("Wbudowany serwer PHP nie zgłosił gotowości w ciągu %1 s.")
                     .arg(readyDeadline_.interval() / 1000.0, 0, 'f', 1),
                 pending_.note, false},
                false);
}

void BuiltInPhpServer::finishStart(StartResult result, bool keepProcess) {
    readyDeadline_.stop();
    starting_ = false;
    // All startup connections go; on success the running handlers below replace them.
    if (process_) disconnect(process_, nullptr, this, nullptr);
    if (!keepProcess) {
        if (process_) release(std::exchange(process_, nullptr));
        emit started(result);
        return;
    }
    // The running tail begins with the last kTailBytes of the startup output, so an early crash
    // message can still quote it.
    outputTail_ = startOutput_.right(kTailBytes);
    startOutput_.clear();
    connect(process_, &QProcess::readyRead, this, &BuiltInPhpServer::onOutput);
    connect(process_, &QProcess::finished, this, &BuiltInPhpServer::onFinished);
    // Listeners get the start's result before the change of state.
    emit started(result);
    emit runningChanged(true);
}

void BuiltInPhpServer::release(QProcess* process) {
    if (!process) return;
    // Every connection from the process to this object goes, so its ending is not reported as
    // unexpected.
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Reaped once it has ended; killed when it ignores the request to end.
    ending_ = process;
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The kill timer belongs to the process, so it is dropped if the process is deleted first.
    QTimer::singleShot(3000, process, [process] { process->kill(); });
    process->terminate();
}

QString BuiltInPhpServer::failureReason(const QByteArray& output) const {
    const QString text = QString::fromLocal8Bit(output).trimmed();
    // Matches text such as "Failed to listen on HOST:PORT (reason: ...)"; group 1 is the address,
    // group 2 the reason.
    static const QRegularExpression listen(
        QStringLiteral("Failed to listen on (\\S+) \\(reason: ([^)]*)\\)"));
    const QRegularExpressionMatch m = listen.match(text);
    if (m.hasMatch()) {
        const QString reason = m.captured(2);
        if (reason.contains(QLatin1String("in use"), Qt::CaseInsensitive))
            return portTakenMessage(config_.address);
        QString advice;
        if (config_.address.port < 1024)
            advice = QStringLiteral(
                " Porty poniżej 1024 może otwierać tylko administrator: podaj w adresie testowym "
                "port 1024 lub wyższy, na przykład http://localhost:8000/index.php3.");
        return QStringLiteral("Wbudowany serwer PHP nie może nasłuchiwać na %1 (%2).%3")
            .arg(m.captured(1), reason, advice);
    }
    // Any other early end reports the exit code (-1 with no process) and PHP's whole output.
    return QStringLiteral("Wbudowany serwer PHP zakończył pracę zaraz po uruchomieniu (kod %1).\n%2")
        .arg(process_ ? process_->exitCode() : -1)
        .arg(text);
}

void BuiltInPhpServer::passLines(const QByteArray& chunk, bool flush) {
    partialLine_ += chunk;
    qsizetype end;
    // Lines are split on '\n' and trimmed, so '\r' goes and blank lines are dropped: "a\nb" emits
    // a and keeps b, and a later "c\n" emits bc.
    while ((end = partialLine_.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(partialLine_.left(end)).trimmed();
        partialLine_.remove(0, end + 1);
        if (!line.isEmpty()) emit outputLine(line);
    }
    // A line never ended (or too long to wait for) is passed as it is.
    if (flush || partialLine_.size() > kTailBytes) {
        const QString rest = QString::fromLocal8Bit(partialLine_).trimmed();
        partialLine_.clear();
        if (!rest.isEmpty()) emit outputLine(rest);
    }
}

void BuiltInPhpServer::onOutput() {
    if (!process_) return;
    const QByteArray chunk = process_->readAll();
    passLines(chunk, false);
    outputTail_ += chunk;
    // Only the last kTailBytes are kept for the stop message.
    if (outputTail_.size() > kTailBytes) outputTail_ = outputTail_.right(kTailBytes);
}

void BuiltInPhpServer::onFinished() {
    if (!process_ || stopping_) return;
    // Output still buffered is drained first, so the lines and the tail are complete in the
    // message.
    onOutput();
    passLines({}, true);
    const QString reason = QStringLiteral("Wbudowany serwer PHP (%1) zakończył pracę (kod %2).\n%3")
                               .arg(hostAndPort(config_.address))
                               .arg(process_->exitCode())
                               .arg(QString::fromLocal8Bit(outputTail_).trimmed());
    process_->deleteLater();
    process_ = nullptr;
    emit runningChanged(false);
    emit stoppedUnexpectedly(reason);
}

void BuiltInPhpServer::stop() {
    readyDeadline_.stop();
    // Bumping startId_ cancels a deferred start or a wait for an old process; an abandoned start
    // emits no started.
    ++startId_;
    const bool wasRunning = isRunning();
    starting_ = false;
    startOutput_.clear();
    outputTail_.clear();
    release(std::exchange(process_, nullptr));
    if (wasRunning) emit runningChanged(false);
}

} // namespace wertan
