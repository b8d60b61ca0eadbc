// The document workspace through the real main window: new, open, save, close, the untitled
// counter, marks, the document list and the insertion operations.
#include "main_window_harness.h"

#include "editor/ui/editor_environment.h"
#include "fake_remote_store.h"
#include "ftp/ui/store_back_dialog.h"
#include "projects/ui/project_windows.h"
#include "shell/dialog_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace wertan;
using namespace wertan::test;

namespace {
const std::string kTemplate = "<?php \n \n \n?>";
}

using Workspace = MainWindowHarness;

// A fresh window holds one untitled tab: no shown path, unchanged, filled with kTemplate, with the
// PHP keyword bar and PHP colouring. The title is built from the caption, and nothing was asked at
// start.
TEST_F(Workspace, StartsWithTheUntitledPhpDocument) {
    ASSERT_EQ(ws().count(), 1);
    DocumentPage* p = ws().page(0);
    EXPECT_EQ(p->document()->caption(), QStringLiteral("Bez nazwy"));
    EXPECT_EQ(p->document()->origin().shownPath(), QString());
    EXPECT_EQ(p->document()->state(), DocumentState::LocalUnchanged);
    EXPECT_FALSE(p->isChanged());
    EXPECT_EQ(text(0), kTemplate);
    ASSERT_NE(p->keywordBar(), nullptr);
    EXPECT_EQ(p->keywordBarKind(), DocumentKind::Php);
    EXPECT_EQ(window->editorEnvironment().colouringOf(p->editor()), ColouringKind::Php);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bez nazwy — Wertan PHP"));
    EXPECT_TRUE(prompts.asked().empty());
}

// FileNew and PopupNewClean give the PHP template or an empty text, and FileNewSql an empty text
// with the SQL bar and colouring. Each new document takes the next number after the untitled "Bez
// nazwy".
TEST_F(Workspace, NewDocumentsCountUpAndNeverReuseANumber) {
    run(cmd::FileNew);
    run(cmd::FileNewSql);
    run(cmd::PopupNewClean);
    EXPECT_EQ(captions(), (QStringList{"Bez nazwy", "Bez nazwy1", "Bez nazwy2", "Bez nazwy3"}));
    EXPECT_EQ(ws().page(1)->document()->origin().shownPath(), QStringLiteral("Bez nazwy1"));
    EXPECT_EQ(text(1), kTemplate);
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(ws().page(2)->keywordBarKind(), DocumentKind::Sql);
    EXPECT_EQ(window->editorEnvironment().colouringOf(ws().page(2)->editor()), ColouringKind::Sql);
    EXPECT_EQ(text(3), "");
    EXPECT_EQ(window->editorEnvironment().colouringOf(ws().page(3)->editor()), ColouringKind::Php);
    // The clean document still gets PHP colouring, as the line above checks.
    EXPECT_FALSE(ws().page(3)->editor()->reportsStatus()) << "the clean document has the basic set-up only";
    EXPECT_EQ(ws().activeIndex(), 3);
    ws().activate(3);
    // Closing "Bez nazwy3" frees no number: the next new document is "Bez nazwy4", not "Bez
    // nazwy3" again.
    run(cmd::FileClose);
    run(cmd::FileNew);
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("Bez nazwy4"));
    // The list behind "Z" follows every new and closed document.
    const auto items = ws().documentList()->actions();
    // Four items remain: "Bez nazwy", "Bez nazwy1", "Bez nazwy2" and "Bez nazwy4". The closed
    // tab's item is gone, and the newest one is last.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3]->text(), QStringLiteral("Bez nazwy4"));
    EXPECT_EQ(items[3]->statusTip(), QStringLiteral("Przenosi na zakładkę: Bez nazwy4"));
    // Triggering an item moves to its tab, here the first one.
    items[0]->trigger();
    EXPECT_EQ(ws().activeIndex(), 0);
}

// Bar kind and colouring are chosen by extension, in any letter case. A ".txt" file gets no
// keyword bar but is still coloured as PHP. The missing file in the queue yields no tab.
TEST_F(Workspace, OpenDialogGivesBarsAndColouringByExtension) {
    const QString php3 = fileIn("a.php3", "<?php echo 1; ?>\r\n");
    const QString upper = fileIn("A.PHP3", "x\r\n");
    const QString php = fileIn("a.php", "x\r\n");
    const QString sql = fileIn("b.sql", "select 1;\r\n");
    const QString html = fileIn("c.html", "<p>\r\n");
    const QString txt = fileIn("d.txt", "t\r\n");
    // All seven paths come from one multi-select open dialog. Only the last one does not exist.
    prompts.queueFiles({php3, upper, php, sql, html, txt, dir.file("missing.php")});
    run(cmd::FileOpen);
    const auto& request = prompts.asked().at(0).fileRequest;
    EXPECT_EQ(request.defaultExtension, QStringLiteral("php"));
    EXPECT_TRUE(request.multiple);
    EXPECT_TRUE(request.filter.startsWith(QStringLiteral("Pliki PHP|*.php4;*.php;*.php3;*.phtml;*.inc|")));
    EXPECT_TRUE(request.filter.endsWith(QStringLiteral("|Wszystkie pliki (*.*)|*.*")));
    // Tabs follow the order the dialog returned the files in. "missing.php" is absent, so there
    // are seven captions, not eight.
    ASSERT_EQ(captions(),
              (QStringList{"Bez nazwy", "a.php3", "A.PHP3", "a.php", "b.sql", "c.html", "d.txt"}));
    const struct {
        int tab;
        bool bar;
        DocumentKind barKind;
        ColouringKind colouring;
    } expected[] = {{1, true, DocumentKind::Php, ColouringKind::Php},
                    {2, true, DocumentKind::Php, ColouringKind::Php},
                    {3, true, DocumentKind::Php, ColouringKind::Php},
                    {4, true, DocumentKind::Sql, ColouringKind::Sql},
                    {5, true, DocumentKind::Html, ColouringKind::Html},
                    {6, false, DocumentKind::Other, ColouringKind::Php}};
    for (const auto& e : expected) {
        DocumentPage* p = ws().page(e.tab);
        EXPECT_EQ(p->keywordBar() != nullptr, e.bar) << e.tab;
        // A page without a bar has no bar kind worth checking.
        if (e.bar) {
            EXPECT_EQ(p->keywordBarKind(), e.barKind) << e.tab;
        }
        EXPECT_EQ(window->editorEnvironment().colouringOf(p->editor()), e.colouring) << e.tab;
        EXPECT_FALSE(p->isChanged());
        EXPECT_EQ(p->document()->state(), DocumentState::LocalUnchanged);
    }
    EXPECT_EQ(ws().page(1)->document()->origin().shownPath(), php3);
    // The file's own bytes, CRLF included, are the document text with no conversion.
    EXPECT_EQ(text(4), "select 1;\r\n");
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error), QStringList{})
        << "a missing file opens nothing, silently";
}

// Each line holds the 254 byte values other than CR and LF, then CRLF, so 4 × 256 = 1024 bytes.
// Saving the unchanged document must write every byte back as it was.
TEST_F(Workspace, AFileOpenedAndSavedUnchangedIsByteIdentical) {
    QByteArray all;
    for (int line = 0; line < 4; ++line) {
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n') all.append(char(b));
        all.append("\r\n");
    }
    const QString path = fileIn("bytes.php", all);
    // Every byte includes NUL: the program asks before it opens what looks like a binary file.
    prompts.queueAnswer(Answer::Yes);
    // The second argument is the extension used to pick the bar and colouring, given in upper case
    // as the open dialog would.
    ASSERT_NE(ws().openDocument(path, QStringLiteral(".PHP")), nullptr);
    run(cmd::FileSave);
    EXPECT_EQ(readAll(path), all);
    // The only prompt is the binary-file question. The save of a titled document asks nothing.
    EXPECT_EQ(prompts.asked().size(), 1u);
}

// The file uses LF and has no final break. Both are kept on save, with no CRLF and no added line
// end.
TEST_F(Workspace, SavingKeepsTheLineEndsOfTheText) {
    const QString path = fileIn("unix.php", "a\nb");
    ws().openDocument(path, QStringLiteral(".PHP"));
    run(cmd::FileSave);
    EXPECT_EQ(readAll(path), QByteArray("a\nb"));
}

// An untitled document asks for a file name on its first save and takes the chosen name as caption
// and origin. Later saves write straight to that file.
TEST_F(Workspace, SaveOfAnUntitledDocumentAsksForANameOnce) {
    run(cmd::FileNew);
    type(QStringLiteral("x"));
    const QString target = dir.file("strony/a.php");
    QDir().mkpath(dir.file("strony"));
    prompts.queueFiles({target});
    run(cmd::FileSave);
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::SaveFile).size(), 1);
    EXPECT_EQ(prompts.asked().back().fileRequest.defaultExtension, QStringLiteral("php"));
    EXPECT_TRUE(prompts.asked().back().fileRequest.filter.startsWith(
        QStringLiteral("Pliki PHP (*.PHP)|*.php|Pliki PHP3 (*.PHP3)|*.php3|")));
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("a.php"));
    EXPECT_EQ(ws().activePage()->document()->origin().shownPath(), target);
    EXPECT_FALSE(ws().activePage()->isChanged());
    // The typed "x" went in at the caret, at the start of the template.
    EXPECT_EQ(readAll(target), QByteArray("x<?php \n \n \n?>"));
    type(QStringLiteral("y"));
    run(cmd::FileSave);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::SaveFile).size(), 1)
        << "the second save writes without asking";
    EXPECT_EQ(readAll(target), QByteArray("xy<?php \n \n \n?>"));
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(Workspace, AFailedSaveKeepsTheDocumentChangedAndTheOldFile) {
    const QString path = fileIn("keep.php", "old\r\n");
    ws().openDocument(path, QStringLiteral(".PHP"));
    // 3000 characters against the 1024-byte limit set below makes the save fail.
    type(QString(3000, QLatin1Char('n')));
    ASSERT_TRUE(ws().activePage()->isChanged());
    // The state is taken before the failing save, to prove the save leaves it untouched.
    const DocumentState mark = ws().activePage()->document()->state();
    {
        // The block limits the limit object's life to this one save.
        FileSizeLimit limit(1024);
        run(cmd::FileSave);
    }
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Nie można zapisać pliku"))) << errors[0].toStdString();
    // The old file content is untouched, and the document keeps its caption, origin, changed flag
    // and state.
    EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    DocumentPage* p = ws().activePage();
    EXPECT_TRUE(p->isChanged());
    EXPECT_EQ(p->document()->caption(), QStringLiteral("keep.php"));
    EXPECT_EQ(p->document()->origin().shownPath(), path);
    EXPECT_EQ(p->document()->state(), mark);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QStringLiteral("Zmieniony"));
}

TEST_F(Workspace, TypingMarksTheTabOnceAndSavingClearsIt) {
    window->show();
    const QString path = fileIn("m.php", "abc\r\n");
    ws().openDocument(path, QStringLiteral(".PHP"));
    // The first keystroke marks the document LocalChanged. The second must keep that state, not
    // toggle it.
    type(QStringLiteral("1"));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QStringLiteral("Zmieniony"));
    type(QStringLiteral("2"));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    run(cmd::FileSave);
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalUnchanged);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QString());
    // Undo back to the saved text and edit again: still the changed picture, never the remote one.
    ws().activeEditor()->undo();
    type(QStringLiteral("3"));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    // A caption that ends with "*" never gets the changed picture.
    run(cmd::FileNew);
    // With a caption ending in "*", typing leaves the state LocalUnchanged.
    ws().activePage()->document()->setCaption(QStringLiteral("szkic*"));
    type(QStringLiteral("x"));
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalUnchanged);
}

TEST_F(Workspace, UndoBackToTheSavedTextTakesTheChangedPictureOff) {
    window->show();
    ws().openDocument(fileIn("u.php", "abc\r\n"), QStringLiteral(".PHP"));
    type(QStringLiteral("1"));
    ASSERT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    // Undoing the only edit since opening returns to the saved text. The changed flag, state and
    // status panel all clear.
    ws().activeEditor()->undo();
    EXPECT_FALSE(ws().activePage()->isChanged());
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalUnchanged);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QString());
    // A new encoding is no edit the undo can take back: the document stays changed.
    type(QStringLiteral("2"));
    // The encoding switch after typing "2" is not on the undo stack. The undo removes only the
    // "2", so the document stays changed.
    run(cmd::CodingDocumentWin1250);
    ws().activeEditor()->undo();
    EXPECT_TRUE(ws().activePage()->isChanged());
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QStringLiteral("Zmieniony"));
}

// A file called "Bez nazwy1" sits in the working folder. The untitled document of that caption
// must still ask for a name and leave that file alone.
TEST_F(Workspace, AnUntitledDocumentNeverWritesOverAFileOfItsNameInTheWorkingFolder) {
    const QString stranger = fileIn("Bez nazwy1", "keep");
    const QString wasCurrent = QDir::currentPath();
    QDir::setCurrent(dir.path());
    run(cmd::FileNew);
    ASSERT_EQ(ws().activePage()->document()->caption(), QStringLiteral("Bez nazwy1"));
    type(QStringLiteral("x"));
    prompts.queueFiles({}); // the save dialog is cancelled
    run(cmd::FileSave);
    // The working folder is restored right after the save, before the checks.
    QDir::setCurrent(wasCurrent);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::SaveFile).size(), 1);
    EXPECT_EQ(readAll(stranger), QByteArray("keep"));
    EXPECT_TRUE(ws().activePage()->isChanged());
}

TEST_F(Workspace, ARemoteDocumentWhoseStoreBackIsCancelledStaysChanged) {
    const QString local = fileIn("r.php", "abc\r\n");
    // A remote path plus true opens the local file as a remote document. Its shown path becomes
    // "[ftp]" followed by the remote path, and its state is RemoteUnchanged.
    DocumentPage* p = ws().openDocument(local, QStringLiteral(".PHP"), QStringLiteral("/www/r.php"), true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->document()->origin().shownPath(), QStringLiteral("[ftp]/www/r.php"));
    EXPECT_EQ(p->document()->state(), DocumentState::RemoteUnchanged);
    type(QStringLiteral("x"));
    EXPECT_EQ(p->document()->state(), DocumentState::RemoteChanged);
    // No connection is open: the store-back dialog offers one, and the user cancels.
    auto* storeBack = window->findChild<StoreBackDialog*>();
    ASSERT_NE(storeBack, nullptr);
    // The click is queued with a zero delay so that it runs once the save has opened the dialog
    // and is waiting in it.
    QTimer::singleShot(0, storeBack, [storeBack] { storeBack->cancelButton()->click(); });
    run(cmd::FileSave);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    EXPECT_TRUE(p->isChanged());
    EXPECT_EQ(p->document()->state(), DocumentState::RemoteChanged);
}

// The fake store writes the working copy into the test folder under the remote file's name. It
// then reports, through `accept`, whether the upload succeeded. The first save is refused and the
// second accepted.
TEST_F(Workspace, RemoteSaveWritesTheWorkingCopyAndStoresItBack) {
    const QString local = fileIn("r.php", "abc\r\n");
    QStringList stored;
    bool accept = false;
    // `done` is called straight from the send function with the current value of `accept`.
    FakeRemoteStore store(dir.path(), [&](const QString& remote, std::function<void(bool)> done) {
        stored << remote;
        done(accept);
    });
    ws().store().setRemoteFiles(&store);
    DocumentPage* p =
        ws().openDocument(local, QStringLiteral(".PHP"), QStringLiteral("/www/site/index.php"), true);
    type(QStringLiteral("x"));
    run(cmd::FileSave);
    // The working copy "index.php" holds the typed "x" before the old text whatever the upload's
    // answer.
    EXPECT_EQ(readAll(dir.file("index.php")), QByteArray("xabc\r\n"));
    // The wait lets the refused job's result reach the page before the check.
    QTest::qWait(50);
    EXPECT_TRUE(p->isChanged()) << "a failed upload leaves the document changed";
    accept = true;
    run(cmd::FileSave);
    // Each save attempted an upload to the same remote path.
    EXPECT_EQ(stored, (QStringList{"/www/site/index.php", "/www/site/index.php"}));
    // The accepted upload clears the changed flag only after the job finishes, so the test polls
    // for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([p] { return !p->isChanged(); }, 5000));
    EXPECT_EQ(p->document()->state(), DocumentState::RemoteUnchanged);
}

// Closing the only tab leaves it open. Closing a middle tab activates the one before it.
TEST_F(Workspace, CloseKeepsTheLastTabAndStepsBack) {
    run(cmd::FileClose);
    EXPECT_EQ(ws().count(), 1);
    run(cmd::FileNew);
    run(cmd::FileNew);
    // Tabs are "Bez nazwy", "Bez nazwy1" and "Bez nazwy2". Closing index 1 leaves active index 0.
    ws().activate(1);
    run(cmd::FileClose);
    EXPECT_EQ(captions(), (QStringList{"Bez nazwy", "Bez nazwy2"}));
    EXPECT_EQ(ws().activeIndex(), 0);
    // Closing the first tab activates the last one.
    run(cmd::FileNew);
    ws().activate(0);
    run(cmd::FileClose);
    EXPECT_EQ(captions(), (QStringList{"Bez nazwy2", "Bez nazwy3"}));
    EXPECT_EQ(ws().activeIndex(), 1);
}

// A changed document asks Yes/No/Cancel before closing. Cancel, and Yes followed by a cancelled
// save dialog, both keep the tab. No closes it without saving.
TEST_F(Workspace, ClosingAChangedDocumentAsks) {
    run(cmd::FileNew);
    type(QStringLiteral("x"));
    prompts.queueAnswer(Answer::Cancel);
    run(cmd::FileClose);
    EXPECT_EQ(ws().count(), 2);
    EXPECT_EQ(questions(), QStringList{"Plik Bez nazwy1 został zmieniony. Zapisać teraz?"});
    EXPECT_EQ(prompts.asked().back().buttons, Buttons::YesNoCancel);
    // Yes, then the save dialog is cancelled: the text is not thrown away.
    prompts.queueAnswer(Answer::Yes);
    prompts.queueCancel();
    run(cmd::FileClose);
    EXPECT_EQ(ws().count(), 2);
    prompts.queueAnswer(Answer::No);
    run(cmd::FileClose);
    EXPECT_EQ(ws().count(), 1);
    // Yes with a name: saved, then closed.
    run(cmd::FileNew);
    type(QStringLiteral("y"));
    prompts.queueAnswer(Answer::Yes);
    prompts.queueFiles({dir.file("y.php")});
    run(cmd::FileClose);
    EXPECT_EQ(ws().count(), 1);
    // Answering Yes saves the text, the typed "y" before the template, to the chosen file before
    // the tab closes.
    EXPECT_EQ(readAll(dir.file("y.php")), QByteArray("y<?php \n \n \n?>"));
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

// Tabs 0–4 exist, and tabs 0, 1, 2 and 4 are changed. Close All goes from tab 4 down: 4 closes on
// No, 3 closes unasked, 2 stays on Cancel, 1 closes on No. Tab 0 is kept without a question though
// changed, so three questions are asked in that order.
TEST_F(Workspace, CloseAllWalksFromTheLastTabDownAndKeepsTheFirst) {
    for (int i = 0; i < 4; ++i)
        run(cmd::FileNew);
    for (int tab : {1, 2, 4}) {
        ws().activate(tab);
        type(QStringLiteral("x"));
    }
    ws().activate(0);
    type(QStringLiteral("first"));
    prompts.queueAnswer(Answer::No);     // Bez nazwy4
    prompts.queueAnswer(Answer::Cancel); // Bez nazwy2 stays
    prompts.queueAnswer(Answer::No);     // Bez nazwy1
    run(cmd::FileCloseAll);
    EXPECT_EQ(questions(), (QStringList{"Plik Bez nazwy4 został zmieniony. Zapisać teraz?",
                                        "Plik Bez nazwy2 został zmieniony. Zapisać teraz?",
                                        "Plik Bez nazwy1 został zmieniony. Zapisać teraz?"}));
    EXPECT_EQ(captions(), (QStringList{"Bez nazwy", "Bez nazwy2"}));
    // The document list follows the two tabs that remain.
    EXPECT_EQ(ws().documentList()->actions().size(), 2);
}

// The clipboard text becomes the whole text of a new untitled document, with no template left
// around it.
TEST_F(Workspace, PasteIntoANewDocumentReplacesTheTemplate) {
    QApplication::clipboard()->setText(QStringLiteral("wklejony tekst"));
    run(cmd::EditPasteNew);
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("Bez nazwy1"));
    EXPECT_EQ(activeText(), "wklejony tekst");
}

// The command is enabled only while a selection exists. The selected text is taken as a file name,
// relative to the document's folder.
TEST_F(Workspace, OpenTheFileNamedByTheSelection) {
    fileIn("inc/menu.inc", "menu\r\n");
    const QString page = fileIn("index.php", "include 'inc/menu.inc';\r\n");
    ws().openDocument(page, QStringLiteral(".PHP"));
    window->idleStep();
    EXPECT_FALSE(window->action(cmd::PopupOpenAtCursor)->isEnabled());
    // Columns 9 to 21 of "include 'inc/menu.inc';" select exactly "inc/menu.inc".
    ws().activeEditor()->setSelection(0, 9, 0, 21);
    window->idleStep();
    EXPECT_TRUE(window->action(cmd::PopupOpenAtCursor)->isEnabled());
    run(cmd::PopupOpenAtCursor);
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("menu.inc"));
    // A ".inc" file gets the PHP keyword bar.
    EXPECT_EQ(ws().activePage()->keywordBarKind(), DocumentKind::Php);
    // A name that does not exist opens nothing.
    ws().activeEditor()->setSelection(0, 0, 0, 4);
    run(cmd::PopupOpenAtCursor);
    EXPECT_EQ(ws().count(), 3);
}

// The match is case-sensitive and on the whole caption. "Bez nazwy" finds tab 0 only, not "Bez
// nazwy1" as a prefix.
TEST_F(Workspace, FindDocumentTabMatchesTheCaptionExactly) {
    run(cmd::FileNew);
    EXPECT_EQ(ws().findDocumentTab(QStringLiteral("Bez nazwy1")), 1);
    EXPECT_EQ(ws().findDocumentTab(QStringLiteral("bez nazwy1")), -1);
    EXPECT_EQ(ws().findDocumentTab(QStringLiteral("Bez nazwy")), 0);
    EXPECT_EQ(ws().findDocumentTab(QStringLiteral("none")), -1);
}

using Insertion = MainWindowHarness;

// A document with no line break gets LF. The caret ends on the new line at index 5, just after "if
// { ", so "def" follows it.
TEST_F(Insertion, InsertLineSplitsTheCaretLine) {
    ws().activeEditor()->setDocumentBytes("abcdef");
    ws().activeEditor()->setCursorPosition(0, 3);
    ws().insertLine(QStringLiteral("if { "));
    EXPECT_EQ(activeText(), "abc\nif { def")
        << "a document without line breaks takes LF, as new documents do";
    int line = 0, index = 0;
    ws().activeEditor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(ws().activePage()->isChanged());
    ws().activeEditor()->undo();
    // The whole split-and-insert is one undo step.
    EXPECT_EQ(activeText(), "abcdef") << "one undo step removes the insertion";
}

// Each insertLine starts a new line at the caret and leaves the caret after its text. A second
// call therefore lands on the line below the first.
TEST_F(Insertion, GeneratorLinesStackUnderEachOther) {
    ws().activeEditor()->setDocumentBytes("<x>");
    ws().activeEditor()->setCursorPosition(0, 3);
    for (const char* line : {"<FORM>", "</FORM>"})
        ws().insertLine(std::string(line));
    EXPECT_EQ(activeText(), "<x>\n<FORM>\n</FORM>");
}

// The selected "world" (columns 6 to 11) is replaced by "PHP" in one undo step.
TEST_F(Insertion, InsertTextReplacesTheSelectionAndFillsPastTheLineEnd) {
    CodeEditor* e = ws().activeEditor();
    e->setDocumentBytes("hello world");
    e->setSelection(0, 6, 0, 11);
    ws().insertText(QStringLiteral("PHP"));
    EXPECT_EQ(activeText(), "hello PHP");
    e->undo();
    EXPECT_EQ(activeText(), "hello world");
    // A caret standing past the end of its line.
    e->setDocumentBytes("ab\r\ncd");
    const long lineEnd = e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0UL);
    e->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, static_cast<unsigned long>(lineEnd), lineEnd);
    e->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, 3L);
    e->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, 3L);
    ws().insertText(QStringLiteral("X"));
    EXPECT_EQ(activeText(), "ab   X\r\ncd");
    e->undo();
    EXPECT_EQ(activeText(), "ab\r\ncd");
    // Win-1250 text from the model keeps its Polish letters.
    e->setDocumentBytes("");
    // Bytes given as std::string go in unchanged, with no conversion from another encoding.
    ws().insertText(std::string("Za\xBF\xF3\xB3\xE6"));
    EXPECT_EQ(activeText(), "Za\xBF\xF3\xB3\xE6");
}

// insertAtLine adds a whole line in the document's own line-end style without moving the caret,
// marking the document changed or leaving an undo step. Index -1 appends after the last line.
// Index 0 and the other negative numbers tried here go before the first.
TEST_F(Insertion, InsertAtLineNeitherMovesTheCaretNorRecordsUndoNorChanges) {
    CodeEditor* e = ws().activeEditor();
    e->setDocumentBytes("one\r\ntwo\r\nthree");
    e->setCursorPosition(0, 1);
    ws().insertAtLine(QStringLiteral("last"), -1);
    EXPECT_EQ(activeText(), "one\r\ntwo\r\nthree\r\nlast");
    e->setCursorPosition(3, 2);
    ws().insertAtLine(QStringLiteral("top"), 0);
    EXPECT_EQ(activeText(), "top\r\none\r\ntwo\r\nthree\r\nlast");
    ws().insertAtLine(QStringLiteral("second"), 1);
    // After "second" went in at index 1, -5 puts "negative" above "top" rather than at the end.
    ws().insertAtLine(QStringLiteral("negative"), -5);
    EXPECT_EQ(activeText(), "negative\r\ntop\r\nsecond\r\none\r\ntwo\r\nthree\r\nlast");
    int line = 0, index = 0;
    e->getCursorPosition(&line, &index);
    // The caret was placed at index 2 of "last" and follows that line as lines are added above it.
    EXPECT_EQ(e->text(line).trimmed(), QStringLiteral("last")) << "the caret stays on its text";
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(ws().activePage()->isChanged());
    EXPECT_FALSE(e->isUndoAvailable());
    // A document ending with a line break gets the new line before the final break's empty line.
    e->setDocumentBytes("a\r\n");
    ws().insertAtLine(QStringLiteral("b"), -1);
    EXPECT_EQ(activeText(), "a\r\nb\r\n");
    e->setDocumentBytes("");
    // An empty document gets the text alone, with no line break.
    ws().insertAtLine(QStringLiteral("only"), -1);
    EXPECT_EQ(activeText(), "only");
}

// The insertion leaves the changed flag set by typing as it was.
TEST_F(Insertion, InsertAtLineKeepsAChangedDocumentChanged) {
    type(QStringLiteral("x"));
    ASSERT_TRUE(ws().activePage()->isChanged());
    ws().insertAtLine(QStringLiteral("require 'a.inc';"), 0);
    EXPECT_TRUE(ws().activePage()->isChanged());
    // The undo steps from before would no longer fit the text; undo must not corrupt it.
    ws().activeEditor()->undo();
    // The undo after the insertion leaves both the inserted line, with the new document's LF, and
    // the typed "x" in place.
    EXPECT_EQ(activeText(), "require 'a.inc';\nx<?php \n \n \n?>");
}

// The search covers every line, whatever its line ends, and ignores ASCII case. An empty needle
// never matches.
TEST_F(Insertion, DocumentContainsSearchesEveryLineIgnoringAsciiCase) {
    ws().activeEditor()->setDocumentBytes("<?php\r\n  REQUIRE \"menu.inc\";\n?>");
    EXPECT_TRUE(ws().documentContains("require \"menu.inc\""));
    EXPECT_TRUE(ws().documentContains("?>"));
    EXPECT_FALSE(ws().documentContains("include"));
    EXPECT_FALSE(ws().documentContains(""));
}

// The dialogs start where the work is: the active document's folder, else the open project's,
// else the document root.
TEST_F(Workspace, DialogsStartWhereTheWorkIs) {
    // The settings' document root is the last fallback. The project folder under it is created so
    // that it exists.
    const QString root = dir.file("www");
    const QString project = dir.file("www/sklep");
    QDir().mkpath(project);
    window->currentSettings().change([&root](UserSettings& s) { s.documentRoot = root; });
    run(cmd::FileNew);
    prompts.queueCancel();
    run(cmd::FileOpen);
    // A new untitled document has no folder and no project is open, so the dialog starts at the
    // document root.
    EXPECT_EQ(prompts.asked().back().fileRequest.directory, root);
    ProjectState& projectState = window->parts().projects->state();
    projectState.projectOpen = true;
    projectState.projectDir = project;
    // As a project command that opened the project announces.
    emit window->parts().projects->projectCommandDone();
    prompts.queueCancel();
    run(cmd::FileSaveAs);
    EXPECT_EQ(prompts.asked().back().fileRequest.directory, project);
    ws().openDocument(fileIn("inne/a.php", "x"), QStringLiteral(".PHP"));
    prompts.queueCancel();
    run(cmd::FileOpen);
    // A document opened from "inne" puts its own folder ahead of the open project's.
    EXPECT_EQ(prompts.asked().back().fileRequest.directory, dir.file("inne"));
    // A folder that is not there is passed over.
    projectState.projectOpen = false;
    // With no document folder, no project and a root that does not exist, the result is an empty
    // string.
    EXPECT_EQ(dialogStartFolder(QString(), QString(), dir.file("brak")), QString());
    // The folder of "x/a.php" does not exist, so the project folder is chosen.
    EXPECT_EQ(dialogStartFolder(dir.file("x/a.php"), project, root), project);
}
