// The "Przeglądaj" page, the preview through the real built-in PHP server, the browser menu, the
// mini browser and the help commands, through the real main window.
#include "browser/ui/browser_frame.h"
#include "browser/ui/live_preview.h"
#include "browser/ui/mini_browser_window.h"
#include "catalogue/ui/hint_window.h"
#include "classlib/ui/template_panel.h"
#include "editor/php_save_check.h"
#include "editor/ui/code_editor.h"
#include "projects/ui/new_project_dialog.h"
#include "servers/php_server_support.h"
#include "servers/server_control.h"
#include "shell/main_window_harness.h"
#include "shell/ui/wiring/program_windows.h"
#include "widgets/web_engine.h"
#include "widgets/web_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

using namespace wertan;
using namespace wertan::test;

namespace {

class BrowserWindows : public MainWindowHarness {
protected:
    // The window is shown and active, so that its shortcuts take keys.
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
    }
    BrowserFrame* frame() { return window->findChild<BrowserFrame*>(QStringLiteral("FrameBroswer")); }
    MiniBrowserWindow* mini() { return window->findChild<MiniBrowserWindow*>(); }
    ServerControl* servers() { return window->findChild<ServerControl*>(); }
    QTabWidget* pages() { return window->mainPageControl(); }
    QString programPage(const QString& relative) {
        return QUrl::fromLocalFile(
                   QDir(programDir).filePath(QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'))))
            .toString();
    }
    // The user clicks the "Przeglądaj" or the "Kod" tab. A click activates the window on a desktop;
    // the offscreen platform is told so (the web view's own window takes the activation there).
    void clickMainPage(int index) {
        QTabBar* bar = pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::setActiveWindow(window.get());
    }
    void switchToBrowser() { clickMainPage(1); }
    void switchToCode() { clickMainPage(0); }

    QString root() { return dir.file(QStringLiteral("public_html")); }
    // The built-in server at a free port over a private document root, as the user would set it up.
    int port = 0;
    void startServer() {
        if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
        port = freePort();
        window->currentSettings().change([&](UserSettings& s) { s.documentRoot = root(); });
        window->currentSettings().change(
            [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
        run(cmd::PhpServerStart); // the answer comes by signal, once PHP listens
        ASSERT_TRUE(waitFor([&] { return !servers()->phpServerStarting(); }, 30000));
        ASSERT_TRUE(servers()->phpServer().isRunning())
            << prompts.askedTexts(AskedPrompt::Kind::Error).join(QLatin1Char(' ')).toStdString();
    }
    QString at(const QString& path) { return QStringLiteral("http://localhost:%1%2").arg(port).arg(path); }
    bool waitForTitle(BrowserFrame* f, const QString& title) {
        return waitFor([&] { return f->title() == title && !f->isLoading(); }, 30000);
    }
};

} // namespace

// The history starts with the help's main page; the web view is made only when the page is shown.
TEST_F(BrowserWindows, StartsWithTheHelpMainPageAndNoViewYet) {
    showWindow();
    EXPECT_EQ(frame()->history().history(), QStringList{programPage(QStringLiteral("pomoc/main.htm"))});
    EXPECT_EQ(frame()->history().historyIndex(), 0);
    EXPECT_FALSE(frame()->hasView());
    EXPECT_EQ(frame()->addressBox()->currentText(), programPage(QStringLiteral("pomoc/main.htm")));
    EXPECT_FALSE(mini()->isVisible());
    EXPECT_EQ(mini()->frame()->addressBox()->currentText(), QStringLiteral("http://"));
    EXPECT_FALSE(mini()->frame()->commandAction(QStringLiteral("ActBack"))->isEnabled());
    EXPECT_FALSE(mini()->frame()->commandAction(QStringLiteral("ActNext"))->isEnabled());
}

// A page written and previewed: the document is saved to its file and the test address shows
// PHP's output, its title in the frame's status panel.
TEST_F(BrowserWindows, PreviewSavesAndShowsThePhpOutput) {
    startServer();
    const QString path = dir.write(QStringLiteral("public_html/index.php3"), "");
    ws().openDocument(path, QStringLiteral(".PHP3"));
    type(QStringLiteral("<html><head><title><?php echo 'Wynik ' . (6 * 7); ?></title></head><body>"
                        "<?php echo str_repeat('ok ', 3); ?></body></html>"));
    ASSERT_TRUE(ws().activePage()->isChanged());
    showWindow();
    switchToBrowser();
    // The text as typed (the line end the document's format gives, if any, aside).
    EXPECT_EQ(readAll(path).trimmed(),
              QByteArray("<html><head><title><?php echo 'Wynik ' . (6 * 7); ?></title></head><body>"
                         "<?php echo str_repeat('ok ', 3); ?></body></html>"));
    EXPECT_TRUE(ws().activePage()->isChanged()); // the preview's write leaves the changed state
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QString());
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Wynik 42")));
    EXPECT_EQ(frame()->history().history().last(), at(QStringLiteral("/index.php3")));
    EXPECT_EQ(frame()->addressBox()->itemText(0), at(QStringLiteral("/index.php3")));
    QString html;
    frame()->view()->toHtml([&](const QString& h) { html = h; });
    ASSERT_TRUE(waitFor([&] { return !html.isEmpty(); }));
    EXPECT_TRUE(html.contains(QStringLiteral("ok ok ok"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<?php")));
}

// The preview follows the active document: at start it shows the document at its own address.
TEST_F(BrowserWindows, PreviewOfTheActiveDocumentsOwnAddress) {
    startServer();
    const QString path =
        dir.write(QStringLiteral("public_html/dzial/kontakt.php"),
                  "<title><?php echo 'Kontakt ', basename($_SERVER['PHP_SELF']); ?></title>");
    ws().openDocument(path, QStringLiteral(".PHP"));
    EXPECT_TRUE(window->action(cmd::PreviewDocument)->isChecked());
    EXPECT_FALSE(window->action(cmd::PreviewTestAddress)->isChecked());
    showWindow();
    switchToBrowser();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Kontakt kontakt.php")));
    EXPECT_EQ(frame()->history().history().last(), at(QStringLiteral("/dzial/kontakt.php")));

    // A document outside the document root: the test address is shown, the status bar says why,
    // and the router's answer for a page that is not there is Polish.
    switchToCode();
    ws().openDocument(dir.write(QStringLiteral("inne/a.php"), "x"), QStringLiteral(".PHP"));
    switchToBrowser();
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
    EXPECT_TRUE(window->statusPanelText(StatusPanel::Hint)
                    .contains(QStringLiteral("nie leży w głównym katalogu serwera")))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Nie znaleziono strony")))
        << frame()->title().toStdString() << " " << frame()->history().history().last().toStdString();
    EXPECT_EQ(frame()->history().history().last(), at(QStringLiteral("/index.php3")));
}

// From page to preview with real key events: a project made through "Nowy projekt" in the document
// root, a page typed and saved there is shown by "Przeglądaj" and by the live preview with its PHP
// output, a changed save reloads both with the new output, a syntax error on line 3 marks that line
// and names it in the status bar until a clean save, and the counter class inserted from its class
// page into a page that ends in HTML shows the counter and no PHP text.
TEST_F(BrowserWindows, FromPageToPreview) {
    startServer();
    showWindow();
    LivePreview* live = window->findChild<LivePreview*>();
    ASSERT_NE(live, nullptr);
    QTest::keyClick(window.get(), Qt::Key_F12); // "Podgląd na żywo"
    ASSERT_TRUE(live->isVisible());

    // "Plik" > "Nowy Projekt" by its keys; the name and the folder typed in the dialog.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
    auto* newProject = window->findChild<NewProjectDialog*>();
    ASSERT_NE(newProject, nullptr);
    ASSERT_TRUE(waitFor([&] { return newProject->isVisible(); }, 5000));
    EXPECT_TRUE(newProject->inRootBox()->isChecked());
    newProject->nameField()->setFocus();
    QTest::keyClick(newProject->nameField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(newProject->nameField(), QStringLiteral("Sklep"));
    QTest::keyClick(newProject->inRootDirectoryField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(newProject->inRootDirectoryField(), QStringLiteral("sklep"));
    QTest::mouseClick(newProject->okButton(), Qt::LeftButton);
    ASSERT_FALSE(newProject->isVisible())
        << prompts.askedTexts(AskedPrompt::Kind::Message).join(' ').toStdString();
    ASSERT_TRUE(QFileInfo::exists(root() + QStringLiteral("/sklep/Sklep.phq")));

    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    CodeEditor* editor = ws().activeEditor();
    const auto typeLines = [&](const QStringList& lines) {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        for (const QString& line : lines) {
            QTest::keyClicks(editor, line);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    };
    const auto save = [&] { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); };
    typeLines({QStringLiteral("<title><?php echo 'Sklep ' . (6 * 7); ?></title>")});
    const QString page = root() + QStringLiteral("/sklep/index.php");
    prompts.queueFiles({page});
    save();
    ASSERT_EQ(ws().activePage()->document()->origin().path(), page);
    // The save dialog started in the project's folder.
    const auto saves =
        std::count_if(prompts.asked().begin(), prompts.asked().end(),
                      [](const AskedPrompt& a) { return a.kind == AskedPrompt::Kind::SaveFile; });
    ASSERT_EQ(saves, 1);
    for (const AskedPrompt& a : prompts.asked())
        if (a.kind == AskedPrompt::Kind::SaveFile) {
            EXPECT_EQ(QDir(a.fileRequest.directory).canonicalPath(),
                      QDir(root() + QStringLiteral("/sklep")).canonicalPath());
        }
    // The live preview beside the editor shows the saved page at once.
    ASSERT_TRUE(waitForTitle(live->frame(), QStringLiteral("Sklep 42")));
    EXPECT_EQ(live->address(), at(QStringLiteral("/sklep/index.php")));
    switchToBrowser();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Sklep 42")));
    EXPECT_EQ(frame()->history().history().last(), at(QStringLiteral("/sklep/index.php")));

    // A changed text saved: the live preview shows the new output, and so does "Przeglądaj".
    switchToCode();
    typeLines({QStringLiteral("<title><?php echo 'Sklep ' . (6 * 7 + 1); ?></title>")});
    save();
    ASSERT_TRUE(waitForTitle(live->frame(), QStringLiteral("Sklep 43")))
        << live->frame()->title().toStdString() << " " << readAll(page).toStdString() << " changed "
        << ws().activePage()->isChanged() << " active " << (QApplication::activeWindow() == window.get())
        << " loading " << live->frame()->isLoading() << " "
        << live->frame()->history().history().join(' ').toStdString();
    switchToBrowser();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Sklep 43")));
    // The switch to "Przeglądaj" writes the text and reloads the live preview too.
    switchToCode();
    typeLines({QStringLiteral("<title><?php echo 'Sklep ' . (6 * 7 + 2); ?></title>")});
    switchToBrowser();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Sklep 44")));
    ASSERT_TRUE(waitForTitle(live->frame(), QStringLiteral("Sklep 44")));

    switchToCode();
    auto* check = window->findChild<PhpSaveCheck*>();
    ASSERT_NE(check, nullptr);
    QSignalSpy checked(check, &PhpSaveCheck::checked);
    typeLines({QStringLiteral("<?php"), QStringLiteral("$a = 1;"), QStringLiteral("$b = ;")});
    save();
    ASSERT_TRUE(checked.wait(30000));
    EXPECT_EQ(editor->errorLine(), 2);
    EXPECT_TRUE(window->statusPanelText(StatusPanel::Hint).contains(QStringLiteral("wierszu 3")))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    typeLines({QStringLiteral("<?php"), QStringLiteral("$a = 1;"), QStringLiteral("$b = 2;")});
    save();
    ASSERT_TRUE(checked.wait(30000));
    EXPECT_EQ(editor->errorLine(), -1);
    EXPECT_FALSE(window->statusPanelText(StatusPanel::Hint).contains(QStringLiteral("wierszu")))
        << window->statusPanelText(StatusPanel::Hint).toStdString() << "\n"
        << activeText();

    // The counter from its class page ("Strona WWW" > the counter's button > "Wstaw") into a page
    // that ends in HTML.
    typeLines({QStringLiteral("<HTML><BODY>"), QStringLiteral("<CENTER>Witaj</CENTER>"),
               QStringLiteral("</BODY></HTML>")});
    save();
    QTabWidget* classPages = window->toolPages();
    QToolButton* counter = nullptr;
    int counterPage = -1;
    for (int i = 0; i < classPages->count() && !counter; ++i)
        for (QToolButton* b : classPages->widget(i)->findChildren<QToolButton*>())
            if (b->toolTip() == QStringLiteral("licznik")) {
                counter = b;
                counterPage = i;
            }
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(classPages->tabText(counterPage).remove(QLatin1Char('&')), QStringLiteral("Strona WWW"));
    QTest::mouseClick(classPages->tabBar(), Qt::LeftButton, {},
                      classPages->tabBar()->tabRect(counterPage).center());
    ASSERT_TRUE(waitFor([&] { return counter->isVisible(); }, 5000));
    QTest::mouseClick(counter, Qt::LeftButton);
    auto* panel = window->findChild<TemplatePanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor([&] { return panel->insertButton()->isVisible(); }, 5000));
    QTest::mouseClick(panel->insertButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(' ').toStdString();
    save();
    // The page's text comes back later than asked: kept where a late answer can still write.
    const auto html = std::make_shared<QString>();
    const auto showsCounter = [&](BrowserFrame* f) {
        return waitFor(
            [&] {
                if (f->isLoading() || !f->hasView()) return false;
                f->view()->toHtml([html](const QString& h) { *html = h; });
                return html->contains(QStringLiteral("zk-licznik"));
            },
            30000);
    };
    ASSERT_TRUE(showsCounter(live->frame())) << html->toStdString() << "\n" << activeText();
    switchToBrowser();
    html->clear();
    ASSERT_TRUE(showsCounter(frame())) << html->toStdString();
    EXPECT_FALSE(html->contains(QStringLiteral("$new"))) << html->toStdString();
    EXPECT_FALSE(html->contains(QStringLiteral("zkliczniknew"))) << html->toStdString();
}

// "Brak zdefiniowanego pliku do przeglądania": the document is still saved, nothing is loaded; an
// untitled document is not saved, and "Przeglądaj jako plik..." shows the test address for it.
TEST_F(BrowserWindows, PreviewRulesWithoutALoad) {
    const QString path = dir.write(QStringLiteral("a.php3"), "old");
    ws().openDocument(path, QStringLiteral(".PHP3"));
    ws().activeEditor()->setDocumentBytes("new\r\n");
    run(cmd::PreviewNothing);
    EXPECT_TRUE(window->action(cmd::PreviewNothing)->isChecked());
    EXPECT_FALSE(window->action(cmd::PreviewTestAddress)->isChecked());
    showWindow();
    switchToBrowser();
    EXPECT_EQ(readAll(path), QByteArray("new\r\n"));
    EXPECT_EQ(frame()->history().history().size(), 1);

    switchToCode();
    prompts.queueText(QStringLiteral("http://localhost:8000/inna.php3"));
    run(cmd::PreviewTestAddress);
    ws().newPhpDocument();
    switchToBrowser();
    EXPECT_EQ(frame()->history().history().last(), QStringLiteral("http://localhost:8000/inna.php3"));
    EXPECT_TRUE(ws().activePage()->document()->caption().startsWith(QStringLiteral("Bez nazwy")));
}

// With the local server stopped the preview shows a Polish page naming the server, the address,
// why nothing came and what to do; once the server runs, "Odśwież" shows the page itself.
TEST_F(BrowserWindows, StoppedServerGivesAPolishPreviewPage) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    port = freePort();
    window->currentSettings().change([&](UserSettings& s) { s.documentRoot = root(); });
    window->currentSettings().change(
        [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
    run(cmd::PhpServerStop);
    const QString path = dir.write(QStringLiteral("public_html/strona.php"), "<title>Strona</title>");
    ws().openDocument(path, QStringLiteral(".PHP"));
    showWindow();
    switchToBrowser();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Podgląd niedostępny")))
        << frame()->title().toStdString();
    QString text;
    frame()->view()->toPlainText([&](const QString& t) { text = t; });
    ASSERT_TRUE(waitFor([&] { return !text.isEmpty(); }));
    for (const QString& expected :
         {QStringLiteral("Lokalny serwer Serwer PHP nie udostępnił strony"),
          at(QStringLiteral("/strona.php")), QStringLiteral("pod tym adresem nic nie nasłuchuje"),
          QStringLiteral("Serwer PHP: zatrzymany"), QStringLiteral("Serwery > Uruchom wbudowany serwer PHP")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("This site"))) << text.toStdString();
    EXPECT_EQ(frame()->currentAddress(), at(QStringLiteral("/strona.php")));

    const QStringList history = frame()->history().history();
    run(cmd::PhpServerStart);
    ASSERT_TRUE(waitFor([&] { return servers()->phpServer().isRunning(); }, 30000));
    frame()->reload();
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Strona"))) << frame()->title().toStdString();
    EXPECT_EQ(frame()->history().history(), history);
}

// PHP's errors in the preview: PHP's own message is shown, its file and line a link that opens
// the document at that line; a 500 without a page gets the program's Polish page that says where
// to look.
TEST_F(BrowserWindows, PhpErrorsShowInThePreviewAndTheirLinksOpenTheLine) {
    startServer();
    const QString path = dir.write(QStringLiteral("public_html/blad.php"),
                                   "<?php\n$x = 1;\necho $nieznana;\nnie_ma_takiej();\n");
    showWindow();
    switchToBrowser();
    frame()->navigateTo(at(QStringLiteral("/blad.php")));
    QString text;
    ASSERT_TRUE(waitFor(
        [&] {
            if (frame()->isLoading()) return false;
            frame()->view()->toPlainText([&](const QString& t) { text = t; });
            QApplication::processEvents();
            return text.contains(QStringLiteral("nie_ma_takiej"));
        },
        30000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Warning"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Undefined variable $nieznana"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("HTTP ERROR"))) << text.toStdString();

    // The warning's file is a link: a click opens blad.php in the editor at line 3. (The answers
    // of the page outlive a failed wait: they go to a shared place.)
    const auto clicked = std::make_shared<QString>();
    const bool linked = waitFor(
        [&] {
            frame()->view()->runScript(
                QStringLiteral("(function(){var a=document.querySelector('a[data-wertan-line]');"
                               "if(!a)return '';a.click();return a.getAttribute('data-wertan-line');})()"),
                [clicked](const QVariant& v) { *clicked = v.toString(); });
            QApplication::processEvents();
            return !clicked->isEmpty();
        },
        10000);
    if (!linked) {
        const auto html = std::make_shared<QString>();
        frame()->view()->toHtml([html](const QString& h) { *html = h; });
        waitFor([&] { return !html->isEmpty(); }, 5000);
        FAIL() << "no link in the page:\n" << html->toStdString();
    }
    EXPECT_EQ(*clicked, QStringLiteral("3"));
    ASSERT_TRUE(waitFor(
        [&] { return ws().activePage()->document()->caption() == QStringLiteral("blad.php"); }, 10000));
    EXPECT_EQ(ws().activeEditor()->caretLine(), 3);
    EXPECT_EQ(pages()->currentIndex(), 0) << "the editor is shown";
    EXPECT_EQ(frame()->currentAddress(), at(QStringLiteral("/blad.php"))) << "the link is not loaded";

    // A page that ends with status 500 and says nothing.
    dir.write(QStringLiteral("public_html/pusta.php"), "<?php http_response_code(500);\n");
    switchToBrowser();
    frame()->navigateTo(at(QStringLiteral("/pusta.php")));
    ASSERT_TRUE(waitForTitle(frame(), QStringLiteral("Podgląd niedostępny")))
        << frame()->title().toStdString();
    text.clear();
    frame()->view()->toPlainText([&](const QString& t) { text = t; });
    ASSERT_TRUE(waitFor([&] { return !text.isEmpty(); }));
    EXPECT_TRUE(text.contains(QStringLiteral("błędem HTTP 500"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("dziennika serwerów"))) << text.toStdString();
}

// The input box: a new address becomes the test address and checks its item; the same address or
// a cancel changes nothing.
TEST_F(BrowserWindows, BrowseAsFileAsksForTheAddress) {
    run(cmd::PreviewNothing);
    const QString first = window->settings().testUrl;
    EXPECT_EQ(first, QStringLiteral("http://localhost:8000/index.php3"));
    prompts.queueText(first);
    run(cmd::PreviewTestAddress);
    EXPECT_TRUE(window->action(cmd::PreviewNothing)->isChecked());
    EXPECT_FALSE(window->action(cmd::PreviewTestAddress)->isChecked());
    prompts.queueCancel();
    run(cmd::PreviewTestAddress);
    EXPECT_TRUE(window->action(cmd::PreviewNothing)->isChecked());
    prompts.queueText(QStringLiteral("http://localhost:8000/kontakt.php"));
    run(cmd::PreviewTestAddress);
    EXPECT_TRUE(window->action(cmd::PreviewTestAddress)->isChecked());
    EXPECT_FALSE(window->action(cmd::PreviewNothing)->isChecked());
    EXPECT_EQ(window->settings().testUrl, QStringLiteral("http://localhost:8000/kontakt.php"));
    ASSERT_EQ(prompts.asked().size(), 3u);
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Podaj adres strony do przeglądania:"));
}

// The other browsers get the test address: the options' browser program and the system's browser.
TEST_F(BrowserWindows, OtherBrowsersGetTheTestAddress) {
    window->currentSettings().change(
        [&](UserSettings& s) { s.browserPath = QStringLiteral("/usr/bin/firefox"); });
    run(cmd::BrowserProgram);
    run(cmd::SystemBrowser);
    run(cmd::PreviewNothing);
    run(cmd::BrowserProgram);
    ASSERT_EQ(launcher.launches().size(), 3u);
    EXPECT_EQ(launcher.launches()[0].program, QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(launcher.launches()[0].arguments,
              QStringList{QStringLiteral("http://localhost:8000/index.php3")});
    EXPECT_TRUE(launcher.launches()[1].document);
    EXPECT_EQ(launcher.launches()[1].program, QStringLiteral("http://localhost:8000/index.php3"));
    EXPECT_TRUE(launcher.launches()[2].arguments.isEmpty());
}

// F1 in the browser mode shows the program's help in the "Przeglądaj" page without saving the
// active document, and the next switch by hand is a preview again.
TEST_F(BrowserWindows, HelpInTheBrowserPageSavesNothing) {
    const QString path = dir.write(QStringLiteral("a.php3"), "old");
    ws().openDocument(path, QStringLiteral(".PHP3"));
    ws().activeEditor()->setDocumentBytes("new\r\n");
    showWindow();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(frame()->history().history().last(), programPage(QStringLiteral("pomoc/pomoc/pomoc.htm")));
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_FALSE(browserShownForHelp(*window->parts().browser));
    QTest::keyClick(window.get(), Qt::Key_F1, Qt::ShiftModifier); // already on the page
    EXPECT_EQ(frame()->history().history().last(), programPage(QStringLiteral("pomoc/pomoc/indeks.htm")));
    EXPECT_FALSE(browserShownForHelp(*window->parts().browser));
    switchToCode();
    run(cmd::PreviewNothing);
    switchToBrowser();
    EXPECT_EQ(readAll(path), QByteArray("new\r\n"));
}

// The docking-area mode: the mini browser docked, or nothing when the area is hidden; the home page
// goes to the "Przeglądaj" page there.
TEST_F(BrowserWindows, HelpInTheDockingArea) {
    showWindow();
    run(cmd::ViewHelpInDockingArea);
    run(cmd::ViewDockingShow); // hides the area
    ASSERT_FALSE(window->dockingArea()->isVisible());
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_FALSE(mini()->isVisible());
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_TRUE(mini()->frame()->history().history().isEmpty());

    run(cmd::ViewDockingShow);
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(mini()->isVisible());
    EXPECT_TRUE(window->dockingArea()->isAncestorOf(mini()));
    EXPECT_EQ(mini()->frame()->history().history(),
              QStringList{programPage(QStringLiteral("pomoc/pomoc/pomoc.htm"))});
    EXPECT_TRUE(window->action(cmd::MiniBrowser)->isChecked());

    run(cmd::HelpHomePage);
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(frame()->history().history().last(), programPage(QStringLiteral("pomoc/main.htm")));

    // The window mode: the mini browser floats.
    run(cmd::ViewHelpInWindow);
    run(cmd::HelpIndex);
    EXPECT_TRUE(mini()->isVisible());
    EXPECT_TRUE(mini()->isWindow());
    EXPECT_EQ(mini()->frame()->history().history().last(),
              programPage(QStringLiteral("pomoc/pomoc/indeks.htm")));
}

// "Mini Przeglądarka" docks the mini browser; closing it hides it and unchecks the item; choosing
// the item again shows it docked.
TEST_F(BrowserWindows, MiniBrowserToggleAndClose) {
    showWindow();
    QAction* item = window->action(cmd::MiniBrowser);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(mini()->isVisible());
    EXPECT_TRUE(window->dockingArea()->isAncestorOf(mini()));
    mini()->close();
    EXPECT_FALSE(mini()->isVisible());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(mini()->isVisible());
    EXPECT_TRUE(window->dockingArea()->isAncestorOf(mini()));
    item->trigger();
    EXPECT_FALSE(mini()->isVisible());
    // The tool area's button runs the default item.
    window->findChild<QToolButton*>(QStringLiteral("BtnBrowse"))->click();
    EXPECT_TRUE(mini()->isVisible());
}

// The link menu and the "Pomoc" button load pages under the program directory in the mini browser;
// the Help buttons fall back to the program's help when the main page's command is disabled.
TEST_F(BrowserWindows, LinkMenuAndHelpButtons) {
    showWindow();
    run(cmd::MiniBrowser);
    QMenu* links = mini()->linkMenu();
    QAction* funcref = nullptr;
    for (QAction* a : links->findChildren<QAction*>())
        if (a->data().toString() == QStringLiteral("pomoc/manual/funcref.html")) funcref = a;
    ASSERT_NE(funcref, nullptr);
    funcref->trigger();
    EXPECT_EQ(mini()->frame()->history().history().last(),
              programPage(QStringLiteral("pomoc/manual/funcref.html")));
    ASSERT_TRUE(waitFor(
        [&] {
            return mini()->frame()->title().contains(QStringLiteral("Function Reference")) ||
                   mini()->frame()->title().contains(QStringLiteral("funkcj"), Qt::CaseInsensitive);
        },
        30000))
        << mini()->frame()->title().toStdString();

    mini()->frame()->helpButton()->click();
    EXPECT_EQ(mini()->frame()->history().history().last(), programPage(QStringLiteral("pomoc/main.htm")));
    window->action(cmd::HelpMain)->setEnabled(false);
    frame()->helpButton()->click();
    EXPECT_EQ(frame()->history().history().last(), programPage(QStringLiteral("pomoc/pomoc/pomoc.htm")));
}

// A link clicked in a page goes to the history and the address box, not to the drop-down list; Back
// and Next follow the history.
TEST_F(BrowserWindows, LinksBackAndNextInTheView) {
    const QString first = dir.write(
        QStringLiteral("p1.html"),
        "<html><head><title>Jeden</title></head><body>"
        "<a id='dalej' href='p2.html' style='position:fixed;left:0;top:0;right:0;bottom:0'>dalej</a>"
        "</body></html>");
    dir.write(QStringLiteral("p2.html"), "<html><head><title>Dwa</title></head><body>dwa</body></html>");
    run(cmd::PreviewNothing); // the switch below loads no preview (the untitled document's test address)
    showWindow();
    pages()->setCurrentIndex(1);
    BrowserFrame* f = frame();
    ASSERT_TRUE(waitFor([&] { return !f->isLoading() && f->hasView(); }, 30000));
    f->addressBox()->setEditText(QUrl::fromLocalFile(first).toString());
    f->commandAction(QStringLiteral("ActGo"))->trigger();
    ASSERT_TRUE(waitForTitle(f, QStringLiteral("Jeden")))
        << f->title().toStdString() << " " << f->history().history().join(QLatin1Char(' ')).toStdString()
        << f->isLoading();
    // The user clicks the link, which covers the page.
    QWidget* surface = f->view()->widget()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
    ASSERT_TRUE(waitForTitle(f, QStringLiteral("Dwa")));
    const QString second = QUrl::fromLocalFile(dir.file(QStringLiteral("p2.html"))).toString();
    EXPECT_EQ(f->history().history().last(), second);
    EXPECT_EQ(f->addressBox()->currentText(), second);
    EXPECT_EQ(f->addressBox()->findText(second), -1);
    EXPECT_EQ(f->addressBox()->itemText(0), QUrl::fromLocalFile(first).toString());
    EXPECT_TRUE(f->commandAction(QStringLiteral("ActBack"))->isEnabled());
    EXPECT_FALSE(f->commandAction(QStringLiteral("ActNext"))->isEnabled());
    f->commandAction(QStringLiteral("ActBack"))->trigger();
    EXPECT_EQ(f->addressBox()->currentText(), QUrl::fromLocalFile(first).toString());
    ASSERT_TRUE(waitForTitle(f, QStringLiteral("Jeden")))
        << f->title().toStdString() << " " << f->history().history().join(QLatin1Char(' ')).toStdString()
        << f->isLoading() << f->view()->url().toString().toStdString();
    EXPECT_TRUE(f->commandAction(QStringLiteral("ActNext"))->isEnabled());
    EXPECT_EQ(f->history().history().size(), 3);
}

namespace {

class LivePreviewWindows : public BrowserWindows {
protected:
    LivePreview* live() { return window->findChild<LivePreview*>(); }
    WebView* livePage() { return live()->frame()->view(); }
    // The page's vertical scroll, as the web view reports it after painting.
    qreal scrollY() { return livePage()->scrollPosition().y(); }
    // The program closed by the user and started again, its window shown.
    void restart() {
        ASSERT_TRUE(window->close());
        start({});
        showWindow();
        window->resize(1000, 700);
    }
};

} // namespace

// The live preview follows the active document: the note for a document the server cannot show,
// the page of one under the document root; turned off, it loads nothing on a save.
TEST_F(LivePreviewWindows, FollowsTheActiveDocument) {
    startServer();
    showWindow();
    EXPECT_FALSE(window->action(cmd::ViewLivePreview)->isChecked());
    EXPECT_TRUE(live()->isHidden());
    QTest::keyClick(window.get(), Qt::Key_F12);
    EXPECT_TRUE(window->action(cmd::ViewLivePreview)->isChecked());
    ASSERT_TRUE(live()->isVisible());
    EXPECT_TRUE(window->codeSplitter()->isAncestorOf(live()));
    // The untitled document of the start: a note, not the test address.
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Brak podglądu tego dokumentu")));
    EXPECT_TRUE(live()->address().isEmpty());
    EXPECT_TRUE(live()->frame()->history().history().isEmpty());

    const QString page =
        dir.write(QStringLiteral("public_html/a/strona.php"), "<title><?php echo 'A' . 1; ?></title>");
    ws().openDocument(page, QStringLiteral(".PHP"));
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("A1")));
    EXPECT_EQ(live()->address(), at(QStringLiteral("/a/strona.php")));
    EXPECT_TRUE(live()->caption().endsWith(QStringLiteral("strona.php")));

    ws().openDocument(dir.write(QStringLiteral("inne/b.php"), "x"), QStringLiteral(".PHP"));
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Brak podglądu tego dokumentu")));
    EXPECT_TRUE(live()->address().isEmpty());
    // The note stands under no address: the previous page's address is not shown with it.
    EXPECT_EQ(live()->frame()->addressBox()->currentText(), QString());
    // Back to the page under the root, which shows again.
    ws().activate(1);
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("A1")));

    // Off: hidden, and a save loads nothing.
    QTest::keyClick(window.get(), Qt::Key_F12);
    EXPECT_TRUE(live()->isHidden());
    const int loads = int(live()->frame()->history().history().size());
    QSignalSpy started(live()->frame(), &BrowserFrame::loadStarted);
    type(QStringLiteral(" "));
    ASSERT_TRUE(ws().saveDocument());
    QTest::qWait(200);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(live()->frame()->history().history().size(), loads);
}

// A save of the page shown starts its reload within 300 ms, and the reloaded page stands where it
// was scrolled.
TEST_F(LivePreviewWindows, SaveReloadsWithin300msKeepingTheScroll) {
    startServer();
    const QString page = dir.write(QStringLiteral("public_html/dlugi.php"),
                                   "<title><?php echo 'Wersja ' . 1; ?></title>\n"
                                   "<?php for ($i = 0; $i < 400; $i++) echo \"<p>wiersz $i</p>\\n\"; ?>\n");
    ws().openDocument(page, QStringLiteral(".PHP"));
    showWindow();
    window->resize(1000, 700);
    run(cmd::ViewLivePreview);
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Wersja 1")));
    livePage()->runScript(QStringLiteral("window.scrollTo(0, 1500);"));
    ASSERT_TRUE(waitFor([&] { return qAbs(scrollY() - 1500) < 1; }, 10000)) << scrollY();

    CodeEditor* editor = ws().activeEditor();
    // "1" of "Wersja ' . 1" becomes "2": the page's title tells the new output.
    const std::string text = editor->documentBytes();
    const auto one = text.find("' . 1");
    ASSERT_NE(one, std::string::npos);
    editor->setSelection(0, int(one) + 4, 0, int(one) + 5);
    QTest::keyClicks(editor, QStringLiteral("2"));

    QElapsedTimer clock;
    qint64 startedAfter = -1;
    QObject::connect(live()->frame(), &BrowserFrame::loadStarted, live(),
                     [&] { startedAfter = startedAfter < 0 ? clock.elapsed() : startedAfter; });
    clock.start();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return startedAfter >= 0; }, 5000));
    EXPECT_LT(startedAfter, 300);
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Wersja 2")));
    EXPECT_TRUE(waitFor([&] { return qAbs(scrollY() - 1500) < 1; }, 10000)) << scrollY();
}

// The live preview shown before the server is up (the program's start, the server started in the
// background) shows the page once the server serves it, not the note that nothing listened.
TEST_F(LivePreviewWindows, ShowsThePageOnceTheServerHasStarted) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    port = freePort();
    window->currentSettings().change([&](UserSettings& s) { s.documentRoot = root(); });
    window->currentSettings().change(
        [&](UserSettings& s) { s.testUrl = QStringLiteral("http://localhost:%1/index.php3").arg(port); });
    const QString page =
        dir.write(QStringLiteral("public_html/strona.php"), "<title><?php echo 'Jest'; ?></title>");
    ws().openDocument(page, QStringLiteral(".PHP"));
    showWindow();
    run(cmd::ViewLivePreview);
    ASSERT_TRUE(waitFor(
        [&] { return !live()->frame()->isLoading() && live()->frame()->title() != QStringLiteral("Jest"); },
        30000));
    run(cmd::PhpServerStart);
    EXPECT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Jest")));
}

// Shown or not and its width come back at the next start.
TEST_F(LivePreviewWindows, StateSurvivesARestart) {
    showWindow();
    window->resize(1000, 700);
    run(cmd::ViewLivePreview);
    QSplitter* split = window->codeSplitter();
    ASSERT_TRUE(waitFor([&] { return split->sizes().value(1) > 0; }));
    const int total = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({total - 333, 333});
    ASSERT_EQ(split->sizes().value(1), 333);
    restart();
    EXPECT_TRUE(window->action(cmd::ViewLivePreview)->isChecked());
    ASSERT_TRUE(live()->isVisible());
    EXPECT_TRUE(waitFor([&] { return window->codeSplitter()->sizes().value(1) == 333; }, 2000))
        << window->codeSplitter()->sizes().value(1);

    // Hidden at exit: hidden at the next start, and the width is kept for the next showing.
    run(cmd::ViewLivePreview);
    restart();
    EXPECT_FALSE(window->action(cmd::ViewLivePreview)->isChecked());
    EXPECT_TRUE(live()->isHidden());
    run(cmd::ViewLivePreview);
    EXPECT_EQ(window->codeSplitter()->sizes().value(1), 333);
}

namespace {

// The mappings of Qt WebEngine's files in this process.
int webEngineMappings() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    return int(maps.readAll().count("WebEngine"));
}

// What a test of the web engine's loading checks is a process that has not loaded it. When an
// earlier test of this process has, the test runs alone in a new process of the test program and
// its result is taken here; true when the caller is to go on with the test in this process.
bool runHereBeforeTheWebEngine() {
    if (!web_engine::isLoaded() && webEngineMappings() == 0) return true;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    const bool finished = child.waitForFinished(240000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

} // namespace

// A start with a small page open maps no part of Qt WebEngine; the first live preview (F12) loads
// the engine's module and shows the page.
TEST_F(LivePreviewWindows, TheWebEngineIsLoadedWithTheFirstPreview) {
    if (!phpInstalled()) GTEST_SKIP() << "php is not installed";
    if (!runHereBeforeTheWebEngine()) return;
    startServer();
    const QString page = dir.write(QStringLiteral("public_html/dwie.php"),
                                   "<title>Dwie linie</title>\n<p><?php echo 'Widać ' . 'tekst'; ?></p>\n");
    ws().openDocument(page, QStringLiteral(".PHP"));
    showWindow();
    QTest::qWait(100); // the start-up's idle work
    EXPECT_EQ(webEngineMappings(), 0);
    EXPECT_FALSE(web_engine::isLoaded());
    EXPECT_FALSE(live()->frame()->hasView());

    QTest::keyClick(window.get(), Qt::Key_F12);
    ASSERT_TRUE(waitForTitle(live()->frame(), QStringLiteral("Dwie linie")))
        << live()->frame()->unavailableText().toStdString();
    EXPECT_GT(webEngineMappings(), 0);
    const auto text = std::make_shared<QString>();
    EXPECT_TRUE(waitFor([&] {
        livePage()->toPlainText([text](const QString& t) { *text = t; });
        return text->contains(QStringLiteral("Widać tekst"));
    })) << text->toStdString();
}

// Without its module the program works on: the pages that need the engine say why, with the
// loader's reason, and the editor goes on taking text.
TEST_F(LivePreviewWindows, WithoutTheModuleThePagesSayWhy) {
    if (!runHereBeforeTheWebEngine()) return;
    const auto restore =
        qScopeGuard([] { web_engine::setModuleFolder(QStringLiteral(WERTAN_BUILD_PROGRAM_DIR)); });
    web_engine::setModuleFolder(dir.file(QStringLiteral("bez-modulu")));
    const QString missing =
        QDir::toNativeSeparators(dir.file(QStringLiteral("bez-modulu/libwertan_webengine.so")));
    showWindow();
    switchToBrowser();
    EXPECT_FALSE(frame()->hasView());
    EXPECT_TRUE(
        frame()->unavailableText().startsWith(QStringLiteral("Nie można wczytać modułu przeglądarki")))
        << frame()->unavailableText().toStdString();
    EXPECT_TRUE(frame()->unavailableText().contains(missing)) << frame()->unavailableText().toStdString();
    // Help in the mini browser, the live preview and the PHP hints: each says the same.
    window->action(cmd::ViewHelpInWindow)->setChecked(true);
    run(cmd::HelpMain);
    ASSERT_TRUE(mini()->isVisible());
    EXPECT_EQ(mini()->frame()->unavailableText(), frame()->unavailableText());
    switchToCode();
    run(cmd::ViewLivePreview);
    ASSERT_TRUE(live()->isVisible());
    EXPECT_EQ(live()->frame()->unavailableText(), frame()->unavailableText());
    run(cmd::ViewPhpHints);
    auto* hints = window->findChild<HintWindow*>();
    ASSERT_TRUE(hints && hints->isVisible());
    EXPECT_EQ(hints->view(), nullptr);
    EXPECT_EQ(hints->unavailableText(), frame()->unavailableText());
    hints->showHint("strlen"); // nothing to show it in: nothing happens

    type(QStringLiteral("dalej pisze"));
    EXPECT_NE(activeText().find("dalej pisze"), std::string::npos) << activeText();
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty())
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(' ').toStdString();
    EXPECT_EQ(webEngineMappings(), 0);
}
