// The program's side of never losing typing, in the real main window: documents of a killed run
// brought back at the next start, files changed or removed by other programs, and the documents
// of the last session opened again.
#include "recovery/last_session.h"
#include "recovery/recovery_scanner.h"
#include "settings/ui/program_options_dialog.h"
#include "shell/commands/command_ids.h"
#include "shell/main_window_harness.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QtTest/QTest>
#include <csignal>
#include <cstdio>

using namespace wertan;
using namespace wertan::test;

namespace {
class RecoveryWindows : public MainWindowHarness {
protected:
    QString stateDir() const { return paths().stateDirectory(); }
    // A chooser that answers as the user would in the recovery window and remembers what it was shown.
    RecoveryChooser answer(RecoveryChoice::Outcome outcome) {
        return [this, outcome](const QList<RecoveredDocument>& documents) {
            offered = documents.size();
            RecoveryChoice choice{outcome, {}};
            for (int i = 0; i < documents.size(); ++i)
                choice.chosen << i;
            return choice;
        };
    }
    // A child typing into `file` (untitled for "-") as a run of the program, killed 1.5 s after its
    // last keystroke.
    void killedTypist(const QString& file, const char* encoding, const char* lineEnd, const QString& typed) {
        QProcess child;
        child.start(QStringLiteral(WERTAN_RECOVERY_TYPIST),
                    {stateDir(), QStringLiteral("kill"), file, QLatin1String(encoding),
                     QLatin1String(lineEnd), typed});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(
            QTest::qWaitFor([&child] { return child.readAllStandardOutput().contains("typed"); }, 20000));
        QTest::qWait(1500);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
    }
    DocumentPage* pageOf(const QString& path) { return ws().pageOfFile(path); }
    void activateWindow() {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activate);
    }
    qsizetype offered = -1;
};
} // namespace

TEST_F(RecoveryWindows, AKilledRunsDocumentComesBackChangedAndSavesByteForByte) {
    const QString path =
        fileIn(QStringLiteral("strona.php"),
               QByteArray::fromStdString(toWin1250(QStringLiteral("<p>źródło</p>\r\nkoniec\r\n"))));
    killedTypist(path, "windows-1250", "crlf", QStringLiteral("Łódź\nżółw "));
    offerRecovery(*window, answer(RecoveryChoice::Restore));
    EXPECT_EQ(offered, 1);
    DocumentPage* page = pageOf(path);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->document()->isChanged());
    EXPECT_EQ(page->document()->format().encoding, TextEncoding::Windows1250);
    EXPECT_EQ(page->document()->format().lineEnd, LineEnd::CrLf);
    // Nothing is written until the user saves; then the file holds exactly what was typed.
    const QString expected = QStringLiteral("Łódź\r\nżółw <p>źródło</p>\r\nkoniec\r\n");
    EXPECT_NE(readAll(path).toStdString(), toWin1250(expected));
    ws().activate(ws().tabs()->indexOf(page));
    ASSERT_TRUE(ws().saveDocument());
    EXPECT_EQ(readAll(path).toStdString(), toWin1250(expected));
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join(QLatin1Char('\n')).toStdString();
    // The killed run's journals are gone; the running program's own are never offered.
    EXPECT_TRUE(RecoveryScan(stateDir()).isEmpty());
}

TEST_F(RecoveryWindows, AnUntitledDocumentComesBackAndTheUndecidedAreOfferedAgain) {
    killedTypist(QStringLiteral("-"), "utf-8", "lf", QStringLiteral("<?php echo 'ąę'; ?>"));
    offerRecovery(*window, answer(RecoveryChoice::Undecided));
    EXPECT_EQ(offered, 1);
    const int before = ws().count();
    offerRecovery(*window, answer(RecoveryChoice::Restore));
    ASSERT_EQ(ws().count(), before + 1);
    EXPECT_EQ(ws().activeEditor()->documentUtf8(), "<?php echo 'ąę'; ?>");
    EXPECT_TRUE(ws().activePage()->document()->isChanged());
    EXPECT_EQ(ws().activePage()->document()->origin().kind(), DocumentOrigin::Kind::Untitled);
    offered = -1;
    offerRecovery(*window, answer(RecoveryChoice::Restore));
    EXPECT_EQ(offered, -1);
}

TEST_F(RecoveryWindows, DiscardedDocumentsAreGoneAndDamagedJournalsReported) {
    killedTypist(QStringLiteral("-"), "utf-8", "lf", QStringLiteral("abc"));
    dir.write(QStringLiteral("xdg_state_home/wertanphp/journals/1-1/1.journal"), "zepsuty");
    const int before = ws().count();
    offerRecovery(*window, answer(RecoveryChoice::Discard));
    EXPECT_EQ(ws().count(), before);
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("jest uszkodzony"))) << errors[0].toStdString();
    EXPECT_TRUE(RecoveryScan(stateDir()).isEmpty());
}

// ---- files changed on the disk ------------------------------------------------------------------

namespace {
void rewriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
void replaceByRename(const QString& path, const QByteArray& bytes) {
    const QString temporary = path + QStringLiteral(".tmp");
    rewriteInPlace(temporary, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}
} // namespace

TEST_F(RecoveryWindows, AnUnchangedDocumentFollowsItsFileRewrittenOrReplaced) {
    const QString path = fileIn(QStringLiteral("a.php"), "one\ntwo\nthree\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    page->editor()->gotoLineColumn(3, 1);
    const struct {
        const char* name;
        void (*change)(const QString&, const QByteArray&);
        QByteArray bytes;
    } steps[] = {{"in place", rewriteInPlace, "ONE\nTWO\nTHREE\n"},
                 {"by rename", replaceByRename, "uno\ndos\ntres\n"},
                 {"by rename again", replaceByRename, "1\n2\n3\n"},
                 {"in place after the renames", rewriteInPlace, "a\nb\nc\n"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(path, step.bytes);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page->editor()->documentUtf8() == step.bytes.toStdString(); }, 5000));
        EXPECT_FALSE(page->document()->isChanged());
        EXPECT_EQ(page->editor()->caretLine(), 3);
    }
    page->editor()->undo();
    EXPECT_EQ(page->editor()->documentUtf8(), "1\n2\n3\n");
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Confirm).isEmpty());
}

// Saved under another name, a document follows its new file, not the old one.
TEST_F(RecoveryWindows, ADocumentSavedUnderAnotherNameFollowsItsNewFile) {
    const QString first = fileIn(QStringLiteral("a.php"), "one\n");
    DocumentPage* page = ws().openDocument(first, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    const QString second = dir.file(QStringLiteral("b.php"));
    prompts.queueFiles({second});
    run(cmd::FileSaveAs);
    ASSERT_EQ(page->document()->origin().path(), second);
    rewriteInPlace(second, "two\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->editor()->documentUtf8() == "two\n"; }, 5000));
    rewriteInPlace(first, "old file\n");
    QTest::qWait(300);
    EXPECT_EQ(page->editor()->documentUtf8(), "two\n");
    EXPECT_FALSE(page->document()->isChanged());
}

TEST_F(RecoveryWindows, AChangedDocumentAsksWhenTheWindowIsNextActive) {
    const QString path = fileIn(QStringLiteral("a.php"), "old\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    type(QStringLiteral("mine "));
    rewriteInPlace(path, "theirs\n");
    QTest::qWait(300);
    EXPECT_TRUE(questions().isEmpty()); // the window is not active
    prompts.queueAnswer(Answer::No);
    activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions().size() == 1; }, 5000));
    EXPECT_TRUE(questions()[0].contains(QStringLiteral("został zmieniony na dysku")))
        << questions()[0].toStdString();
    EXPECT_EQ(page->editor()->documentUtf8(), "mine old\n");
    // Kept knowingly: the save replaces the file without a second question.
    ASSERT_TRUE(ws().saveDocument());
    EXPECT_EQ(readAll(path), "mine old\n");
    EXPECT_EQ(questions().size(), 1);

    // Another change, and this time the file is taken.
    type(QStringLiteral("again "));
    rewriteInPlace(path, "theirs again\n");
    QTest::qWait(300); // the change is noticed while the window is not active
    prompts.queueAnswer(Answer::Yes);
    activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->editor()->documentUtf8() == "theirs again\n"; }, 5000));
    EXPECT_FALSE(page->document()->isChanged());
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(RecoveryWindows, ASaveOverAFileChangedSinceItWasReadAsks) {
    const QString path = fileIn(QStringLiteral("a.php"), "old\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    type(QStringLiteral("mine "));
    rewriteInPlace(path, "theirs\n");
    prompts.queueAnswer(Answer::No);
    EXPECT_FALSE(ws().saveDocument());
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].contains(QStringLiteral("Zapisać dokument mimo to")))
        << questions()[0].toStdString();
    EXPECT_EQ(readAll(path), "theirs\n");
    EXPECT_TRUE(page->document()->isChanged());
    prompts.queueAnswer(Answer::Yes);
    EXPECT_TRUE(ws().saveDocument());
    EXPECT_EQ(readAll(path), "mine old\n");
    // The program's own save is no change by another program.
    QTest::qWait(300);
    activateWindow();
    QTest::qWait(100);
    EXPECT_EQ(questions().size(), 2);
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(RecoveryWindows, ARemovedFileIsReportedOnce) {
    const QString path = fileIn(QStringLiteral("a.php"), "text\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QFile::remove(path));
    QTest::qWait(700); // gone for longer than a replacement takes, noticed while the window is not active
    activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return prompts.askedTexts(AskedPrompt::Kind::Message).size() == 1; }, 5000));
    EXPECT_TRUE(
        prompts.askedTexts(AskedPrompt::Kind::Message)[0].contains(QStringLiteral("został usunięty")));
    // The text is in no file now: the document counts as changed.
    EXPECT_TRUE(page->document()->isChanged());
    fileIn(QStringLiteral("other.php"), "x"); // more happens in the folder
    QTest::qWait(300);
    activateWindow();
    QTest::qWait(100);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).size(), 1);
}

// Git's checkout and stash, and tools that write a file anew, remove it and create it again: that
// is a change of the file, not a removal, for an unchanged document and for one with edits.
TEST_F(RecoveryWindows, AFileRemovedAndWrittenAgainIsAChangeNotARemoval) {
    const QString path = fileIn(QStringLiteral("a.php"), "one\n");
    const QString edited = fileIn(QStringLiteral("b.php"), "two\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral("PHP"));
    DocumentPage* editedPage = ws().openDocument(edited, QStringLiteral("PHP"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(editedPage, nullptr);
    editedPage->document()->text().replace(0, 0, "// moje\n");
    ASSERT_TRUE(editedPage->document()->isChanged());
    for (const QString& file : {path, edited}) {
        ASSERT_TRUE(QFile::remove(file));
        QApplication::processEvents(); // the watcher hears of the removal before the new file
        fileIn(QFileInfo(file).fileName(), "nowy\n");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->editor()->documentUtf8() == "nowy\n"; }, 5000));
    EXPECT_FALSE(page->document()->isChanged());
    QTest::qWait(700);
    prompts.queueAnswer(Answer::No);
    activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return prompts.askedTexts(AskedPrompt::Kind::Confirm).size() == 1; }, 5000));
    EXPECT_TRUE(
        prompts.askedTexts(AskedPrompt::Kind::Confirm)[0].contains(QStringLiteral("został zmieniony")));
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
    EXPECT_FALSE(page->document()->isChanged());
}

// ---- the last session ---------------------------------------------------------------------------

TEST_F(RecoveryWindows, TheLastSessionComesBackInOrderWithItsCaretsAndGoneFilesNamedOnce) {
    const QString a = fileIn(QStringLiteral("a.php"), "1\n2\n3\n");
    const QString b = fileIn(QStringLiteral("b.sql"), "select 1;\nselect 2;\n");
    const QString c = fileIn(QStringLiteral("c.html"), "<p>\n");
    for (const QString& path : {a, b, c})
        ASSERT_NE(ws().openDocument(path, upperExtension(path)), nullptr);
    pageOf(a)->editor()->gotoLineColumn(3, 1);
    pageOf(b)->editor()->gotoLineColumn(2, 4);
    ws().activate(ws().tabs()->indexOf(pageOf(b)));
    window->close();
    ASSERT_TRUE(QFile::remove(c));

    start({});
    reopenLastSession(*window);
    ASSERT_NE(pageOf(a), nullptr);
    ASSERT_NE(pageOf(b), nullptr);
    EXPECT_EQ(pageOf(c), nullptr);
    EXPECT_LT(ws().tabs()->indexOf(pageOf(a)), ws().tabs()->indexOf(pageOf(b)));
    EXPECT_EQ(ws().activePage(), pageOf(b));
    EXPECT_EQ(pageOf(a)->editor()->caretLine(), 3);
    EXPECT_EQ(pageOf(b)->editor()->caretLine(), 2);
    EXPECT_EQ(pageOf(b)->editor()->caretColumn(), 4);
    const QStringList notes = prompts.askedTexts(AskedPrompt::Kind::Message);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("c.html")));
}

// A killed run never reaches its end: its session was kept while it ran, as documents opened and
// switched and the live preview was shown.
TEST_F(RecoveryWindows, AKilledRunsSessionComesBackWithItsLivePreview) {
    reopenLastSession(*window); // this run's start: nothing of an earlier one
    ASSERT_FALSE(window->action(cmd::ViewLivePreview)->isChecked());
    run(cmd::ViewLivePreview);
    ASSERT_TRUE(window->action(cmd::ViewLivePreview)->isChecked());
    const QString a = fileIn(QStringLiteral("a.php"), "<?php echo 1;\n");
    const QString b = fileIn(QStringLiteral("b.html"), "<p>b</p>\n");
    for (const QString& path : {a, b})
        ASSERT_NE(ws().openDocument(path, upperExtension(path)), nullptr);
    ws().activate(ws().tabs()->indexOf(pageOf(a)));
    const QString file = lastSessionFile(stateDir());
    const auto kept = [&] {
        const LastSession session = readLastSession(file);
        return session.documents.size() == 2 && session.active == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(kept, 20000)) << "the session was not kept while the program ran";

    start({}); // the next start after the kill: the window was never closed
    reopenLastSession(*window);
    ASSERT_NE(pageOf(a), nullptr);
    ASSERT_NE(pageOf(b), nullptr);
    EXPECT_EQ(ws().activePage(), pageOf(a));
    EXPECT_TRUE(window->action(cmd::ViewLivePreview)->isChecked());
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty());
}

TEST_F(RecoveryWindows, TheLastSessionStaysClosedWhenTheOptionIsOff) {
    const QString a = fileIn(QStringLiteral("a.php"), "1\n");
    ASSERT_NE(ws().openDocument(a, QStringLiteral("PHP")), nullptr);
    window->currentSettings().change([](UserSettings& s) { s.reopenLastSession = false; });
    window->close();
    start({});
    EXPECT_FALSE(window->currentSettings().values().reopenLastSession);
    reopenLastSession(*window);
    EXPECT_EQ(pageOf(a), nullptr);
}

TEST_F(RecoveryWindows, TheLastSessionOptionIsInTheOptionsDialog) {
    run(cmd::ToolsOptions);
    auto* options = window->findChild<ProgramOptionsDialog*>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->reopenSessionBox()->isChecked()); // on by default
    options->reopenSessionBox()->setChecked(false);
    options->okButton()->click();
    EXPECT_FALSE(window->currentSettings().values().reopenLastSession);
    start({});
    EXPECT_FALSE(window->currentSettings().values().reopenLastSession);
}
