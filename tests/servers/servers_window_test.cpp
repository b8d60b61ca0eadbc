// The "Serwery" menu, tool window and configuration dialog, and the built-in PHP server started and
// ended by the program, through the real main window.
#include "servers/php_server_support.h"
#include "servers/server_control.h"
#include "servers/server_fixtures.h"
#include "servers/ui/server_config_dialog.h"
#include "servers/ui/server_lamp.h"
#include "servers/ui/servers_tool_window.h"
#include "shell/main_window_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QToolButton>
#include <functional>
#include <optional>

using namespace wertan;
using namespace wertan::test;

namespace {

class ServersWindows : public MainWindowHarness {
protected:
    ServerControl* control() { return window->findChild<ServerControl*>(); }
    ServerConfigDialog* dialog() { return window->findChild<ServerConfigDialog*>(); }
    ServersToolWindow* tool() { return window->findChild<ServersToolWindow*>(); }
    QAction* item(CommandId id) { return window->action(id); }
    QString httpFile() { return userFile(QStringLiteral("config\\httpserv\\path.dat")); }
    QString dataFile() { return userFile(QStringLiteral("config\\dataserv\\path.dat")); }
    // The visible items of the "Serwery" menu after its FTP entries, separators as "-".
    QStringList menuItems() {
        QStringList out;
        bool after = false;
        for (QAction* a : window->menu(menus::Servers)->actions()) {
            if (a->objectName() == cmd::FtpSites.name()) after = true;
            if (!after || !a->isVisible()) continue;
            // The captions without their accelerators' marks.
            out << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(QLatin1Char('&')));
        }
        return out;
    }
    // Runs a step that starts the built-in server and waits, with a deadline, for the start's end by
    // signal: true when the server runs.
    bool awaitPhpStart(const std::function<void()>& begin) {
        std::optional<bool> ok;
        const QMetaObject::Connection c =
            QObject::connect(control(), &ServerControl::phpServerStartFinished, [&ok](bool r) { ok = r; });
        begin();
        EXPECT_TRUE(waitFor([&ok] { return ok.has_value(); }, 30000)) << "no answer by signal";
        QObject::disconnect(c);
        return ok.value_or(false);
    }
    bool startFromTheMenu() {
        return awaitPhpStart([this] { run(cmd::PhpServerStart); });
    }
    // The built-in server at a free port over a private document root.
    int port = 0;
    void useFreePort() {
        port = freePort();
        window->currentSettings().change(
            [&](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("public_html")); });
        window->currentSettings().change(
            [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
    }
};

} // namespace

// The delivered settings choose the built-in server: its pair shows with the mySQL pair, each group
// after a separator.
TEST_F(ServersWindows, MenuShowsThePairsOfTheDeliveredTypes) {
    EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("Serwery FTP..."), QStringLiteral("-"),
                                        QStringLiteral("Uruchom wbudowany serwer PHP"),
                                        QStringLiteral("Zakończ wbudowany serwer PHP"), QStringLiteral("-"),
                                        QStringLiteral("Uruchom serwer MySQL/MariaDB"),
                                        QStringLiteral("Zakończ serwer MySQL/MariaDB"), QStringLiteral("-"),
                                        QStringLiteral("Opcje..."), QStringLiteral("-"),
                                        QStringLiteral("Pasek narzędzi")}));
    EXPECT_TRUE(item(cmd::ServersToolBar)->isEnabled());
    EXPECT_TRUE(item(cmd::PhpServerStart)->isEnabled());
    EXPECT_FALSE(item(cmd::PhpServerStop)->isEnabled());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(dialog()->httpTypeBox()->currentText(), QStringLiteral("Wbudowany serwer PHP"));
    EXPECT_EQ(dialog()->field(QStringLiteral("EditPhpProgram"))->text(), QStringLiteral("php"));
    EXPECT_EQ(dialog()->field(QStringLiteral("EditPath"))->text(), QStringLiteral("/usr/bin"));
}

// "Inny" and "OK": the programs must be there; an eleven-line HTTP file with 1 on line 3, the custom
// pair in the menu, the tool bar disabled. "Anuluj" writes nothing, and the next opening shows the
// settings in force.
TEST_F(ServersWindows, ConfigurationDialogWritesTheFilesAndAdjustsTheMenu) {
    const QString startProgram = dir.write(QStringLiteral("web/start"), "#!/bin/sh\n");
    QFile::setPermissions(startProgram, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    run(cmd::ServerOptions);
    ASSERT_TRUE(dialog()->isVisible());
    dialog()->httpTypeBox()->setCurrentIndex(1);
    dialog()->field(QStringLiteral("EditHttpStart"))->setText(dir.file(QStringLiteral("web/brak")));
    dialog()->confirm();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error),
              QStringList{QStringLiteral("Serwer HTTP (inny): program startowy %1 nie istnieje.")
                              .arg(dir.file(QStringLiteral("web/brak")))});
    EXPECT_FALSE(QFile::exists(httpFile()) && readAll(httpFile()).split('\n').value(2) == "1\r");
    dialog()->field(QStringLiteral("EditHttpStart"))->setText(startProgram);
    dialog()->field(QStringLiteral("EditHttpStop"))->setText(startProgram);
    dialog()->field(QStringLiteral("EditHttpStartParams"))->setText(QStringLiteral("-c \"a b\""));
    dialog()->confirm();
    EXPECT_FALSE(dialog()->isVisible());
    const QByteArray http = readAll(httpFile());
    EXPECT_EQ(http.count("\r\n"), 11);
    EXPECT_EQ(http.split('\n').value(2), QByteArray("1\r"));
    EXPECT_EQ(readAll(dataFile()).count("\r\n"), 7);
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Uruchom HTTP Serwer")));
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Zakończ HTTP serwer")));
    EXPECT_FALSE(menuItems().contains(QStringLiteral("Uruchom Apache Server")));
    EXPECT_FALSE(menuItems().contains(QStringLiteral("Uruchom wbudowany serwer PHP")));
    EXPECT_FALSE(item(cmd::ServersToolBar)->isEnabled());
    run(cmd::HttpStart);
    ASSERT_TRUE(waitFor([&] { return launcher.launches().size() == 1u; }));
    EXPECT_EQ(launcher.launches()[0].program, startProgram);
    EXPECT_EQ(launcher.launches()[0].arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("a b")}));

    run(cmd::ServerOptions);
    dialog()->httpTypeBox()->setCurrentIndex(0);
    dialog()->field(QStringLiteral("EditPath2"))->setText(QStringLiteral("/opt/apache/bin"));
    dialog()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(readAll(httpFile()), http);
    run(cmd::ServerOptions);
    EXPECT_EQ(dialog()->httpTypeBox()->currentIndex(), 1);
    EXPECT_EQ(dialog()->field(QStringLiteral("EditPath2"))->text(), QStringLiteral("/usr/sbin"));
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Uruchom HTTP Serwer"))); // the menu waits for "OK"
}

// A missing settings file is reported once at start; the menu is not adjusted and nothing starts.
TEST_F(ServersWindows, MissingSettingsFileAtStart) {
    QFile::remove(dataFile());
    prompts.clear();
    start({});
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("path.dat"))) << errors.first().toStdString();
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Uruchom Apache Server")));
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Uruchom HTTP Serwer")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(control()->phpServer().isRunning());
    EXPECT_TRUE(launcher.launches().empty());
}

// "Pasek narzędzi" docks the tool window; unchecking or closing the window takes it away.
TEST_F(ServersWindows, ToolBarItemShowsTheToolWindowDocked) {
    window->show();
    run(cmd::ServersToolBar);
    EXPECT_TRUE(item(cmd::ServersToolBar)->isChecked());
    EXPECT_TRUE(tool()->isVisible());
    EXPECT_TRUE(window->dockingArea()->isAncestorOf(tool()));
    EXPECT_EQ(tool()->button(QStringLiteral("BtnApacheStart"))->text(), QStringLiteral("Uruchom serwer PHP"));
    run(cmd::ServersToolBar);
    EXPECT_FALSE(item(cmd::ServersToolBar)->isChecked());
    EXPECT_FALSE(tool()->isVisible());
    run(cmd::ServersToolBar);
    tool()->close();
    EXPECT_FALSE(item(cmd::ServersToolBar)->isChecked());
    // The options button opens the dialog.
    run(cmd::ServersToolBar);
    tool()->button(QStringLiteral("BtnOptions"))->click();
    EXPECT_TRUE(dialog()->isVisible());
}

// Started from the menu at the test address; the buttons follow its state; ending the program
// (also from the window manager's close) ends the server.
TEST_F(ServersWindows, BuiltInServerFromTheMenuEndsWithTheProgram) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    window->show();
    useFreePort();
    run(cmd::ServersToolBar);
    EXPECT_TRUE(startFromTheMenu());
    ASSERT_TRUE(control()->phpServer().isRunning())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(window->statusPanelText(StatusPanel::Hint)
                    .startsWith(QStringLiteral("Utworzono główny katalog serwera")));
    EXPECT_FALSE(item(cmd::PhpServerStart)->isEnabled());
    EXPECT_TRUE(item(cmd::PhpServerStop)->isEnabled());
    EXPECT_FALSE(tool()->button(QStringLiteral("BtnApacheStart"))->isEnabled());
    EXPECT_TRUE(tool()->button(QStringLiteral("BtnApacheKill"))->isEnabled());
    EXPECT_TRUE(tool()->stateLine().contains(QStringLiteral("localhost:%1").arg(port)));
    dir.write(QStringLiteral("public_html/index.php3"), "<?php echo 'dziala';");
    EXPECT_EQ(httpGet(window->settings().testUrl).body, QByteArray("dziala"));

    tool()->button(QStringLiteral("BtnApacheKill"))->click();
    EXPECT_FALSE(control()->phpServer().isRunning());
    EXPECT_TRUE(item(cmd::PhpServerStart)->isEnabled());
    EXPECT_TRUE(startFromTheMenu());
    const qint64 pid = control()->phpServer().processId();
    ASSERT_TRUE(processExists(pid));
    window->close();
    EXPECT_TRUE(waitFor([pid] { return !processExists(pid); }));
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

// Choosing another HTTP server type ends a running built-in server, whose commands leave the menu.
TEST_F(ServersWindows, AnotherHttpTypeEndsTheBuiltInServer) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    useFreePort();
    EXPECT_TRUE(startFromTheMenu());
    const qint64 pid = control()->phpServer().processId();
    ASSERT_TRUE(processExists(pid));
    run(cmd::ServerOptions);
    dialog()->httpTypeBox()->setCurrentIndex(0);
    dialog()->confirm();
    EXPECT_FALSE(control()->phpServer().isRunning());
    EXPECT_TRUE(waitFor([pid] { return !processExists(pid); }));
    EXPECT_TRUE(menuItems().contains(QStringLiteral("Uruchom Apache Server")));
}

// A changed document root or test address: the next preview finds the server moved to them.
TEST_F(ServersWindows, BuiltInServerFollowsTheSettingsBeforeAPreview) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    useFreePort();
    EXPECT_TRUE(startFromTheMenu());
    ASSERT_TRUE(control()->phpServer().isRunning());
    useFreePort();
    window->currentSettings().change(
        [&](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("inny_katalog")); });
    // The switch begins the restart; its end comes by signal.
    EXPECT_TRUE(awaitPhpStart([this] { window->mainPageControl()->setCurrentIndex(1); }));
    ASSERT_TRUE(control()->phpServer().isRunning());
    EXPECT_EQ(control()->phpServer().config().address.port, port);
    EXPECT_EQ(control()->phpServer().config().documentRoot, dir.file(QStringLiteral("inny_katalog")));
}

// A start by hand on a taken port says why and offers the next free port; "Yes" moves the server
// and the test address there.
TEST_F(ServersWindows, TakenPortIsReportedInPolish) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    useFreePort();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(port)));
    prompts.queueAnswer(Answer::No);
    EXPECT_FALSE(startFromTheMenu());
    EXPECT_FALSE(control()->phpServer().isRunning());
    QStringList questions = prompts.askedTexts(AskedPrompt::Kind::Confirm);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("port %1 na localhost jest już zajęty").arg(port)))
        << questions.first().toStdString();
    EXPECT_EQ(window->findChild<ServerLamp*>(QStringLiteral("LampHttpServer"))->state(), ServerState::Failed);

    prompts.queueAnswer(Answer::Yes);
    EXPECT_TRUE(startFromTheMenu());
    ASSERT_TRUE(control()->phpServer().isRunning());
    const int moved = control()->phpServer().config().address.port;
    EXPECT_NE(moved, port);
    EXPECT_EQ(window->settings().testUrl, QStringLiteral("http://localhost:%1/index.php3").arg(moved));
    EXPECT_EQ(window->findChild<ServerLamp*>(QStringLiteral("LampHttpServer"))->state(),
              ServerState::Running);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

// "OK" checks that the folders hold the control programs; a path to the program itself gives its
// folder.
TEST_F(ServersWindows, ConfigurationChecksTheFolders) {
    dir.write(QStringLiteral("apache/sbin/apachectl"), "#!/bin/sh\n");
    QFile::setPermissions(dir.file(QStringLiteral("apache/sbin/apachectl")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    run(cmd::ServerOptions);
    dialog()->httpTypeBox()->setCurrentIndex(0);
    dialog()->field(QStringLiteral("EditPath2"))->setText(dir.file(QStringLiteral("apache")));
    dialog()->confirm();
    EXPECT_TRUE(dialog()->isVisible());
    QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0],
              QStringLiteral("Serwer Apache: W katalogu %1 nie ma programu apachectl. Podaj katalog, w "
                             "którym leży apachectl.")
                  .arg(dir.file(QStringLiteral("apache"))));
    dialog()->field(QStringLiteral("EditPath2"))->setText(dir.file(QStringLiteral("apache/sbin/apachectl")));
    dialog()->confirm();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(control()->http().apacheFolder, dir.file(QStringLiteral("apache/sbin")).toStdString());
    EXPECT_TRUE(readAll(httpFile()).contains(dir.file(QStringLiteral("apache/sbin")).toUtf8() + "\r\n"));
}

// The servers window's lamps and log follow a start and stop of the built-in server; the log is
// saved where the user says.
TEST_F(ServersWindows, LampsAndLogFollowTheServer) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    window->show();
    useFreePort();
    run(cmd::ServersToolBar);
    EXPECT_EQ(tool()->httpLamp()->state(), ServerState::Stopped);
    EXPECT_TRUE(startFromTheMenu());
    ASSERT_TRUE(control()->phpServer().isRunning());
    EXPECT_EQ(tool()->httpLamp()->state(), ServerState::Running);
    EXPECT_TRUE(tool()->httpLamp()->toolTip().contains(QStringLiteral("localhost:%1").arg(port)));
    run(cmd::PhpServerStop);
    EXPECT_EQ(tool()->httpLamp()->state(), ServerState::Stopped);
    EXPECT_TRUE(tool()->logText().contains(
        QStringLiteral("Serwer PHP: $ php -dxdebug.mode=off -d display_errors=1 ")))
        << tool()->logText().toStdString();
    EXPECT_TRUE(tool()->logText().contains(QStringLiteral(" -S localhost:%1 ").arg(port)))
        << tool()->logText().toStdString();
    EXPECT_TRUE(tool()->logText().contains(QStringLiteral("Serwer PHP: Zatrzymano serwer.")));
    const QString saved = dir.file(QStringLiteral("dziennik.txt"));
    prompts.queueFiles({saved});
    tool()->findChild<QPushButton*>(QStringLiteral("BtnSaveServerLog"))->click();
    EXPECT_EQ(QString::fromUtf8(readAll(saved)), control()->log().text());
    EXPECT_TRUE(QString::fromUtf8(readAll(saved)).contains(QStringLiteral("Zatrzymano serwer.\n")));
}

// With automatic start on, the server starts once the windows are made, at the test address as it is
// then, and the program's end ends it.
TEST_F(ServersWindows, BuiltInServerStartsWithTheProgram) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    ASSERT_TRUE(writeHttpServerFile(httpFile(), deliveredHttpServerSettings(), nullptr));
    start({});
    useFreePort();
    EXPECT_FALSE(control()->phpServer().isRunning());
    ASSERT_TRUE(waitFor([&] { return control()->phpServer().isRunning(); }))
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(control()->phpServer().config().address.port, port);
    const qint64 pid = control()->phpServer().processId();
    window.reset(); // the program ends without the closing step: the server still goes
    EXPECT_FALSE(processExists(pid));
}

// The test address set in "Opcje..." and the open servers window are the next run's; choosing
// Apache puts Apache's address in the field.
TEST_F(ServersWindows, TestAddressAndWindowAreKeptAcrossRuns) {
    window->show();
    run(cmd::ServersToolBar);
    run(cmd::ServerOptions);
    EXPECT_EQ(dialog()->field(QStringLiteral("EditTestUrl"))->text(), window->settings().testUrl);
    dialog()
        ->field(QStringLiteral("EditTestUrl"))
        ->setText(QStringLiteral("http://localhost:8080/start.php"));
    dialog()->confirm();
    EXPECT_EQ(window->settings().testUrl, QStringLiteral("http://localhost:8080/start.php"));
    window->close();
    start({});
    EXPECT_EQ(window->settings().testUrl, QStringLiteral("http://localhost:8080/start.php"));
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(item(cmd::ServersToolBar)->isChecked());
    EXPECT_TRUE(tool()->isVisible());

    run(cmd::ServerOptions);
    dialog()->httpTypeBox()->setCurrentIndex(0);
    const QString offered = dialog()->field(QStringLiteral("EditTestUrl"))->text();
    EXPECT_TRUE(offered.startsWith(QStringLiteral("http://localhost/"))) << offered.toStdString();
    EXPECT_TRUE(
        dialog()
            ->findChild<QLabel*>(QStringLiteral("LabelApacheOffer"))
            ->text()
            .startsWith(QStringLiteral("Apache z konfiguracją systemową (port 80) udostępnia katalog")));
}

// Choosing Apache offers its address and the folder it serves as the document root: "Anuluj" drops
// both, "OK" makes them the preview's and keeps the folder with the program options.
TEST_F(ServersWindows, ChoosingApacheSetsItsDocumentRoot) {
    const QString apachectl = dir.write(QStringLiteral("apache/apachectl"), "#!/bin/sh\n");
    QFile::setPermissions(apachectl, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString served = dir.file(QStringLiteral("www/html"));
    dialog()->apacheOffer = [&] { return ApacheOffer{QStringLiteral("http://localhost/"), served}; };
    const QString rootBefore = window->settings().documentRoot;
    const QByteArray optionsBefore = readAll(userFile(QStringLiteral("config\\prog.dat2")));
    QLineEdit* root = dialog()->field(QStringLiteral("EditServerDocumentRoot"));

    run(cmd::ServerOptions);
    EXPECT_EQ(root->text(), rootBefore);
    dialog()->httpTypeBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog()->field(QStringLiteral("EditTestUrl"))->text(), QStringLiteral("http://localhost/"));
    EXPECT_EQ(root->text(), served);
    dialog()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    EXPECT_EQ(window->settings().documentRoot, rootBefore);
    run(cmd::ServerOptions);
    EXPECT_EQ(root->text(), rootBefore);

    dialog()->httpTypeBox()->setCurrentIndex(0);
    dialog()->field(QStringLiteral("EditPath2"))->setText(dir.file(QStringLiteral("apache")));
    dialog()->confirm();
    ASSERT_FALSE(dialog()->isVisible())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(' ').toStdString();
    EXPECT_EQ(window->settings().documentRoot, served);
    EXPECT_EQ(window->settings().testUrl, QStringLiteral("http://localhost/"));
    const QByteArray options = readAll(userFile(QStringLiteral("config\\prog.dat2")));
    EXPECT_NE(options, optionsBefore);
    EXPECT_TRUE(options.contains(served.toUtf8()));
    // The next run reads it from the program options.
    window->close();
    start({});
    EXPECT_EQ(window->settings().documentRoot, served);
}

// Another program on Apache's port (the user's python3 web server): the servers window does not
// take it for Apache, names the program with its process id as the system shows it, the lamp is
// not the running one, and the automatic start says so in the status bar instead of doing nothing.
TEST_F(ServersWindows, AnotherProgramOnApachesPortIsNamedAndNotTakenForApache) {
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable()) GTEST_SKIP() << "python3 is not installed";
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.setWorkingDirectory(dir.path());
    other.start(python, {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                         QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    const auto end = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    int otherPort = 0;
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            other.waitForReadyRead(100);
            said += other.readAll();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromLatin1(said));
            otherPort = m.hasMatch() ? m.captured(1).toInt() : 0;
            return otherPort > 0;
        },
        20000))
        << said.toStdString();

    // Apache, started with the program, at the other program's port.
    const QString apachectl = dir.write(QStringLiteral("apache/apachectl"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(apachectl, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    HttpServerSettings http = deliveredHttpServerSettings();
    http.type = HttpServerType::Apache;
    http.apacheFolder = dir.file(QStringLiteral("apache")).toStdString();
    http.apacheAutostart = true;
    http.phpAutostart = false;
    ASSERT_TRUE(writeHttpServerFile(httpFile(), http, nullptr));
    store->writeText(QStringLiteral("\\Software\\Wertan PHP\\Servers"), QStringLiteral("TestUrl"),
                     QStringLiteral("http://127.0.0.1:%1/").arg(otherPort));
    start({});
    window->show();
    run(cmd::ServersToolBar);
    const QString named =
        QStringLiteral("port %1 zajmuje python3 (PID %2)").arg(otherPort).arg(other.processId());
    EXPECT_TRUE(waitFor([&] { return window->statusPanelText(StatusPanel::Hint).contains(named); }, 20000))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    EXPECT_TRUE(control()->log().text().contains(named)) << control()->log().text().toStdString();
    control()->refreshStates();
    EXPECT_TRUE(waitFor([&] { return tool()->httpLamp()->toolTip().contains(named); }, 20000))
        << tool()->httpLamp()->toolTip().toStdString();
    EXPECT_NE(tool()->httpLamp()->state(), ServerState::Running);
    EXPECT_FALSE(control()->apacheStarted());
}

// The Apache page of "Opcje...": its two notes are shown whole, one under the other, the note
// names the port of the test address as it is typed, and going back to the built-in server gives
// that server its own address and folder again.
TEST_F(ServersWindows, ApachePageNotesFitAndTheBuiltInServerGetsItsFieldsBack) {
    const QString served = dir.file(QStringLiteral("www/html"));
    dialog()->apacheOffer = [&] { return ApacheOffer{QStringLiteral("http://localhost/"), served}; };
    window->show();
    run(cmd::ServerOptions);
    QLineEdit* url = dialog()->field(QStringLiteral("EditTestUrl"));
    QLineEdit* root = dialog()->field(QStringLiteral("EditServerDocumentRoot"));
    const QString builtInUrl = url->text();
    const QString builtInRoot = root->text();
    dialog()->httpTypeBox()->setCurrentIndex(int(HttpServerType::Apache));
    QApplication::processEvents();
    auto* note = dialog()->findChild<QLabel*>(QStringLiteral("LabelApacheOffer"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    url->setText(QStringLiteral("http://localhost:8282/"));
    QApplication::processEvents();
    EXPECT_TRUE(note->text().contains(QStringLiteral("8282"))) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("http://localhost/ "))) << note->text().toStdString();
    // Every label of the page shows its whole text and none lies over another.
    QWidget* page = note->parentWidget();
    QList<QRect> taken;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        const QRect area(label->mapTo(dialog(), QPoint(0, 0)), label->size());
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        else
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        for (const QRect& other : std::as_const(taken))
            EXPECT_FALSE(area.intersects(other)) << label->text().toStdString();
        taken << area;
    }
    dialog()->httpTypeBox()->setCurrentIndex(int(HttpServerType::BuiltInPhp));
    EXPECT_EQ(url->text(), builtInUrl);
    EXPECT_EQ(root->text(), builtInRoot);
    dialog()->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
}

// A note of the servers in the status bar may be longer than its panel: the panel's tool tip holds
// it whole, and the servers' log has it too.
TEST_F(ServersWindows, AStatusNoteIsWholeInThePanelsToolTipAndInTheLog) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(writeHttpServerFile(httpFile(), deliveredHttpServerSettings(), nullptr));
    start({});
    window->currentSettings().change([&](UserSettings& s) {
        s.documentRoot = dir.file(QStringLiteral("public_html"));
        s.testUrl = QStringLiteral("http://127.0.0.1:%1/index.php3").arg(holder.serverPort());
    });
    ASSERT_TRUE(waitFor([&] { return control()->phpServer().isRunning(); }))
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(QLatin1Char(' ')).toStdString();
    const QString note = window->statusPanelText(StatusPanel::Hint);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Port %1 jest zajęty").arg(holder.serverPort())))
        << note.toStdString();
    auto* panel = window->findChild<QLabel*>(QStringLiteral("StatusPanel6"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->toolTip(), note);
    EXPECT_TRUE(control()->log().text().contains(note));
}
