#include "platform/qt/qt_launcher.h"
#include "platform/scripted/scripted_launcher.h"
#include "platform/scripted/scripted_prompts.h"
#include "servers/server_control.h"
#include "servers/server_fixtures.h"

#include <QScopeGuard>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <optional>

using namespace wertan;
using namespace wertan::test;

namespace {

class ServerControlTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedLauncher launcher;
    ScriptedPrompts prompts;
    int httpPort = freePort();
    int dataPort = freePort();
    QString testUrl = QStringLiteral("http://127.0.0.1:%1/index.php3").arg(httpPort);
    QString dataFolder = dir.file(QStringLiteral("mysql"));
    std::unique_ptr<ServerControl> control = make();
    QStringList notes;

    void SetUp() override {
        // The database server's address, as its configuration gives it: a port of the test's own.
        writeScript(dir, QStringLiteral("mysql/my_print_defaults"),
                    QStringLiteral("echo --port=%1\necho --socket=%2")
                        .arg(dataPort)
                        .arg(dir.file(QStringLiteral("mysql/none.sock"))));
        control->data().mysqlFolder = dataFolder.toStdString();
        control->applySettings();
        QObject::connect(control.get(), &ServerControl::note, [this](const QString& n) { notes << n; });
        // The server's own configuration is read in the background.
        ASSERT_TRUE(waitFor([this] { return control->dataServer().endpoint().port == dataPort; }));
    }
    // Runs a start of the built-in server and waits, with a deadline, for its end by signal: true
    // when it runs.
    bool awaitPhpStart(const std::function<void()>& begin) {
        std::optional<bool> ok;
        const QMetaObject::Connection c = QObject::connect(
            control.get(), &ServerControl::phpServerStartFinished, [&ok](bool r) { ok = r; });
        begin();
        EXPECT_FALSE(ok) << "the answer comes from the event loop";
        EXPECT_TRUE(waitFor([&ok] { return ok.has_value(); }, 30000)) << "no answer by signal";
        QObject::disconnect(c);
        return ok.value_or(false);
    }
    bool startPhp() {
        return awaitPhpStart([this] { control->startPhpServer(); });
    }
    bool settle() {
        return waitFor([this] { return !control->httpServer().busy() && !control->dataServer().busy(); });
    }

    std::unique_ptr<ServerControl> make() {
        return std::make_unique<ServerControl>(ServerControl::Environment{
            launcher, prompts, dir.file(QStringLiteral("config/httpserv/path.dat")),
            dir.file(QStringLiteral("config/dataserv/path.dat")),
            QString::fromUtf8(WERTAN_PROGRAM_SOURCE_DIR) + QStringLiteral("/config/httpserv/router.php"),
            [this] { return dir.file(QStringLiteral("public_html")); }, [this] { return testUrl; },
            [this](const QString& url) { testUrl = url; },
            dir.file(QStringLiteral("config/httpserv/apache"))});
    }
    void files(const HttpServerSettings& http, const DataServerSettings& data) {
        dir.write(QStringLiteral("config/httpserv/path.dat"),
                  QByteArray::fromStdString(encodeHttpServerFile(http)));
        dir.write(QStringLiteral("config/dataserv/path.dat"),
                  QByteArray::fromStdString(encodeDataServerFile(data)));
    }
    QStringList launched() const {
        QStringList out;
        for (const auto& l : launcher.launches())
            out << (l.program + QLatin1Char(' ') + l.arguments.join(QLatin1Char(' '))).trimmed();
        return out;
    }
};

} // namespace

// A missing database file is reported once; the HTTP file is not read and nothing starts.
TEST_F(ServerControlTest, MissingFileStopsTheReading) {
    HttpServerSettings http;
    http.apacheAutostart = true;
    dir.write(QStringLiteral("config/httpserv/path.dat"),
              QByteArray::fromStdString(encodeHttpServerFile(http)));
    EXPECT_FALSE(control->readSettings());
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("dataserv"))) << errors.first().toStdString();
    EXPECT_EQ(control->http(), HttpServerSettings());
}

// Automatic start runs the known servers' start programs whatever the types; a failure then goes to
// the status bar and the log, never into a box that would catch the first keys typed.
TEST_F(ServerControlTest, AutostartFailuresAreNotes) {
    HttpServerSettings http;
    http.apacheFolder = "/usr/sbin";
    http.apacheAutostart = true;
    DataServerSettings data;
    data.mysqlFolder = dataFolder.toStdString();
    data.mysqlAutostart = true;
    files(http, data);
    ASSERT_TRUE(control->readSettings());
    launcher.outcomes[QStringLiteral("/usr/sbin/apachectl")] = {
        {QStringLiteral(
            "(98)Address already in use: AH00072: make_sock: could not bind to address 127.0.0.1:80")},
        1};
    control->dataServer().setTiming({1, 1, 50});
    control->autostart();
    EXPECT_EQ(control->httpState(), ServerState::Starting);
    ASSERT_TRUE(settle());
    // The test address is not at port 80: Apache runs with the program's own configuration.
    const QString config = dir.file(QStringLiteral("config/httpserv/apache/apache2.conf"));
    EXPECT_EQ(launched(), (QStringList{QStringLiteral("/usr/sbin/apachectl -f %1 -k start").arg(config),
                                       dataFolder + QStringLiteral("/mysqld_safe")}));
    EXPECT_TRUE(readAll(config).contains(QStringLiteral("Listen 127.0.0.1:%1").arg(httpPort).toUtf8()));
    EXPECT_EQ(control->httpState(), ServerState::Failed);
    EXPECT_EQ(control->dataState(), ServerState::Failed);
    EXPECT_TRUE(prompts.asked().empty());
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes.join('\n').contains(
        QStringLiteral("Apache: port (127.0.0.1:%1) jest już zajęty").arg(httpPort)))
        << notes.join('\n').toStdString();
    EXPECT_TRUE(
        notes.join('\n').contains(QStringLiteral("Serwer MySQL/MariaDB nie odpowiada (%1, localhost:%2) 1 s")
                                      .arg(dir.file(QStringLiteral("mysql/none.sock")))
                                      .arg(dataPort)))
        << notes.join('\n').toStdString();
    EXPECT_TRUE(control->log().text().contains(QStringLiteral("Address already in use")));
}

// "Zakończ" for a server the program did not start asks first; at the end such a server is left
// alone, ours with automatic start stop without a question, ours without it after one.
TEST_F(ServerControlTest, OnlyOurServersStopWithoutAQuestion) {
    control->data().mysqlFolder = dataFolder.toStdString();
    QTcpServer outsideHttp;
    ASSERT_TRUE(outsideHttp.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(httpPort)));
    // This test's process stands in for an Apache started outside the program.
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    control->httpServer().setOwnPrograms({QString::fromLocal8Bit(comm.readAll()).trimmed()});
    control->refreshStates();
    ASSERT_TRUE(waitFor([&] { return control->httpState() == ServerState::Running; }));
    EXPECT_FALSE(control->apacheStarted());
    prompts.queueAnswer(Answer::No);
    control->stopApache();
    EXPECT_TRUE(launcher.launches().empty());
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Confirm).size(), 1);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Confirm)[0].contains(
        QStringLiteral("Serwer Apache (127.0.0.1:%1) nie został uruchomiony przez Wertana PHP")
            .arg(httpPort)));

    // The database server is started by the program: its port answers after the start.
    QTcpServer database;
    control->startMysql();
    ASSERT_TRUE(waitFor([&] { return launcher.launches().size() == 1; }));
    ASSERT_TRUE(database.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(dataPort)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(control->dataState(), ServerState::Running);
    EXPECT_TRUE(control->mysqlStarted());

    // The end with automatic start off: one question for our server, nothing for Apache.
    prompts.queueAnswer(Answer::Yes);
    control->stopAtExit();
    const QStringList questions = prompts.askedTexts(AskedPrompt::Kind::Confirm);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], QStringLiteral("Wertan PHP uruchomił serwer: MySQL/MariaDB. Zatrzymać go przed "
                                           "zakończeniem programu?"));
    EXPECT_EQ(launched().mid(1), QStringList{dataFolder + QStringLiteral("/mysqladmin -u root shutdown")});
    // With automatic start on, ours stop without a question.
    control->data().mysqlAutostart = true;
    control->stopAtExit();
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Confirm).size(), 2);
    EXPECT_EQ(launched().mid(2), QStringList{dataFolder + QStringLiteral("/mysqladmin -u root shutdown")});
}

TEST_F(ServerControlTest, CustomServersRunTheirOwnPrograms) {
    control->http().custom = {"/opt/web/start", "-c \"a b\"", "/opt/web/stop", ""};
    control->data().custom = {"/opt/db/up", "", "/opt/db/down", "--fast"};
    control->httpServer().setTiming({1, 1, 50});
    control->dataServer().setTiming({1, 1, 50});
    control->startCustomHttp();
    ASSERT_TRUE(settle());
    control->stopCustomHttp();
    ASSERT_TRUE(settle());
    control->startCustomData();
    ASSERT_TRUE(settle());
    control->stopCustomData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(launched(),
              (QStringList{QStringLiteral("/opt/web/start -c a b"), QStringLiteral("/opt/web/stop"),
                           QStringLiteral("/opt/db/up"), QStringLiteral("/opt/db/down --fast")}));
    EXPECT_EQ(launcher.launches()[0].arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("a b")}));
}

// A program that cannot be started is reported and not marked as started.
TEST_F(ServerControlTest, LaunchFailureIsReported) {
    launcher.failWith = QStringLiteral("Nie można uruchomić programu /usr/sbin/apachectl: brak pliku");
    control->startApache();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(control->apacheStarted());
    EXPECT_EQ(control->httpState(), ServerState::Failed);
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("Nie można uruchomić serwera Apache: nie da się uruchomić "
                                            "programu /usr/sbin/apachectl")))
        << errors[0].toStdString();
}

TEST_F(ServerControlTest, WritesBothFilesInTheShapesOfTheTypes) {
    dir.write(QStringLiteral("config/httpserv/x"), "");
    dir.write(QStringLiteral("config/dataserv/x"), "");
    control->http().type = HttpServerType::Custom;
    ASSERT_TRUE(control->writeSettings());
    const QByteArray http = readAll(dir.file(QStringLiteral("config/httpserv/path.dat")));
    EXPECT_EQ(http.count("\r\n"), 11);
    EXPECT_EQ(http.split('\r').value(2), QByteArray("\n1"));
    EXPECT_EQ(readAll(dir.file(QStringLiteral("config/dataserv/path.dat"))).count("\r\n"), 7);
}

// The built-in server starts with the program when asked, at the test address, and ends with it.
TEST_F(ServerControlTest, BuiltInServerAutostartsAndEndsAtExit) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    const int port = freePort();
    testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port);
    files(deliveredHttpServerSettings(), DataServerSettings());
    ASSERT_TRUE(control->readSettings());
    control->autostart();
    EXPECT_TRUE(launcher.launches().empty());
    EXPECT_TRUE(awaitPhpStart([this] { control->autostartPhpServer(); }));
    ASSERT_TRUE(control->phpServer().isRunning())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(' ').toStdString();
    EXPECT_EQ(notes.size(), 1); // the document root was created
    EXPECT_EQ(control->httpState(), ServerState::Running);
    EXPECT_TRUE(control->phpServerState().contains(QStringLiteral(":%1/").arg(port)));
    dir.write(QStringLiteral("public_html/index.php3"), "<?php echo 'ok ' . (1 + 1);");
    EXPECT_EQ(httpGet(testUrl).body, QByteArray("ok 2"));
    const qint64 pid = control->phpServer().processId();
    control->stopAtExit();
    EXPECT_TRUE(waitFor([pid] { return !processExists(pid); }));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(ServerControlTest, BuiltInServerNeedsAnHttpTestAddress) {
    testUrl = QStringLiteral("ftp://localhost/");
    EXPECT_FALSE(startPhp());
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("ftp://localhost/"))) << errors.first().toStdString();
}

// At start a taken port moves the built-in server to the next free one, without a box; the test
// address follows. Asked for by the user, the move is offered first.
TEST_F(ServerControlTest, BuiltInServerTakesTheNextFreePort) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    files(deliveredHttpServerSettings(), DataServerSettings());
    ASSERT_TRUE(control->readSettings());
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(httpPort)));
    EXPECT_TRUE(awaitPhpStart([this] { control->autostartPhpServer(); }));
    ASSERT_TRUE(control->phpServer().isRunning()) << notes.join('\n').toStdString();
    const int moved = control->phpServer().config().address.port;
    EXPECT_GT(moved, httpPort);
    EXPECT_EQ(testUrl, QStringLiteral("http://127.0.0.1:%1/index.php3").arg(moved));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(notes.join('\n').contains(
        QStringLiteral("Port %1 jest zajęty; wbudowany serwer PHP działa na porcie %2")
            .arg(httpPort)
            .arg(moved)))
        << notes.join('\n').toStdString();

    // By hand: the user is asked, and "No" leaves the server stopped with the reason.
    control->stopPhpServer();
    testUrl = QStringLiteral("http://127.0.0.1:%1/index.php3").arg(httpPort);
    prompts.queueAnswer(Answer::No);
    EXPECT_FALSE(startPhp());
    const QStringList questions = prompts.askedTexts(AskedPrompt::Kind::Confirm);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("jest już zajęty"))) << questions[0].toStdString();
    EXPECT_EQ(control->httpState(), ServerState::Failed);
    EXPECT_EQ(testUrl, QStringLiteral("http://127.0.0.1:%1/index.php3").arg(httpPort));
}

// What the built-in server prints goes to the servers' log: the requests it serves and PHP's
// warnings, and, when it cannot listen, its own reason.
TEST_F(ServerControlTest, BuiltInServerOutputGoesToTheLog) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    testUrl = QStringLiteral("http://127.0.0.1:%1/index.php3").arg(freePort());
    ASSERT_TRUE(startPhp());
    dir.write(QStringLiteral("public_html/ostrzezenie.php"), "<?php echo $nieznana; echo 'dalej';");
    // The warning is in the page (for the preview) and in the log.
    const QByteArray page =
        httpGet(QUrl(testUrl).resolved(QUrl(QStringLiteral("ostrzezenie.php"))).toString()).body;
    EXPECT_TRUE(page.contains("<b>Warning</b>:  Undefined variable $nieznana")) << page.toStdString();
    EXPECT_TRUE(page.endsWith("dalej")) << page.toStdString();
    ASSERT_TRUE(waitFor([&] { return control->log().text().contains(QStringLiteral("$nieznana")); }))
        << control->log().text().toStdString();
    const QString log = control->log().text();
    EXPECT_TRUE(log.contains(QStringLiteral("Serwer PHP: [")) && log.contains(QStringLiteral("PHP Warning:")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" Accepted"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Development Server"))) << log.toStdString();
    control->stopPhpServer();

    // An address of another machine cannot be listened on: PHP's reason is in the log.
    testUrl = QStringLiteral("http://192.0.2.1:%1/").arg(freePort());
    EXPECT_FALSE(startPhp());
    EXPECT_TRUE(control->log().text().contains(QStringLiteral("Failed to listen on 192.0.2.1")))
        << control->log().text().toStdString();
}

// Apache at the test address's port (not the system configuration's 80): the program runs the real
// apachectl with a configuration of its own over the document root, and stops it again.
TEST(ApacheAtTheTestAddress, ListensAtThePortOverTheDocumentRoot) {
    if (!apacheInstalled()) GTEST_SKIP() << "Apache is not installed";
    TempDir dir;
    PlainDir site(QStringLiteral("wertan-site"));
    site.write(QStringLiteral("strona.html"), "<p>Strona testu</p>");
    // Apache's workers run as another user under root: they must reach the page.
    QFile::setPermissions(site.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    QFile::setPermissions(site.file(QStringLiteral("strona.html")),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString url = QStringLiteral("http://127.0.0.1:%1/strona.html").arg(freePort());
    QtLauncher launcher;
    ScriptedPrompts prompts;
    ServerControl control(ServerControl::Environment{launcher,
                                                     prompts,
                                                     dir.file(QStringLiteral("config/httpserv/path.dat")),
                                                     dir.file(QStringLiteral("config/dataserv/path.dat")),
                                                     QString(),
                                                     [&] { return site.path(); },
                                                     [&] { return url; },
                                                     {},
                                                     dir.file(QStringLiteral("config/httpserv/apache"))});
    control.http().type = HttpServerType::Apache;
    control.http().apacheFolder = "/usr/sbin";
    control.applySettings();
    control.startApache();
    // No Apache outlives the test, whatever stops it early.
    const auto stop = qScopeGuard([&] {
        if (control.apacheStarted()) control.stopApache();
        waitFor([&] { return !control.httpServer().busy(); }, 30000);
    });
    ASSERT_TRUE(waitFor([&] { return control.httpState() == ServerState::Running; }, 30000))
        << control.log().text().toStdString();
    EXPECT_TRUE(control.apacheStarted());
    const HttpAnswer page = httpGet(url);
    EXPECT_EQ(page.status, 200) << page.error.toStdString() << control.log().text().toStdString();
    EXPECT_TRUE(page.body.contains("Strona testu")) << page.body.toStdString();
    EXPECT_TRUE(readAll(dir.file(QStringLiteral("config/httpserv/apache/apache2.conf")))
                    .contains(QStringLiteral("Listen 127.0.0.1:%1").arg(QUrl(url).port()).toUtf8()));
    control.stopApache();
    EXPECT_TRUE(waitFor([&] { return control.httpState() == ServerState::Stopped; }, 30000))
        << control.log().text().toStdString();
    EXPECT_TRUE(prompts.asked().empty())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(' ').toStdString();
}
