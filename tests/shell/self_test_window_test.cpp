// The self-test window and the about box through the main window: the test run at start-up, the
// commands it disables (and keeps disabled), "Start", "&Zapisz jako...", the help fallback page.
#include "browser/help_pages.h"
#include "main_window_harness.h"
#include "settings/program_options.h"
#include "settings/ui/self_test_window.h"
#include "shell/ui/about_box.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <Qsci/qsciglobal.h>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

class SelfTestWindowTest : public MainWindowHarness {
protected:
    // findChild returns the first SelfTestWindow among the main window's descendants, or null if
    // there is none, so the other helpers only work after the start-up check has built the window.
    SelfTestWindow* selfTest() { return window->findChild<SelfTestWindow*>(); }
    QStringList report() { return selfTest()->reportLines(); }
    // Reads the enabled state of the main window's QAction for the command; this is how the tests
    // see that the self-test disabled a command.
    bool enabled(CommandId id) { return window->action(id)->isEnabled(); }

    // Makes the private program tree's help folder real (its entries linked to the staged ones), so
    // a test can take one help page away.
    void detachHelpTree() {
        // The macro names the staged program tree as a UTF-8 string; its help folders are the
        // sources the new links point to.
        const QDir staged(QString::fromUtf8(WERTAN_BUILD_PROGRAM_DIR));
        // The order matters. The first pass makes "pomoc" a real folder and links each staged
        // entry into it, including the sub-folder "pomoc". The second pass then removes that fresh
        // link and makes "pomoc/pomoc" real as well. Swapped, the second folder would still be
        // reached through a link.
        for (const QString& folder : {QStringLiteral("pomoc"), QStringLiteral("pomoc/pomoc")}) {
            const QString target = programDir + QLatin1Char('/') + folder;
            // Removing the link deletes only the link, so the staged folder and its pages are left
            // as they were.
            QFile::remove(target); // the link to the staged folder
            QDir().mkpath(target);
            const QDir source(staged.filePath(folder));
            // Entries that already exist are skipped, so a second call does not fail on them.
            // Missing entries are linked one by one, which lets a test delete a single page by
            // deleting its link.
            for (const QString& entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                if (!QFileInfo::exists(target + QLatin1Char('/') + entry))
                    QFile::link(source.filePath(entry), target + QLatin1Char('/') + entry);
        }
    }
    // The tests hand this helper names written with '/' and with '\\', for example
    // "pomoc/main.htm" and "config\\prog.dat2".
    QString programFile(const QString& relative) { return paths().file(relative); }
};

TEST_F(SelfTestWindowTest, FreshBuildPassesTheSelfTestWithoutAnyMessage) {
    EXPECT_TRUE(prompts.asked().empty());
    ASSERT_NE(selfTest(), nullptr);
    EXPECT_FALSE(selfTest()->isVisible());
    const QStringList lines = report();
    // Six lines is the count for an untouched tree. When the options file is missing, Start gives
    // seven lines: the missing-file line and the restore line take the place of one "JEST" line.
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral(" - JEST"))) << line.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Główny plik pomocy:") +
                            programFile(QStringLiteral("pomoc/main.htm")) + QStringLiteral(" - JEST"));
    for (const CommandId id : {cmd::HelpMain, cmd::HelpProgram, cmd::HelpIndex})
        EXPECT_TRUE(enabled(id)) << id.storedName();
    EXPECT_TRUE(selfTest()->disabledCommands().isEmpty());
    // helpButtonPage picks its page from whether HelpMain is enabled. Enabled, the page resolves
    // to pomoc/main.htm; the missing-page test shows the fallback used when it is disabled.
    EXPECT_EQ(window->services().paths.file(helpButtonPage(enabled(cmd::HelpMain))),
              programFile(QStringLiteral("pomoc/main.htm")));
}

TEST_F(SelfTestWindowTest, AnOptionsFileLostAfterTheFirstStartAsksOnlyAboutTheOptions) {
    // The options file lost since the first start wrote it: the options dialog says so and writes
    // the defaults; that is the only message, and the self-test finds the file.
    ASSERT_TRUE(QFile::remove(programFile(QStringLiteral("config\\prog.dat2"))));
    // Clears the messages of the fixture's own start, so the count of one below belongs only to
    // this restart.
    prompts.clear();
    // Starts the program again over the same tree, which now lacks the options file.
    start({});
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].kind, AskedPrompt::Kind::Message);
    EXPECT_EQ(prompts.asked()[0].text, missingProgramOptionsMessage());
    // The defaults are written during this start, so the self-test that follows finds the file and
    // every line ends with " - JEST".
    for (const QString& line : report())
        EXPECT_TRUE(line.endsWith(QStringLiteral(" - JEST"))) << line.toStdString();
}

TEST_F(SelfTestWindowTest, MissingHelpPageDisablesItsCommandWhichStaysDisabledWhenThePageReturns) {
    struct Case {
        QString page;
        CommandId command;
        QString missingLine;
        // Index of this page's report line. The three help checks come first in the report, in the
        // order main page, program help, index.
        int line;
    };
    const Case cases[] = {
        {QStringLiteral("pomoc/main.htm"), cmd::HelpMain, QStringLiteral("Brak głównego pliku pomocy:"), 0},
        {QStringLiteral("pomoc/pomoc/pomoc.htm"), cmd::HelpProgram, QStringLiteral("Brak pliku pomocy:"), 1},
        {QStringLiteral("pomoc/pomoc/indeks.htm"), cmd::HelpIndex, QStringLiteral("Brak indeksu pomocy:"), 2},
    };
    // Without this step, the page paths would lead into the staged tree, and removing a page would
    // delete the staged file itself. Afterwards each page is a link inside a real folder.
    detachHelpTree();
    // The cases share one tree. Each one restores its page before the next starts, so only one
    // page is missing at a time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.storedName());
        const QString page = programDir + QLatin1Char('/') + c.page;
        // Remembers the staged file behind the link, so the page can be brought back by linking to
        // it again.
        const QString target = QFile::symLinkTarget(page);
        ASSERT_TRUE(QFile::remove(page));
        start({});
        EXPECT_TRUE(prompts.asked().empty());
        // QString(c.page) makes a copy because replace works in place and c is const. The expected
        // line is the label, then the program directory, then the page path with native
        // separators, for example "Brak pliku pomocy:" + directory + "pomoc/pomoc/pomoc.htm" on
        // Linux.
        EXPECT_EQ(report()[c.line], c.missingLine + ProgramPaths(programDir).directory() +
                                        QString(c.page).replace(QLatin1Char('/'), QDir::separator()));
        EXPECT_FALSE(enabled(c.command));
        // Only the main page case checks the help button. With HelpMain disabled, helpButtonPage
        // falls back to the program help page.
        if (c.line == 0) {
            EXPECT_EQ(window->services().paths.file(helpButtonPage(enabled(cmd::HelpMain))),
                      programFile(QStringLiteral("pomoc/pomoc/pomoc.htm")));
        }

        // The page comes back: "Start" reports it present, the command stays disabled.
        ASSERT_TRUE(QFile::link(target, page));
        // The self-test window is hidden after start-up; this command shows it. Start then runs
        // the checks again over the current files.
        run(cmd::ToolsAutoTest);
        EXPECT_TRUE(selfTest()->isVisible());
        selfTest()->startButton()->click();
        EXPECT_TRUE(report()[c.line].endsWith(QStringLiteral(" - JEST")));
        EXPECT_FALSE(enabled(c.command));
        // disabledCommands holds the command's name(), not the CommandId. The entry stays after
        // the page returns, just as the command stays disabled.
        EXPECT_TRUE(selfTest()->disabledCommands().contains(c.command.name()));
        // OK hides the window. The next case restarts the program and opens it again through
        // ToolsAutoTest.
        selfTest()->okButton()->click();
        EXPECT_FALSE(selfTest()->isVisible());
    }
}

TEST_F(SelfTestWindowTest, OptionsFileRemovedWhileRunningIsReportedAndWrittenAnew) {
    const QString options = programFile(QStringLiteral("config\\prog.dat2"));
    ASSERT_TRUE(QFile::remove(options));
    run(cmd::ToolsAutoTest);
    selfTest()->startButton()->click();
    const QStringList lines = report();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[3], QStringLiteral("Brak głównego pliku konfiguracyjnego!:") + options);
    EXPECT_EQ(lines[4], QStringLiteral("-- Przywrócenie ustawień domyślnych... Wykonano."));
    ProgramOptionsRecord record;
    QString error;
    // The file written by the restore is read back. It must equal the initial form's values turned
    // into a record, so the defaults are what was written.
    ASSERT_TRUE(readProgramOptions(options, &record, &error)) << error.toStdString();
    EXPECT_EQ(record, recordFromForm(initialProgramOptionsForm()));
    // The next run finds it again.
    selfTest()->startButton()->click();
    EXPECT_EQ(report().size(), 6);
    EXPECT_TRUE(prompts.asked().empty());
}

// The target already holds other text, so the test also shows that saving overwrites a file. The
// chooser is offered "autotest.txt", a filter in "label|pattern" form and the extension "txt".
TEST_F(SelfTestWindowTest, SaveAsWritesTheReportAndReportsAFailure) {
    const QString target = dir.file(QStringLiteral("wynik.txt"));
    dir.write(QStringLiteral("wynik.txt"), "stara treść");
    // The next file chooser answers with this path. The window has not been shown, so the save
    // button works on a hidden window.
    prompts.queueFiles({target});
    selfTest()->saveButton()->click();
    // The only prompt is the chooser itself, so a successful write shows no message.
    ASSERT_EQ(prompts.asked().size(), 1u);
    const FileDialogRequest& request = prompts.asked()[0].fileRequest;
    EXPECT_EQ(request.fileName, QStringLiteral("autotest.txt"));
    EXPECT_EQ(request.filter, QStringLiteral("Plik tekstowy (*.TXT)|*.txt"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("txt"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds exactly what selfTestReportFile makes of the current report lines.
    EXPECT_EQ(written.readAll().toStdString(), selfTestReportFile(report()));

    // A cancelled chooser writes nothing; a folder that does not exist is reported.
    prompts.clear();
    // The cancelled chooser writes nothing and raises no error. The single error counted below
    // therefore belongs to the "brak" folder, which does not exist.
    prompts.queueCancel();
    selfTest()->saveButton()->click();
    prompts.queueFiles({dir.file(QStringLiteral("brak/wynik.txt"))});
    selfTest()->saveButton()->click();
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    // The save does not create the missing folder.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("brak/wynik.txt"))));
}

TEST_F(SelfTestWindowTest, AboutBoxNamesTheProgramItsVersionAndItsLibraries) {
    run(cmd::HelpAbout);
    auto* about = window->findChild<AboutBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    const QString program = about->programLabel()->text();
    EXPECT_TRUE(program.contains(QStringLiteral("Wertan PHP")));
    EXPECT_TRUE(program.contains(QStringLiteral("Wersja ") + programVersion()));
    // A version that is empty would still pass the contains check above, because "Wersja " alone
    // is found. These two checks rule out an empty version and a "?".
    EXPECT_FALSE(programVersion().isEmpty());
    EXPECT_NE(programVersion(), QStringLiteral("?"));
    const QString libraries = about->librariesLabel()->text();
    for (const QString& expected :
         {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("QScintilla"),
          QStringLiteral(QSCINTILLA_VERSION_STR), QStringLiteral("libjpeg"), QStringLiteral("Qt WebEngine"),
          QStringLiteral("GNU LGPL 3"), QStringLiteral("GNU GPL 3")})
        EXPECT_TRUE(libraries.contains(expected)) << expected.toStdString();
    EXPECT_EQ(builtOnLibraries().size(), 6u);
    // The '&' makes Q the button's mnemonic.
    EXPECT_EQ(about->aboutQtButton()->text(), QStringLiteral("O &Qt..."));
    about->okButton()->click();
    EXPECT_FALSE(about->isVisible());
}

// The about box names the libraries the program links, libssh among them, and Enter presses its
// OK (not "O Qt...", which comes first).
TEST_F(SelfTestWindowTest, AboutBoxListsLibsshAndEnterPressesOk) {
    // The main window is shown so that the about box can become the active window and take
    // keyboard focus.
    window->show();
    run(cmd::HelpAbout);
    auto* about = window->findChild<AboutBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->librariesLabel()->text().contains(QStringLiteral("libssh")));
    // The wait's result is ignored; the asserts on the focused widget below decide whether the key
    // can reach the box.
    QApplication::setActiveWindow(about);
    (void)QTest::qWaitForWindowActive(about);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->window(), about);
    bool aboutQtShown = false;
    // The zero-delay timer fires at the next event processing. If Enter opened "O Qt..." in its
    // own modal loop, the timer fires inside that loop, records it and closes the box so that the
    // test does not hang.
    QTimer::singleShot(0, about, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != about) {
            aboutQtShown = true;
            box->close();
        }
    });
    // Enter goes to the widget that has focus and must end at the OK button, which closes the box.
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(aboutQtShown);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(SelfTestWindowTest, PicturesForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    // The test is skipped unless the variable names an output folder.
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    const QDir out(folder);
    run(cmd::ToolsAutoTest);
    // Several rounds of event processing let the window lay itself out and paint before grab
    // renders it into a pixmap. save returns false if the file cannot be written.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(selfTest()->grab().save(out.filePath(QStringLiteral("self_test_window.png"))));
    selfTest()->okButton()->click();
    run(cmd::HelpAbout);
    auto* about = window->findChild<AboutBox*>();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(about->grab().save(out.filePath(QStringLiteral("about_box.png"))));
}

} // namespace
