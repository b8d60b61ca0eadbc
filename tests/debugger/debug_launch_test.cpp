// The debug run's settings and trigger, the Xdebug check, and Xdebug off for every other PHP run:
// the syntax check on save and the preview's server, seen through the arguments a stand-in PHP
// program records before running the real one, and through what the served page reports.
#include "debug_fixture.h"
#include "debugger/debug_launch.h"
#include "editor/php_save_check.h"
#include "servers/builtin_php_server.h"
#include "support/php_server_start.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace wertan;
using namespace wertan::test;

// The settings become one "-d" option each, in the order the list holds them, and the only number
// in them is the client port passed in.
TEST(DebugLaunch, DebugRunSettingsAndTrigger) {
    EXPECT_EQ(phpSettingOptions(xdebugDebugSettings(9123)),
              (QStringList{QStringLiteral("-dxdebug.mode=debug"),
                           QStringLiteral("-dxdebug.start_with_request=trigger"),
                           QStringLiteral("-dxdebug.client_host=127.0.0.1"),
                           QStringLiteral("-dxdebug.client_port=9123")}));
    // A preview configuration that the debug configuration is derived from, so the test can check
    // what the debug run keeps from it.
    BuiltInServerConfig preview;
    preview.address = {QStringLiteral("localhost"), 8000};
    preview.documentRoot = QStringLiteral("/r");
    preview.routerScript = QStringLiteral("/p/router.php");
    // Everything from "-S" on must equal the preview's own tail, "-S localhost:8000 -t /r
    // /p/router.php": the debug run changes only the "-d" options placed before it.
    const QStringList debugArgs = builtInServerArguments(debugServerConfig(preview, 9123));
    EXPECT_TRUE(debugArgs.contains(QStringLiteral("-dxdebug.mode=debug")));
    // The preview's off switch must not remain next to the debug one.
    EXPECT_FALSE(debugArgs.contains(QStringLiteral("-dxdebug.mode=off")));
    EXPECT_EQ(debugArgs.mid(debugArgs.indexOf(QStringLiteral("-S"))),
              (QStringList{QStringLiteral("-S"), QStringLiteral("localhost:8000"), QStringLiteral("-t"),
                           QStringLiteral("/r"), QStringLiteral("/p/router.php")}));
    EXPECT_EQ(builtInServerArguments(preview).first(), QStringLiteral("-dxdebug.mode=off"));

    // withDebugTrigger replaces an existing XDEBUG_TRIGGER value instead of adding a second one,
    // and keeps the other query items and their order.
    EXPECT_EQ(debugTriggerCookieHeader(), "XDEBUG_TRIGGER=wertan");
    EXPECT_EQ(withDebugTrigger(QUrl(QStringLiteral("http://localhost:8000/a.php?x=1&XDEBUG_TRIGGER=old")))
                  .toString(),
              QStringLiteral("http://localhost:8000/a.php?x=1&XDEBUG_TRIGGER=wertan"));
}

// Each message is checked for one telling fragment only, so its wording can change around that
// fragment.
TEST(DebugLaunch, MessagesInPolish) {
    EXPECT_TRUE(
        xdebugMissingMessage(QStringLiteral("php")).contains(QStringLiteral("sudo apt install php-xdebug")));
    EXPECT_TRUE(
        debugPortTakenMessage(9003, QStringLiteral("Address in use")).contains(QStringLiteral("zajęty")));
    EXPECT_TRUE(pageEndedWithoutBreakMessage(QStringLiteral("http://localhost:8000/a.php"))
                    .contains(QStringLiteral("nie dochodząc do żadnego punktu przerwania")));
    EXPECT_TRUE(debugConnectionLostMessage(QStringLiteral("reset")).contains(QStringLiteral("zerwane")));
    EXPECT_TRUE(externalServerDebugNote(9123).contains(QStringLiteral("xdebug.client_port=9123")));
    EXPECT_TRUE(externalServerDebugNote(9123).contains(QStringLiteral("XDEBUG_TRIGGER=wertan")));
}

// A run's ready note names what Apache's PHP needs only when Apache (or another server) is chosen.
TEST(DebugLaunch, ReadyNoteTellsWhatAnotherServerNeeds) {
    // With the built-in server the run's own server already has the settings; with Apache or a
    // custom server the note must name both the client port and the trigger.
    const struct {
        HttpServerType chosen;
        bool namesSettings;
    } cases[] = {
        {HttpServerType::BuiltInPhp, false}, {HttpServerType::Apache, true}, {HttpServerType::Custom, true}};
    for (const auto& c : cases) {
        const QString note = debugRunReadyNote(QStringLiteral("a.php"), c.chosen, 9123);
        EXPECT_TRUE(note.startsWith(QStringLiteral("Debugowanie strony a.php"))) << note.toStdString();
        EXPECT_EQ(note.contains(QStringLiteral("xdebug.client_port=9123")), c.namesSettings) << int(c.chosen);
        EXPECT_EQ(note.contains(QStringLiteral("XDEBUG_TRIGGER=wertan")), c.namesSettings) << int(c.chosen);
    }
}

// Both the lower-case and the capitalised module name count, as do CRLF line ends; "xdebugger"
// must not count as a match, and empty output means no Xdebug.
TEST(DebugLaunch, XdebugFoundInTheModuleList) {
    const struct {
        const char* output;
        bool listed;
    } cases[] = {
        {"[PHP Modules]\nCore\nxdebug\n\n[Zend Modules]\nXdebug\nZend OPcache\n", true},
        {"[PHP Modules]\r\nCore\r\nXdebug\r\n", true},
        {"[PHP Modules]\nCore\nxdebugger\n\n[Zend Modules]\nZend OPcache\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(phpModulesListXdebug(c.output), c.listed) << c.output;
}

TEST(DebugLaunch, XdebugCheckRunsInTheBackground) {
    // The first case runs the real php, so the test cannot run without one on the PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty())
        GTEST_SKIP() << "php is not installed";
    const struct {
        const char* program;
        bool installed;
        const char* says;
    } cases[] = {
        {"php", true, ""},
        {"/nonexistent/php", false, "nie udało się uruchomić PHP"},
    };
    for (const auto& c : cases) {
        XdebugCheck check;
        QSignalSpy done(&check, &XdebugCheck::finished);
        check.start(QString::fromUtf8(c.program));
        // finished must come from the event loop, never from inside start(), so a caller can
        // connect to it after starting.
        EXPECT_EQ(done.count(), 0); // never during start()
        ASSERT_TRUE(waitUntil([&] { return done.count() == 1; })) << c.program;
        // For the real php the result follows whether Xdebug is really there; a program that
        // cannot be started gives false and a message saying PHP did not start.
        EXPECT_EQ(done[0][0].toBool(), c.installed && xdebugInstalled()) << c.program;
        EXPECT_TRUE(done[0][1].toString().contains(QString::fromUtf8(c.says)))
            << done[0][1].toString().toStdString();
    }
}

namespace {

// A stand-in for PHP: records its arguments, one per line, then runs the real PHP with them.
QString recordingPhp(const TempDir& dir) {
    // The script's path to the real PHP is fixed here, so later runs go to the same program.
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    const QString log = dir.file(QStringLiteral("args.log"));
    // The script appends every argument on its own line to args.log, writes "---" after each call,
    // then replaces itself with the real PHP through exec, so output and exit code are PHP's own.
    const QString script = dir.write(QStringLiteral("php"), QStringLiteral("#!/bin/sh\n"
                                                                           "printf '%s\\n' \"$@\" >> '%1'\n"
                                                                           "echo --- >> '%1'\n"
                                                                           "exec '%2' \"$@\"\n")
                                                                .arg(log, php)
                                                                .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

} // namespace

// "php -l" on save and the preview's server run with Xdebug off, and the page sees it off; the
// server of a debug run has it on.
TEST(XdebugOff, SyntaxCheckAndPreviewServerRunWithXdebugOff) {
    if (!xdebugInstalled()) GTEST_SKIP() << "php with Xdebug is not installed";
    TempDir dir;
    const QString php = recordingPhp(dir);
    const QString file = dir.write(QStringLiteral("a.php"), "<?php\n$a = 1;\n");

    PhpSaveCheck check(php);
    QSignalSpy checked(&check, &PhpSaveCheck::checked);
    check.check(file);
    ASSERT_TRUE(waitUntil([&] { return checked.count() == 1; }));
    EXPECT_TRUE(checked[0][1].value<PhpLintResult>().clean);
    // "-d" and "xdebug.mode=off" come as two separate arguments here, unlike the server's joined
    // form. "-l" and the file followed by "---" show that they are the call's last arguments.
    QByteArray args = readAll(dir.file(QStringLiteral("args.log")));
    EXPECT_TRUE(args.startsWith("-d\nxdebug.mode=off\n")) << args.toStdString();
    EXPECT_TRUE(args.contains("-l\n" + file.toUtf8() + "\n---\n")) << args.toStdString();

    // With Xdebug off the mode list is empty, so the page prints only "mode="; in a debug run it
    // prints "mode=debug".
    dir.write(QStringLiteral("www/mode.php"), "<?php echo 'mode=' . implode(',', xdebug_info('mode'));\n");
    const struct {
        bool debugRun;
        const char* xdebugArgument; // after the preview's three "-d" pairs
        const char* pageSays;
    } cases[] = {
        {false, "-dxdebug.mode=off", "mode="},
        {true, "-dxdebug.mode=debug", "mode=debug"},
    };
    for (const auto& c : cases) {
        // The log is removed first, so its first line belongs to this server's start and not to
        // the syntax check or the previous case.
        QFile::remove(dir.file(QStringLiteral("args.log")));
        BuiltInServerConfig config;
        config.phpProgram = php;
        // Free ports each time, so the two cases do not collide; the debug case takes a second one
        // for Xdebug's client port.
        config.address = {QStringLiteral("127.0.0.1"), freeLoopbackPort()};
        config.documentRoot = dir.file(QStringLiteral("www"));
        config.routerScript = QStringLiteral(WERTAN_ROUTER_SCRIPT);
        // debugServerConfig swaps the off switch for the debug settings and keeps the address,
        // root and router set above.
        if (c.debugRun) config = debugServerConfig(config, freeLoopbackPort());
        BuiltInPhpServer server;
        const auto started = wertan::test::startBuiltInServer(server, config);
        ASSERT_TRUE(started.ok) << started.error.toStdString();
        args = readAll(dir.file(QStringLiteral("args.log")));
        // Only the first recorded argument is compared: the Xdebug switch must come first on the
        // server's command line.
        EXPECT_EQ(args.split('\n').value(0), QByteArray(c.xdebugArgument)) << args.toStdString();

        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/mode.php").arg(config.address.port))));
        // The reply is awaited with a deadline, so a server that never answers fails the test
        // instead of hanging it.
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->readAll(), QByteArray(c.pageSays));
        delete reply;
        // The server is stopped in each case, so the next one starts fresh on its own port.
        server.stop();
    }
}
