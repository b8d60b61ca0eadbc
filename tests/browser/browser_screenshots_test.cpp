// Pictures of the "Przeglądaj" page previewing a PHP page, of the live preview, of the mini
// browser, of the help's main page and of the server windows for docs/screenshots. Runs only when
// WERTAN_SCREENSHOT_DIR names the folder to write them to.
#include "browser/ui/browser_frame.h"
#include "browser/ui/live_preview.h"
#include "browser/ui/mini_browser_window.h"
#include "servers/php_server_support.h"
#include "servers/server_control.h"
#include "servers/ui/server_config_dialog.h"
#include "servers/ui/servers_tool_window.h"
#include "shell/main_window_harness.h"

#include <QComboBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

// Each test gets a main window at a fixed size, already shown, and the folder its pictures are
// written to.
class BrowserScreenshots : public MainWindowHarness {
protected:
    QDir out;
    void SetUp() override {
        const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
        // The skip comes before MainWindowHarness::SetUp, so a run without the variable builds no
        // window at all.
        if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
        out = QDir(folder);
        MainWindowHarness::SetUp();
        // 1000×700 is the picture size for most tests; LivePreviewBesideAPhpPage widens it to
        // 1200×720 so the editor and the preview both fit.
        window->resize(1000, 700);
        window->show();
    }
    // Lets the web view paint what it has loaded.
    static void settle(int ms = 800) {
        QElapsedTimer clock;
        clock.start();
        // Each round of processEvents is capped at 20 ms, so the clock is checked often; with the
        // default of 800 a picture is taken about 0.8 s after the load ends.
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    bool loaded(BrowserFrame* frame, const QString& title) {
        // Both conditions must hold in the same check, so a page that is still loading under the
        // right title does not count; 30 s leaves room for the PHP server's first answer.
        return waitFor([&] { return frame->title() == title && !frame->isLoading(); }, 30000);
    }
};

} // namespace

TEST_F(BrowserScreenshots, PreviewOfAPhpPage) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    // The port goes into the test address below, so each run previews at a port that was free when
    // asked.
    const int port = freePort();
    window->currentSettings().change(
        [&](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("public_html")); });
    window->currentSettings().change(
        [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
    run(cmd::PhpServerStart);
    // The wait's result is not asserted; a server that never starts shows up as a failed load at
    // the title check.
    waitFor([&] { return window->findChild<ServerControl*>()->phpServer().isRunning(); }, 30000);
    // The page mixes HTML and PHP with Polish text, so the picture shows the table rows and the
    // sum that PHP printed, not source.
    const QString path = dir.write(
        QStringLiteral("public_html/index.php3"),
        "<html>\r\n<head><title>Lista zakupów</title></head>\r\n<body style=\"font-family: sans-serif\">\r\n"
        "<h1>Lista zakupów</h1>\r\n<table border=\"1\" cellpadding=\"4\">\r\n"
        "<tr><th>Lp.</th><th>Towar</th><th>Cena</th></tr>\r\n<?php\r\n"
        "$towary = array('Chleb' => 3.49, 'Mleko' => 2.99, 'Ser żółty' => 7.5);\r\n$i = 0;\r\n"
        "foreach ($towary as $nazwa => $cena) {\r\n    $i++;\r\n"
        "    printf(\"<tr><td>%d</td><td>%s</td><td>%.2f zł</td></tr>\\n\", $i, $nazwa, "
        "$cena);\r\n}\r\n?>\r\n"
        "</table>\r\n<p>Razem: <?php echo number_format(array_sum($towary), 2, ',', ' '); ?> zł, "
        "PHP <?php echo PHP_VERSION; ?></p>\r\n</body>\r\n</html>\r\n");
    ws().openDocument(path, QStringLiteral(".PHP3"));
    QTabBar* bar = window->mainPageControl()->tabBar();
    // Tab 1 is "Przeglądaj"; a real click is used rather than setting the index, as a user would
    // switch to it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // "FrameBroswer" is looked up by the object name exactly as spelled there.
    auto* frame = window->findChild<BrowserFrame*>(QStringLiteral("FrameBroswer"));
    // The assertion stops the test before a picture of an unfinished page is saved.
    ASSERT_TRUE(loaded(frame, QStringLiteral("Lista zakupów")));
    settle();
    // save returns false when the file cannot be written, which fails the expectation.
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("browser_page_php_preview.png"))));
}

// The live preview beside a PHP page in the editor.
TEST_F(BrowserScreenshots, LivePreviewBesideAPhpPage) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    const int port = freePort();
    window->resize(1200, 720);
    window->currentSettings().change(
        [&](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("public_html")); });
    window->currentSettings().change(
        [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php").arg(port); });
    run(cmd::PhpServerStart);
    waitFor([&] { return window->findChild<ServerControl*>()->phpServer().isRunning(); }, 30000);
    const QString path =
        dir.write(QStringLiteral("public_html/sklep/index.php"),
                  "<html>\n<head><title>Sklep</title></head>\n<body style=\"font-family: sans-serif\">\n"
                  "<h1>Nasze pieczywo</h1>\n<ul>\n<?php\n"
                  "$towary = array('Chleb' => 3.49, 'Bułka' => 0.6, 'Rogal' => 1.2);\n"
                  "foreach ($towary as $nazwa => $cena) {\n"
                  "    printf(\"<li>%s: %.2f zł</li>\\n\", $nazwa, $cena);\n}\n?>\n</ul>\n"
                  "<p>Dziś: <?php echo date('Y-m-d'); ?></p>\n</body>\n</html>\n");
    ws().openDocument(path, QStringLiteral(".PHP"));
    run(cmd::ViewLivePreview);
    // The live preview has its own frame beside the editor, so that frame is waited on, not the
    // "Przeglądaj" one.
    auto* live = window->findChild<LivePreview*>();
    ASSERT_TRUE(loaded(live->frame(), QStringLiteral("Sklep")));
    settle();
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("live-preview.png"))));
}

TEST_F(BrowserScreenshots, MiniBrowserWithTheManual) {
    run(cmd::ViewHelpInWindow);
    auto* mini = window->findChild<MiniBrowserWindow*>();
    mini->resize(520, 560);
    run(cmd::MiniBrowser); // docked by the browser menu
    // 380 and 620 add up to the window's 1000-pixel width, split between the docked mini browser
    // and the pages.
    window->mainSplitter()->setSizes({380, 620});
    mini->showProgramPage(QStringLiteral("pomoc/manual/ref.strings.html"));
    // Any non-empty title counts, since this test does not fix the manual page's title.
    ASSERT_TRUE(
        waitFor([&] { return !mini->frame()->title().isEmpty() && !mini->frame()->isLoading(); }, 30000));
    settle();
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("mini_browser_docked.png"))));
}

TEST_F(BrowserScreenshots, HelpMainPage) {
    // The help's pages are looked up under programDir; without main.htm the command would have
    // nothing to show.
    if (!QFile::exists(programDir + QStringLiteral("/pomoc/main.htm")))
        GTEST_SKIP() << "the help's main page is not in this tree yet";
    auto* frame = window->findChild<BrowserFrame*>(QStringLiteral("FrameBroswer"));
    run(cmd::HelpMain);
    ASSERT_TRUE(waitFor([&] { return !frame->title().isEmpty() && !frame->isLoading(); }, 30000));
    settle();
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("browser_page_help_main.png"))));
}

// The servers window with its lamps and log: the built-in server running and serving a page, the
// database server stopped.
TEST_F(BrowserScreenshots, ServerWindows) {
    window->mainSplitter()->setSizes({260, 740});
    run(cmd::ServersToolBar);
    run(cmd::ServerOptions);
    auto* dialog = window->findChild<ServerConfigDialog*>();
    // The 200 ms let the dialog paint before it is grabbed on its own.
    settle(200);
    EXPECT_TRUE(dialog->grab().save(out.filePath(QStringLiteral("server_config_dialog.png"))));
    // Hiding the dialog keeps it out of the window picture taken below.
    dialog->hide();
    if (phpInstalled()) {
        const int port = freePort();
        window->currentSettings().change(
            [&](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("public_html")); });
        window->currentSettings().change(
            [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
        // The page reads an undefined variable, so the request below makes PHP report $brak in the
        // servers' log.
        dir.write(QStringLiteral("public_html/index.php3"), "<?php echo $brak;");
        run(cmd::PhpServerStart);
        waitFor([&] { return window->findChild<ServerControl*>()->phpServer().isRunning(); }, 30000);
        httpGet(window->settings().testUrl);
        // The 5 s wait is not asserted, so a slow log only gives a picture without that line.
        waitFor([&] { return window->findChild<ServerControl*>()->log().text().contains("$brak"); }, 5000);
    }
    settle(300);
    EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("servers-window.png"))));
    // The server is stopped after the picture has been taken.
    run(cmd::PhpServerStop);
}
