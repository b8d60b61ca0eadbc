/*
 * Prepares a debug run as a chain of asynchronous steps: prepare() starts an XdebugCheck, or only
 * queues the next step once Xdebug is known; afterCheck() makes an idle session listen;
 * startServer() reuses or starts the private server; its started signal emits ready() with the
 * page address. preparing_ guards the chain, so after stopServer() or fail() later callbacks do
 * nothing.
 */
#include "debugger/debug_launcher.h"

#include "debugger/debug_launch.h"
#include "debugger/debug_session.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTimer>

namespace wertan {

namespace {
// A loopback port nothing listens on at the moment.
int freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose; 0 is returned when listening fails.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}
} // namespace

DebugLauncher::DebugLauncher(DebugSession& session, QObject* parent) : QObject(parent), session_(session) {
    connect(&server_, &BuiltInPhpServer::started, this, [this](const BuiltInPhpServer::StartResult& r) {
        if (!preparing_) return;
        if (!r.ok) {
            fail(QStringLiteral(
                     "Nie można debugować: nie udało się uruchomić serwera PHP dla debugowania.\n%1")
                     .arg(r.error));
            return;
        }
        preparing_ = false;
        emit ready(pageAddress(request_.pagePath, request_.servedFolder, server_.config().address.port));
    });
}

DebugLauncher::~DebugLauncher() = default;

QUrl DebugLauncher::pageAddress(const QString& pagePath, const QString& servedFolder, int port) {
    const QString relative = QDir(servedFolder).relativeFilePath(QFileInfo(pagePath).absoluteFilePath());
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QLatin1Char('/') + QDir::fromNativeSeparators(relative));
    return withDebugTrigger(url);
}

void DebugLauncher::prepare(const Request& request) {
    if (preparing_) return;
    preparing_ = true;
    request_ = request;
    if (xdebugKnown_) {
        // Even with no check needed, the next step is queued, so ready() or failed() never arrives
        // inside prepare().
        QTimer::singleShot(0, this, [this] {
            if (preparing_) afterCheck();
        });
        return;
    }
    check_ = new XdebugCheck(this);
    connect(check_, &XdebugCheck::finished, this, [this](bool installed, const QString& message) {
        check_->deleteLater();
        if (!preparing_) return; // given up meanwhile
        if (!installed) {
            fail(message);
            return;
        }
        // Only a positive result is remembered, so later runs skip the check; after a negative one
        // the next prepare() checks again.
        xdebugKnown_ = true;
        afterCheck();
    });
    check_->start(request.phpProgram);
}

void DebugLauncher::afterCheck() {
    if (session_.state() == DebugSession::State::Off) {
        QString error;
        if (!session_.listen(preferredPort_, &error)) {
            // When the preferred port is taken, any free port (0) is tried once; with
            // preferredPort_ already 0 nothing else is tried.
            if (preferredPort_ == 0 || !session_.listen(0, &error)) {
                fail(error);
                return;
            }
            emit note(
                QStringLiteral("Port %1 jest zajęty przez inny program; debuger czeka na Xdebug na porcie "
                               "%2.")
                    .arg(preferredPort_)
                    .arg(session_.port()));
        }
    }
    startServer();
}

void DebugLauncher::startServer() {
    const BuiltInServerConfig& running = server_.config();
    // Reused only if it serves the same folder with the same PHP program and was started for the
    // port the session listens on now; otherwise a new server is started.
    if (server_.isRunning() && running.documentRoot == request_.servedFolder &&
        running.phpProgram == request_.phpProgram && serverClientPort_ == session_.port()) {
        preparing_ = false;
        emit ready(pageAddress(request_.pagePath, request_.servedFolder, running.address.port));
        return;
    }
    const int port = freeLoopbackPort();
    if (port == 0) {
        fail(QStringLiteral("Nie można debugować: nie ma wolnego portu na 127.0.0.1 dla serwera PHP."));
        return;
    }
    BuiltInServerConfig preview;
    preview.phpProgram = request_.phpProgram;
    preview.address = {QStringLiteral("127.0.0.1"), port};
    preview.documentRoot = request_.servedFolder;
    preview.routerScript = request_.routerScript;
    serverClientPort_ = session_.port();
    server_.start(debugServerConfig(preview, serverClientPort_));
}

void DebugLauncher::stopServer() {
    preparing_ = false;
    // preparing_ is cleared first, so a started signal from a start already under way emits
    // nothing.
    server_.stop();
}

void DebugLauncher::fail(const QString& message) {
    preparing_ = false;
    emit failed(message);
}

} // namespace wertan
