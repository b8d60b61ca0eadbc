// A server run by control programs of its own: the real launcher runs them in the background, the
// lamp follows what the port says, and each failure is told in Polish with the server's own line.
// Stand-in scripts show the shapes the real programs cannot be made to show here; a real Apache
// of the test's own shows the real ones.
#include "platform/qt/qt_launcher.h"
#include "servers/managed_server.h"
#include "servers/server_fixtures.h"
#include "servers/server_log.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <optional>

using namespace wertan;
using namespace wertan::test;

namespace {

class ManagedServerTest : public ::testing::Test {
protected:
    TempDir dir;
    QtLauncher launcher;
    ServerLog log;
    int port = freePort();
    ManagedServer server{QStringLiteral("Apache"), launcher, log};
    QStringList failures;
    std::vector<ServerState> states;

    void SetUp() override {
        server.setEndpoint({QStringLiteral("127.0.0.1"), port, QString(), QString()});
        server.setTiming({3, 3, 50});
        QObject::connect(&server, &ManagedServer::failed, [this](const QString& m, bool) { failures << m; });
        QObject::connect(&server, &ManagedServer::stateChanged,
                         [this](ServerState s) { states.push_back(s); });
    }
    // Waits until no command is under way.
    bool settle() {
        return waitFor([this] { return !server.busy(); }, 70000);
    }
    ServerCommand script(const QString& name, const QString& body) {
        return {writeScript(dir, name, body), {}};
    }
    QString logText() const { return log.text(); }
};

} // namespace

// Stand-ins: what a control program prints and how it exits, with what the port says, and the
// state and message that follow.
TEST_F(ManagedServerTest, FailureShapesOfAStart) {
    struct Case {
        const char* name;
        const char* body;
        bool someoneListens; // a server started outside the program holds the port
        ServerState state;
        const char* words;
        const char* quoted;
    };
    const Case cases[] = {
        {"port-taken",
         "echo \"(98)Address already in use: AH00072: make_sock: could not bind to address 127.0.0.1:80\" "
         ">&2\nexit 1",
         true, ServerState::Failed, "jest już zajęty", "(98)Address already in use"},
        {"no-permission",
         "echo '(13)Permission denied: AH00072: make_sock: could not bind to address [::]:80' >&2\nexit 1",
         false, ServerState::Failed, "poniżej 1024", "(13)Permission denied"},
        {"already-running", "echo 'httpd (pid 4242) already running'\nexit 0", true, ServerState::Running,
         "już działa", "httpd (pid 4242) already running"},
        {"mysqld-exists", "echo 'A mysqld process already exists'\nexit 1", true, ServerState::Running,
         "już działa", "A mysqld process already exists"},
        // Exit code 0 proves nothing: the port decides.
        {"silent", "echo 'mysqld from pid file /tmp/x.pid ended'\nexit 0", false, ServerState::Failed,
         "nie odpowiada (127.0.0.1:", "mysqld from pid file /tmp/x.pid ended"},
        {"error-code", "echo 'Syntax error on line 3'\nexit 2", false, ServerState::Failed, "kodem błędu 2",
         "Syntax error on line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        QTcpServer outside;
        if (c.someoneListens) {
            ASSERT_TRUE(outside.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(port)));
        }
        server.start(script(QString::fromLatin1(c.name), QString::fromUtf8(c.body)));
        EXPECT_EQ(server.state(), ServerState::Starting);
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.state(), c.state);
        EXPECT_FALSE(server.startedByUs());
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QString::fromUtf8(c.words))) << failures[0].toStdString();
        EXPECT_TRUE(failures[0].contains(QStringLiteral("\u201E") + QString::fromUtf8(c.quoted)))
            << failures[0].toStdString();
        EXPECT_TRUE(logText().contains(QString::fromUtf8(c.quoted)));
        outside.close();
        server.refresh();
        waitFor([&] { return server.state() != ServerState::Running; }, 3000);
    }
}

// A start that answers is ours; a stop whose port goes quiet ends it; the log keeps the command,
// the lines and the exit code.
TEST_F(ManagedServerTest, StartAndStopFollowThePort) {
    auto listener = std::make_unique<QTcpServer>();
    const ServerCommand start = script(QStringLiteral("start"), QStringLiteral("echo 'Starting server'"));
    server.start(start);
    // The program has ended with 0, but nothing listens yet: still starting.
    ASSERT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("kodem 0")); }));
    EXPECT_EQ(server.state(), ServerState::Starting);
    ASSERT_TRUE(listener->listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(port)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Running);
    EXPECT_TRUE(server.startedByUs());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("Apache: $ ") + start.program));
    EXPECT_TRUE(logText().contains(QStringLiteral("Apache: Starting server")));

    server.stop(script(QStringLiteral("stop"), QStringLiteral("exit 0")));
    ASSERT_TRUE(waitFor([&] { return logText().count(QStringLiteral("kodem 0")) == 2; }));
    EXPECT_EQ(server.state(), ServerState::Stopping); // still answering
    listener.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped);
    EXPECT_FALSE(server.startedByUs());
    EXPECT_EQ(states, (std::vector<ServerState>{ServerState::Starting, ServerState::Running,
                                                ServerState::Stopping, ServerState::Stopped}));
}

TEST_F(ManagedServerTest, FailureShapesOfAStop) {
    QTcpServer outside;
    ASSERT_TRUE(outside.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(port)));
    server.refresh();
    ASSERT_TRUE(waitFor([&] { return server.state() == ServerState::Running; }));
    // A stop that does not take: the server keeps answering past the deadline.
    server.stop(script(QStringLiteral("noop"), QStringLiteral("echo 'sending signal'")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Running);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("nadal odpowiada"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("\u201Esending signal"))) << failures[0].toStdString();
    outside.close();
    // Not running: the stop program says so.
    server.stop(
        script(QStringLiteral("not-running"), QStringLiteral("echo 'httpd (no pid file) not running'")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].contains(QStringLiteral("nie działał"))) << failures[1].toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("\u201Ehttpd (no pid file) not running\u201D")));
}

// mariadbd writes a taken port to its own error log, and mysqld_safe still ends with 0: the log
// the endpoint names, or the one the control program says it logs to, tells the failure. Lines an
// earlier run left in the log are not this start's.
TEST_F(ManagedServerTest, PortTakenFromTheServersOwnLog) {
    const QString bind = QStringLiteral(
        "2026-12-13  9:08:33 0 [ERROR] Can't start server: Bind on TCP/IP port. Got error: 98: Address "
        "already in use");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "log named by the configuration" : "log named by mysqld_safe");
        failures.clear();
        const QString errorLog = dir.write(named ? QStringLiteral("named.err") : QStringLiteral("said.err"),
                                           (bind + QStringLiteral("\n")).toUtf8()); // an earlier run's
        server.setEndpoint({QStringLiteral("127.0.0.1"), port, QString(), named ? errorLog : QString()});
        QTcpServer outside; // the server started elsewhere holds the port
        ASSERT_TRUE(outside.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(port)));
        server.start(script(QStringLiteral("safe"),
                            QStringLiteral("echo \"mysqld_safe Logging to '%1'.\"\nsleep 0.2\n"
                                           "echo '2026-12-13  9:08:33 0 [Note] InnoDB: ready' >> '%1'\n"
                                           "echo \"%2\" >> '%1'\n"
                                           "echo 'mysqld_safe mysqld from pid file /tmp/x.pid ended'\nexit 0")
                                .arg(errorLog, bind)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.state(), ServerState::Failed);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(QStringLiteral("jest już zajęty"))) << failures[0].toStdString();
        EXPECT_TRUE(failures[0].contains(QStringLiteral("\u201E") + bind)) << failures[0].toStdString();
        EXPECT_EQ(logText().count(bind), named ? 1 : 2) << logText().toStdString(); // once in the log
    }
    // A log with no failure of this start: the port decides, as for any start.
    failures.clear();
    const QString quiet = dir.write(QStringLiteral("quiet.err"), (bind + QStringLiteral("\n")).toUtf8());
    server.setEndpoint({QStringLiteral("127.0.0.1"), port, QString(), quiet});
    server.setTiming({1, 1, 50});
    server.start(script(QStringLiteral("quiet"), QStringLiteral("exit 0")));
    ASSERT_TRUE(settle());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("nie odpowiada"))) << failures[0].toStdString();
}

TEST_F(ManagedServerTest, MissingProgram) {
    server.start(
        {dir.file(QStringLiteral("brak/apachectl")), {QStringLiteral("-k"), QStringLiteral("start")}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Failed);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(
        QStringLiteral("Nie można uruchomić serwera Apache: nie da się uruchomić programu")))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("brak/apachectl")));
}

// The real Apache, as the test's own instance: start, start again, stop, stop again, and a start
// while another program holds the port.
TEST_F(ManagedServerTest, RealApache) {
    if (!apacheInstalled()) GTEST_SKIP() << "apache2 is not installed";
    ApacheInstance apache;
    server.setEndpoint({QStringLiteral("127.0.0.1"), apache.port, QString(), QString()});
    server.setTiming({20, 20, 100});
    HttpServerSettings settings;
    settings.apacheFolder = apache.folder.toStdString();

    server.start(apacheStartCommand(settings));
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.state(), ServerState::Running) << logText().toStdString();
    EXPECT_TRUE(server.startedByUs());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(httpGet(apache.url()).body, QByteArray("<p>Apache testu</p>"));

    server.start(apacheStartCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Running);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("już działa"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("already running"))) << failures[0].toStdString();

    server.stop(apacheStopCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped) << logText().toStdString();
    ASSERT_TRUE(
        waitFor([&] { return !QFile::exists(apache.dir.file(QStringLiteral("apache/run/httpd.pid"))); }));

    server.stop(apacheStopCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].contains(QStringLiteral("\u201Ehttpd (no pid file) not running\u201D")))
        << failures[1].toStdString();

    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(apache.port)));
    server.start(apacheStartCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Failed);
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[2].contains(QStringLiteral("jest już zajęty"))) << failures[2].toStdString();
    EXPECT_TRUE(failures[2].contains(QStringLiteral("Address already in use"))) << failures[2].toStdString();
}

// The real MariaDB, as the test's own instance: its socket and port come from its own
// configuration; start, start again, stop, stop again.
TEST_F(ManagedServerTest, RealMariaDb) {
    if (!mariadbInstalled()) GTEST_SKIP() << "mariadb-server is not installed";
    MariaDbInstance mariadb;
    ASSERT_TRUE(mariadb.ready) << mariadb.installLog.toStdString();
    std::optional<ServerEndpoint> answer;
    queryDatabaseEndpoint(mariadb.folder, &server, [&](const ServerEndpoint& e) { answer = e; });
    EXPECT_FALSE(answer) << "the answer comes from the event loop";
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }, 10000));
    const ServerEndpoint endpoint = *answer;
    EXPECT_EQ(endpoint,
              (ServerEndpoint{QStringLiteral("127.0.0.1"), mariadb.port, mariadb.socket, mariadb.errorLog}));
    server.setName(QStringLiteral("MySQL/MariaDB"));
    server.setEndpoint(endpoint);
    server.setTiming({60, 60, 200});
    DataServerSettings settings;
    settings.mysqlFolder = mariadb.folder.toStdString();

    server.start(mysqlStartCommand(settings));
    ASSERT_TRUE(settle()) << logText().toStdString();
    ASSERT_EQ(server.state(), ServerState::Running) << logText().toStdString();
    EXPECT_TRUE(server.startedByUs());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("Starting mariadbd daemon"))) << logText().toStdString();

    server.start(mysqlStartCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Running);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("już działa"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("A mysqld process already exists")))
        << failures[0].toStdString();

    server.stop(mysqlStopCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped) << logText().toStdString();

    server.stop(mysqlStopCommand(settings));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.state(), ServerState::Stopped);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].contains(QStringLiteral("nie działał"))) << failures[1].toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("Can't connect to local server")))
        << failures[1].toStdString();

    // Another program holds its port: mariadbd says so in its error log only.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(mariadb.port)));
    server.start(mysqlStartCommand(settings));
    ASSERT_TRUE(settle()) << logText().toStdString();
    EXPECT_EQ(server.state(), ServerState::Failed) << logText().toStdString();
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[2].contains(QStringLiteral("jest już zajęty"))) << failures[2].toStdString();
    EXPECT_TRUE(failures[2].contains(QStringLiteral("Bind on TCP/IP port"))) << failures[2].toStdString();
    EXPECT_TRUE(failures[2].contains(QStringLiteral("Address already in use"))) << failures[2].toStdString();
}
