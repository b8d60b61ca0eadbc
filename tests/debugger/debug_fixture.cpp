/*
 * Runs debugger tests against a real PHP built-in server with Xdebug. waitUntil spins the event
 * loop until a condition holds or a deadline passes. SetUp skips without php and Xdebug, writes a
 * two-file web root, starts a listening DebugSession and records its signals in stops, ends,
 * errors and lost. It then starts a server set to connect back to the session's port. Tests call
 * request to load index.php with the debug trigger cookie, follow the session with waitForBreak
 * and waitForEnd, and run DBGp jobs through await, locals and value.
 */
#include "debug_fixture.h"

#include "debugger/debug_launch.h"
#include "support/php_server_start.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <optional>

namespace wertan::test {

// The condition is tested before the deadline, so a condition that already holds returns true at
// once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // wakes the event loop now and then so the deadline is seen
    wake.start(50);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Port 0 lets the system pick a free port; the probe releases it on return so the server can take
// it.
quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool xdebugInstalled() {
    if (QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty()) return false;
    QProcess php;
    // xdebug.mode=off keeps the module listing itself from starting a debug session, and the wait
    // is capped at 20 seconds.
    php.start(QStringLiteral("php"), {QStringLiteral("-dxdebug.mode=off"), QStringLiteral("-m")});
    return php.waitForFinished(20000) && phpModulesListXdebug(php.readAll());
}

namespace {

// The script calls twice from a loop (a stop inside lib.inc), throws when the query has throw, and
// builds a long string and a 100000-element array.
const QByteArray kIndex = "<?php\n"
                          "require __DIR__ . '/lib.inc';\n"
                          "$list = ['a' => 1, 'b' => 'dwa', 'c' => [3, 4]];\n"
                          "$sum = 0;\n"
                          "for ($i = 0; $i < 5; $i++) {\n"
                          "    $sum += twice($i);\n"
                          "}\n"
                          "echo \"sum=$sum\\n\";\n"
                          "if (isset($_GET['throw'])) {\n"
                          "    throw new RuntimeException('bum');\n"
                          "}\n"
                          "$long = str_repeat('żółw', 3000);\n"
                          "$big = range(1, 100000);\n"
                          "echo \"end\\n\";\n";

const QByteArray kLib = "<?php\n"
                        "function twice($n) {\n"
                        "    $r = $n * 2;\n"
                        "    return $r;\n"
                        "}\n";

} // namespace

void DebugFixture::SetUp() {
    if (!xdebugInstalled()) GTEST_SKIP() << "php with Xdebug is not installed";
    dir.write(QStringLiteral("www/index.php"), kIndex);
    dir.write(QStringLiteral("www/lib.inc"), kLib);
    QString error;
    // Listening comes first because the server's configuration needs session.port(); port 0 lets
    // the session pick one.
    ASSERT_TRUE(session.listen(0, &error)) << error.toStdString();
    session.setBreakpoints(&breakpoints);
    QObject::connect(&session, &DebugSession::breakAt,
                     [this](const QString& path, int line, const QString& why) {
                         stops.append({path, line, why});
                     });
    QObject::connect(&session, &DebugSession::pageEnded, [this](bool reached) { ends.append(reached); });
    QObject::connect(&session, &DebugSession::errorOccurred, [this](const QString& e) { errors.append(e); });
    QObject::connect(&session, &DebugSession::connectionLost, [this](const QString& e) { lost.append(e); });

    BuiltInServerConfig preview;
    preview.address = {QStringLiteral("127.0.0.1"), freeLoopbackPort()};
    preview.documentRoot = dir.file(QStringLiteral("www"));
    preview.routerScript = QStringLiteral(WERTAN_ROUTER_SCRIPT);
    const auto started = wertan::test::startBuiltInServer(server, debugServerConfig(preview, session.port()));
    ASSERT_TRUE(started.ok) << started.error.toStdString();
}

void DebugFixture::TearDown() {
    if (reply) reply->abort();
    session.close();
    server.stop();
}

QString DebugFixture::indexPath() const {
    return dir.file(QStringLiteral("www/index.php"));
}

QString DebugFixture::libPath() const {
    return dir.file(QStringLiteral("www/lib.inc"));
}

// replied and body are reset before the request, so waitForEnd sees only this reply. The handler
// keeps the reply pointer it was connected for and schedules its deletion after reading the body.
void DebugFixture::request(const QString& query) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/index.php").arg(server.config().address.port));
    if (!query.isEmpty()) url.setQuery(query);
    QNetworkRequest r(url);
    r.setRawHeader("Cookie", debugTriggerCookieHeader());
    r.setTransferTimeout(60000);
    replied = false;
    body.clear();
    reply = network.get(r);
    QObject::connect(reply, &QNetworkReply::finished, [this, r = reply.data()] {
        body = r->readAll();
        replied = true;
        r->deleteLater();
    });
}

// Returns true only for a new stop. ends and errors are never cleared, so once a page has ended or
// an error arrived, later calls return false at once unless a stop has also been added.
bool DebugFixture::waitForBreak(BreakStop* stop) {
    const qsizetype before = stops.size();
    if (!waitUntil([&] { return stops.size() > before || !ends.isEmpty() || !errors.isEmpty(); }))
        return false;
    if (stops.size() == before) return false;
    if (stop) *stop = stops.last();
    return true;
}

// Needs both the session's page-ended signal and the finished HTTP reply.
bool DebugFixture::waitForEnd() {
    return waitUntil([&] { return !ends.isEmpty() && replied; });
}

DbgpResult DebugFixture::await(DbgpJob* job) {
    // Shared with the callback, which may outlive this call when the deadline passes.
    auto result = std::make_shared<std::optional<DbgpResult>>();
    const std::string command = job->command().toStdString();
    job->then(&session, [result](const DbgpResult& r) { *result = r; });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << command;
    // On timeout the test has already failed, and a default DbgpResult is returned.
    return result->value_or(DbgpResult{});
}

QList<DbgpProperty> DebugFixture::locals() {
    const DbgpResult r = await(session.context(0));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.response.properties;
}

QByteArray DebugFixture::value(const QString& expression) {
    const DbgpResult r = await(session.eval(expression));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.response.properties.isEmpty() ? QByteArray("<none>") : r.response.properties.first().value;
}

} // namespace wertan::test
