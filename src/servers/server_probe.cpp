/*
 * Finds where a server listens and tests whether it answers, without blocking.
 * queryDatabaseEndpoint runs my_print_defaults in the background and passes its option lines to
 * databaseEndpointFrom, which lays the socket, port, host and log file over built-in defaults.
 * probeServer creates a self-deleting Probe. The Probe tries the Unix socket, falls back to the
 * TCP port, and reports once, at the first answer, error or deadline.
 */
#include "servers/server_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace wertan {

// A host containing a colon is bracketed so the port stays apart: host ::1 with port 3306 gives
// "[::1]:3306". A zero port leaves only the socket path.
QString ServerEndpoint::describe() const {
    QStringList parts;
    if (!socketPath.isEmpty()) parts << QDir::toNativeSeparators(socketPath);
    if (port > 0)
        parts << (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
                     QLatin1Char(':') + QString::number(port);
    return parts.join(QStringLiteral(", "));
}

// Each matching option simply assigns, so a later one overrides an earlier one. With no options,
// the defaults come back with no log file.
ServerEndpoint databaseEndpointFrom(const QStringList& options) {
    ServerEndpoint e{QStringLiteral("localhost"), 3306, QStringLiteral("/run/mysqld/mysqld.sock"), QString()};
    QString dataFolder = QStringLiteral("/var/lib/mysql");
    for (const QString& o : options) {
        if (o.startsWith(QLatin1String("--datadir="))) dataFolder = o.mid(10).trimmed();
        if (o.startsWith(QLatin1String("--log-error="))) e.logFile = o.mid(12).trimmed();
        if (o.startsWith(QLatin1String("--log_error="))) e.logFile = o.mid(12).trimmed();
        if (o.startsWith(QLatin1String("--socket="))) e.socketPath = o.mid(9).trimmed();
        if (o.startsWith(QLatin1String("--port="))) e.port = o.mid(7).trimmed().toInt();
        if (o.startsWith(QLatin1String("--bind-address="))) {
            const QString host = o.mid(15).trimmed();
            // Wildcard bind addresses leave localhost as the host to connect to.
            if (host != QLatin1String("0.0.0.0") && host != QLatin1String("::") && host != QLatin1String("*"))
                e.host = host;
        }
        // Port 0 turns off the TCP try, leaving the socket path as the only thing to check.
        if (o == QLatin1String("--skip-networking")) e.port = 0;
    }
    // Resolved after the loop, so the order of --datadir and --log-error does not matter:
    // --datadir=/srv/db with --log-error=err.log gives /srv/db/err.log.
    if (!e.logFile.isEmpty() && QDir::isRelativePath(e.logFile))
        e.logFile = QDir(dataFolder).filePath(e.logFile);
    return e;
}

QProcess* queryDatabaseEndpoint(const QString& folder, QObject* context,
                                std::function<void(const ServerEndpoint&)> done, int timeoutMs) {
    // A quick query of the server's own configuration files; the usual places when it cannot run
    // or does not answer in time.
    auto* query = new QProcess(context);
    // The callback is shared by the lambdas and cleared on its first use, so the finished, error
    // and timeout paths deliver at most one answer.
    auto answer = std::make_shared<std::function<void(const ServerEndpoint&)>>(std::move(done));
    const auto finish = [query, answer](const QStringList& options) {
        if (!*answer) return;
        const auto callback = std::exchange(*answer, nullptr);
        // The old connections are dropped so the kill's later signals only delete the process.
        query->disconnect();
        if (query->state() != QProcess::NotRunning) {
            QObject::connect(query, &QProcess::finished, query, &QObject::deleteLater);
            query->kill();
        } else {
            query->deleteLater();
        }
        callback(databaseEndpointFrom(options));
    };
    // The answers go to the context: none comes once it is going away.
    QObject::connect(query, &QProcess::finished, context, [query, finish](int, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit
                   ? QString::fromLocal8Bit(query->readAllStandardOutput()).split(QLatin1Char('\n'))
                   : QStringList());
    });
    QObject::connect(
        query, &QProcess::errorOccurred, context,
        [finish](QProcess::ProcessError error) {
            // Queued, so a start failure reported inside start() still answers after the call
            // returns. Other errors are left to finished or the deadline.
            if (error == QProcess::FailedToStart) finish({});
        },
        Qt::QueuedConnection);
    // Parented to the query, so the timer dies with it. If it fires after an answer, finish
    // ignores it.
    QTimer::singleShot(timeoutMs, query, [finish] { finish({}); });
    query->setProgram(QDir(folder).filePath(QStringLiteral("my_print_defaults")));
    query->setArguments({QStringLiteral("mysqld"), QStringLiteral("mariadb"), QStringLiteral("server"),
                         QStringLiteral("client-server")});
    query->start();
    return query;
}

namespace {

// One try: the socket first, then the port.
class Probe : public QObject {
public:
    // Both steps run from timers, so done is never called inside the constructor. One deadline
    // covers the socket and the port together.
    Probe(const ServerEndpoint& e, QObject* context, std::function<void(bool)> done, int timeoutMs)
        : QObject(context), endpoint_(e), done_(std::move(done)) {
        QTimer::singleShot(timeoutMs, this, [this] { finish(false); });
        QTimer::singleShot(0, this, [this] { trySocket(); });
    }

private:
    void trySocket() {
        if (endpoint_.socketPath.isEmpty() || !QFileInfo::exists(endpoint_.socketPath)) return tryPort();
        auto* socket = new QLocalSocket(this);
        connect(socket, &QLocalSocket::connected, this, [this] { finish(true); });
        // A socket file that exists but refuses the connection falls back to the port.
        connect(socket, &QLocalSocket::errorOccurred, this, [this] { tryPort(); });
        socket->connectToServer(endpoint_.socketPath);
    }
    void tryPort() {
        // triedPort_ makes any second call do nothing, so at most one TCP connection is tried.
        if (triedPort_) return;
        triedPort_ = true;
        if (endpoint_.port <= 0) return finish(false);
        auto* socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, [this] { finish(true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        socket->connectToHost(endpoint_.host, quint16(endpoint_.port));
    }
    // The first of answer, error or deadline wins. done is moved out and deletion deferred, so the
    // probe stays valid while the callback runs.
    void finish(bool answered) {
        if (finished_) return;
        finished_ = true;
        auto done = std::move(done_);
        deleteLater();
        done(answered);
    }

    ServerEndpoint endpoint_;
    std::function<void(bool)> done_;
    bool triedPort_ = false;
    bool finished_ = false;
};

} // namespace

// The probe is a child of the context, so it is destroyed with the context and never answers after
// that.
void probeServer(const ServerEndpoint& endpoint, QObject* context, std::function<void(bool)> done,
                 int timeoutMs) {
    new Probe(endpoint, context, std::move(done), timeoutMs);
}

} // namespace wertan
