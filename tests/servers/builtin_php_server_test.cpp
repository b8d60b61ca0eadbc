#include "servers/builtin_php_server.h"
#include "servers/php_server_support.h"
#include "support/php_server_start.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace wertan;
using namespace wertan::test;

namespace {

class BuiltInServer : public ::testing::Test {
protected:
    TempDir dir;
    BuiltInServerConfig config;

    // The document root is only named here, not created, so the first start in a test has to
    // create it; the router script comes from the program's source tree, not from the temporary
    // folder.
    void SetUp() override {
        if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
        config.address = {QStringLiteral("localhost"), freePort()};
        config.documentRoot = dir.file(QStringLiteral("public_html"));
        config.routerScript =
            QString::fromUtf8(WERTAN_PROGRAM_SOURCE_DIR) + QStringLiteral("/config/httpserv/router.php");
    }
    // The path is appended right after the port, so it must begin with "/".
    QString url(const QString& path) const {
        return QStringLiteral("http://localhost:%1%2").arg(config.address.port).arg(path);
    }
    // Pages go under public_html, the folder SetUp named as the document root.
    void page(const QString& name, const QByteArray& text) {
        dir.write(QStringLiteral("public_html/") + name, text);
    }
};

// Starts the server and waits, with a deadline, for its answer by signal.
BuiltInPhpServer::StartResult startAndWait(BuiltInPhpServer& server, const BuiltInServerConfig& config,
                                           int readyTimeoutMs = 10000) {
    return startBuiltInServer(server, config, readyTimeoutMs);
}

} // namespace

// The cases show the rules: a missing port means 80, the scheme's letter case is ignored, an IPv6
// host loses its brackets, and only http with a host is taken; https, file, a bare host and an
// empty text fail with a message the test checks.
TEST(ServerAddress, TakenFromTheTestAddress) {
    const struct {
        const char* url;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"http://localhost:8000/index.php3", true, "localhost", 8000},
        {"http://localhost/index.php3", true, "localhost", 80},
        {"HTTP://127.0.0.1:9001/", true, "127.0.0.1", 9001},
        {"http://[::1]:8080/a.php", true, "::1", 8080},
        {"https://localhost:8443/", false, "", 0},
        {"file:///home/u/a.php", false, "", 0},
        {"localhost:8000", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        QString error;
        const auto address = serverAddressOf(QString::fromLatin1(c.url), &error);
        ASSERT_EQ(address.has_value(), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(address->host, QString::fromLatin1(c.host));
            EXPECT_EQ(address->port, c.port);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("Adres testowy"))) << error.toStdString();
        }
    }
    // Going the other way, the IPv6 host gets its brackets back inside the "-S" argument; the
    // whole list, order included, must match exactly, with the router script as the last argument.
    BuiltInServerConfig c;
    c.address = {QStringLiteral("::1"), 8080};
    c.documentRoot = QStringLiteral("/r");
    c.routerScript = QStringLiteral("/p/router.php");
    // PHP's errors shown in the page as HTML for the preview; Xdebug off unless the server is started
    // for a debug run.
    EXPECT_EQ(
        builtInServerArguments(c),
        (QStringList{QStringLiteral("-dxdebug.mode=off"), QStringLiteral("-d"),
                     QStringLiteral("display_errors=1"), QStringLiteral("-d"),
                     QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                     QStringLiteral("html_errors=1"), QStringLiteral("-S"), QStringLiteral("[::1]:8080"),
                     QStringLiteral("-t"), QStringLiteral("/r"), QStringLiteral("/p/router.php")}));
}

// The document root is created on the first start (a note, not an error); PHP pages of every
// extension run as PHP, other files are sent as they are, folders give their index page.
TEST_F(BuiltInServer, ServesTheDocumentRootThroughPhp) {
    // runningChanged is counted so the test can check that one start emits it exactly once.
    BuiltInPhpServer server;
    int running = 0;
    QObject::connect(&server, &BuiltInPhpServer::runningChanged, [&] { ++running; });
    // No document root existed before this start, so the start must create it and say so in the
    // note while the error stays empty.
    const auto result = startAndWait(server, config);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(result.note.contains(QStringLiteral("Utworzono główny katalog serwera")))
        << result.note.toStdString();
    EXPECT_TRUE(QDir(config.documentRoot).exists());
    EXPECT_TRUE(server.isRunning());
    ASSERT_EQ(running, 1);

    // Every PHP extension, the uppercase one too, must run as PHP, and PHP_SELF must keep the name
    // that was requested.
    for (const char* ext : {"php3", "php4", "php", "phtml", "inc", "PHP3"}) {
        const QString name = QStringLiteral("strona.") + QString::fromLatin1(ext);
        page(name, "<?php echo 'wynik ', 6 * 7, ' ', basename($_SERVER['PHP_SELF']); ?>");
        const HttpAnswer answer = httpGet(url(QStringLiteral("/") + name));
        EXPECT_EQ(answer.status, 200) << ext << answer.error.toStdString();
        EXPECT_EQ(answer.body, QByteArray("wynik 42 ") + name.toLatin1()) << ext;
    }
    // A .txt file comes back as its raw bytes, with the PHP code in it not run.
    page(QStringLiteral("plik.txt"), "<?php echo 1; ?>");
    EXPECT_EQ(httpGet(url(QStringLiteral("/plik.txt"))).body, QByteArray("<?php echo 1; ?>"));
    page(QStringLiteral("dzial/index.php3"), "<?php echo 'indeks ', $_SERVER['PHP_SELF']; ?>");
    // "/dzial/" runs the folder's index.php3, while "/dzial" without the slash gets a 301 instead
    // of the page.
    EXPECT_EQ(httpGet(url(QStringLiteral("/dzial/"))).body, QByteArray("indeks /dzial/index.php3"));
    const HttpAnswer folder = httpGet(url(QStringLiteral("/dzial")));
    EXPECT_EQ(folder.status, 301);
    EXPECT_EQ(httpGet(url(QStringLiteral("/brak.php3"))).status, 404);
    // Nothing outside the document root is reachable.
    dir.write(QStringLiteral("tajne.php3"), "<?php echo 'tajne'; ?>");
    EXPECT_NE(httpGet(url(QStringLiteral("/../tajne.php3"))).body, QByteArray("tajne"));
    EXPECT_NE(httpGet(url(QStringLiteral("/%2e%2e/tajne.php3"))).body, QByteArray("tajne"));

    // A page's variables and functions live in the global scope, as under a real server.
    page(QStringLiteral("zasieg.php3"), "<?php $a = 5; function f() { global $a; return $a; } echo f(), "
                                        "isset($wertan_router_target) ? 'x' : '';");
    EXPECT_EQ(httpGet(url(QStringLiteral("/zasieg.php3"))).body, QByteArray("5"));
}

// Stopping ends the process; so does destroying the server object.
TEST_F(BuiltInServer, StoppingLeavesNoProcess) {
    // Declared outside the block so the second process can still be checked after the server
    // object is destroyed.
    qint64 pid = 0;
    {
        BuiltInPhpServer server;
        ASSERT_TRUE(startAndWait(server, config).ok);
        pid = server.processId();
        ASSERT_TRUE(processExists(pid));
        server.stop();
        EXPECT_FALSE(server.isRunning());
        EXPECT_TRUE(waitFor([pid] { return !processExists(pid); }, 10000));
        // Stopping must free the port, or this second start on the same port would fail.
        ASSERT_TRUE(startAndWait(server, config).ok); // it can start again on the same port
        pid = server.processId();
    }
    // The second process was never stopped; the server's destructor at the end of the block must
    // have ended it.
    EXPECT_FALSE(processExists(pid));
    // Nothing listens on the port any more, so the request ends with an error instead of an
    // answer.
    EXPECT_NE(httpGet(url(QStringLiteral("/")), 3000).error, QString());
}

TEST_F(BuiltInServer, TakenPortIsReportedInPolish) {
    // Another listener holds the port on IPv4 loopback while the server is asked for the same port
    // on localhost.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(config.address.port)));
    BuiltInPhpServer server;
    const auto result = startAndWait(server, config);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(result.error.contains(
        QStringLiteral("port %1 na localhost jest już zajęty").arg(config.address.port)))
        << result.error.toStdString();
}

TEST_F(BuiltInServer, StartFailuresAreReportedInPolish) {
    // One server object goes through four failed starts, each with a single thing wrong in a copy
    // of the fixture's config; none of them may leave it running.
    BuiltInPhpServer server;
    {
        BuiltInServerConfig c = config;
        // A php program path that does not exist.
        c.phpProgram = dir.file(QStringLiteral("brak-php"));
        const auto r = startAndWait(server, c);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Zainstaluj PHP"))) << r.error.toStdString();
    }
    {
        BuiltInServerConfig c = config;
        dir.write(QStringLiteral("plik"), "x");
        // The document root points at a regular file, not a folder.
        c.documentRoot = dir.file(QStringLiteral("plik"));
        const auto r = startAndWait(server, c);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("nie jest katalogiem"))) << r.error.toStdString();
    }
    {
        BuiltInServerConfig c = config;
        c.routerScript = dir.file(QStringLiteral("brak.php"));
        const auto r = startAndWait(server, c);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("brak pliku"))) << r.error.toStdString();
    }
    {
        // PHP's own refusal to listen: an address this machine does not have.
        BuiltInServerConfig c = config;
        c.address.host = QStringLiteral("192.0.2.1");
        const auto r = startAndWait(server, c);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("nie może nasłuchiwać na 192.0.2.1")))
            << r.error.toStdString();
    }
    EXPECT_FALSE(server.isRunning());
}

TEST_F(BuiltInServer, UnreadableDocumentRootIsReported) {
    // Skipped under root, for whom the permission below would not block reading.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    QDir().mkpath(config.documentRoot);
    // Write permission alone: the folder exists but cannot be listed.
    QFile::setPermissions(config.documentRoot, QFileDevice::WriteOwner);
    BuiltInPhpServer server;
    const auto r = startAndWait(server, config);
    // The permissions are restored before the checks, so the folder is readable again whatever the
    // result.
    QFile::setPermissions(config.documentRoot,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("brak prawa odczytu"))) << r.error.toStdString();
}

// A server that dies on its own is noticed.
TEST_F(BuiltInServer, UnexpectedEndIsSignalled) {
    BuiltInPhpServer server;
    ASSERT_TRUE(startAndWait(server, config).ok);
    QStringList ended;
    QObject::connect(&server, &BuiltInPhpServer::stoppedUnexpectedly,
                     [&](const QString& why) { ended << why; });
    ::kill(pid_t(server.processId()), SIGKILL);
    // The php process is killed directly, not through stop(), so the server sees an end it did not
    // ask for; the signal comes through the event loop, which waitFor keeps running.
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(ended.first().contains(QStringLiteral("zakończył pracę")));
}

// A program killed outright (SIGKILL, no chance to clean up) leaves no built-in server behind.
TEST_F(BuiltInServer, KilledOwnerLeavesNoServer) {
    // The helper program starts a server for the given php, port, document root and router, and
    // prints the php process id as its first line of output.
    QProcess owner;
    owner.start(
        QStringLiteral(WERTAN_PHP_SERVER_OWNER),
        {QStringLiteral("php"), QString::number(freePort()), dir.file(QStringLiteral("public_html")),
         QString::fromUtf8(WERTAN_PROGRAM_SOURCE_DIR) + QStringLiteral("/config/httpserv/router.php")});
    ASSERT_TRUE(owner.waitForReadyRead(15000)) << owner.readAllStandardError().toStdString();
    const qint64 pid = owner.readLine().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(processExists(pid));
    ::kill(pid_t(owner.processId()), SIGKILL);
    // The owner was killed with SIGKILL just above, with no chance to clean up; only the php
    // process it started is left to check.
    owner.waitForFinished(5000);
    // Gone, or a zombie that no one has reaped yet (init in a container may not reap).
    auto ended = [pid] {
        // In /proc/PID/stat the state letter comes after the last ')' and one space, since the
        // command name in parentheses may itself hold ')'; a file that cannot be opened means the
        // process is gone.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
    };
    EXPECT_TRUE(waitFor(ended, 5000));
}

namespace {

// A stand-in for the PHP program: a shell script with the given body, made executable.
QString standInPhp(TempDir& dir, const QString& name, const QByteArray& body) {
    // Read, write and execute for the owner only, so the script can be run in php's place.
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(dir.file(name),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.file(name);
}

} // namespace

// A PHP that takes its time: the start returns at once, the event loop keeps running while PHP
// starts (here it waits for a file the test makes from a timer), and the answer comes by signal.
TEST_F(BuiltInServer, SlowStartLeavesTheEventLoopRunning) {
    const QString gate = dir.file(QStringLiteral("brama"));
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    BuiltInServerConfig c = config;
    c.phpProgram = standInPhp(dir, QStringLiteral("wolne-php"),
                              "while [ ! -e '" + gate.toUtf8() + "' ]; do sleep 0.05; done\nexec '" +
                                  php.toUtf8() + "' \"$@\"");
    BuiltInPhpServer server;
    std::optional<BuiltInPhpServer::StartResult> answer;
    QObject::connect(&server, &BuiltInPhpServer::started,
                     [&](const BuiltInPhpServer::StartResult& r) { answer = r; });
    // Records whether an answer had arrived by the third tick, just before the gate is made.
    bool answeredBeforeGate = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Events are handled while PHP has not yet started.
        if (++ticks == 3) {
            answeredBeforeGate = answer.has_value();
            dir.write(QStringLiteral("brama"), "");
        }
    });
    // The timer ticks every 20 ms; on the third tick, about 60 ms in, the gate file appears.
    timer.start(20);
    server.start(c);
    EXPECT_FALSE(answer) << "the answer comes from the event loop";
    EXPECT_TRUE(server.isStarting());
    EXPECT_FALSE(server.isRunning());
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }, 20000));
    EXPECT_GE(ticks, 3);
    // No answer came before the gate, so the result really waited for php, while the ticks show
    // events were handled meanwhile.
    EXPECT_FALSE(answeredBeforeGate);
    ASSERT_TRUE(answer->ok) << answer->error.toStdString();
    EXPECT_FALSE(server.isStarting());
    EXPECT_TRUE(server.isRunning());
    page(QStringLiteral("a.php"), "<?php echo 'gotowe';");
    EXPECT_EQ(httpGet(url(QStringLiteral("/a.php"))).body, QByteArray("gotowe"));
}

// A PHP that fails to start, or never says it listens, is reported in Polish by signal, quoting
// what it printed, and leaves no process behind.
TEST_F(BuiltInServer, FailedStartIsSignalledInPolish) {
    const struct {
        const char* name;
        QByteArray body;
        int readyTimeoutMs;
        const char* expected;
    } cases[] = {
        {"zle-php", "echo 'PHP Fatal error: brak rozszerzenia' >&2\nexit 255", 10000,
         "zakończył pracę zaraz po uruchomieniu (kod 255)"},
        {"nieme-php", "echo $$ > \"$0.pid\"\nexec sleep 60", 300, "nie zgłosił gotowości w ciągu 0.3 s"},
    };
    for (const auto& k : cases) {
        BuiltInServerConfig c = config;
        c.phpProgram = standInPhp(dir, QString::fromLatin1(k.name), k.body);
        BuiltInPhpServer server;
        const auto r = startAndWait(server, c, k.readyTimeoutMs);
        EXPECT_FALSE(r.ok) << k.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.expected))) << r.error.toStdString();
        EXPECT_FALSE(server.isRunning()) << k.name;
        EXPECT_FALSE(server.isStarting()) << k.name;
        if (QString::fromLatin1(k.name) == QLatin1String("zle-php")) {
            EXPECT_TRUE(r.error.contains(QStringLiteral("brak rozszerzenia"))) << r.error.toStdString();
        }
        QFile pidFile(c.phpProgram + QStringLiteral(".pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const qint64 pid = pidFile.readAll().trimmed().toLongLong();
            EXPECT_TRUE(waitFor([pid] { return !processExists(pid); }, 10000)) << k.name;
        }
    }
}
