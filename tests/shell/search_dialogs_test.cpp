// The find and replace dialogs on the active document, through the real main window.
#include "main_window_harness.h"
#include "shell/ui/search_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

// Both dialogs are SearchDialog objects, so each helper looks its dialog up by object name on
// every call, and findChild gives nullptr until the matching command has created it. caret() and
// anchor() are raw Scintilla positions, which count bytes of the editor's text.
class FindAndReplace : public MainWindowHarness {
protected:
    SearchDialog* find() { return window->findChild<SearchDialog*>(QStringLiteral("FindDialog")); }
    SearchDialog* replace() { return window->findChild<SearchDialog*>(QStringLiteral("ReplaceDialog")); }
    CodeEditor* editor() { return ws().activeEditor(); }
    // The selection as line/index pairs and its text.
    QString selected() { return editor()->selectedText(); }
    long caret() { return editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }
    long anchor() { return editor()->SendScintilla(QsciScintillaBase::SCI_GETANCHOR); }
    // Clearing the modified flag means later isChanged checks see only what the search did. Moving
    // the caret to 0 makes every search in a test start from the top.
    void text(const QString& t) {
        editor()->setText(t);
        editor()->setModified(false);
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0ul);
    }
    // The main window shown and active, so that its shortcuts take keys as in use.
    void showActive() {
        // Shortcuts such as F3 reach the window only when it is shown and active and the editor
        // holds the focus. Processing events lets activation and focus settle before the first key
        // press.
        window->show();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
        editor()->setFocus();
        QApplication::processEvents();
    }
    // QTest::mouseClick sends real press and release events, while other tests call
    // QAbstractButton::click directly; both paths must work.
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString note(SearchDialog* dialog) { return dialog->noteLabel()->text(); }
};

} // namespace

// Page 1 is chosen first so that each command visibly switches back to page 0 before showing its
// dialog. Only the replace dialog carries a help button named "BtnHelp".
TEST_F(FindAndReplace, TheCommandsShowTheCodePageAndTheirDialog) {
    window->mainPageControl()->setCurrentIndex(1);
    run(cmd::EditFind);
    EXPECT_EQ(window->mainPageControl()->currentIndex(), 0);
    ASSERT_NE(find(), nullptr);
    EXPECT_TRUE(find()->isVisible());
    EXPECT_FALSE(find()->directionUp()) << "the find dialog starts with the direction down";
    window->mainPageControl()->setCurrentIndex(1);
    run(cmd::EditReplace);
    EXPECT_EQ(window->mainPageControl()->currentIndex(), 0);
    EXPECT_TRUE(replace()->isVisible());
    EXPECT_FALSE(replace()->directionUp());
    EXPECT_NE(replace()->findChild<QPushButton*>(QStringLiteral("BtnHelp")), nullptr);
    EXPECT_EQ(find()->findChild<QPushButton*>(QStringLiteral("BtnHelp")), nullptr);
    EXPECT_TRUE(prompts.asked().empty());
}

// Byte positions in the text: "Kot" 0..3, "kot" 6..9, "KOT" 11..14, CR LF at 14..16, "kotek" from
// 16. With match case and whole words from 10, "KOT" fails on case and "kotek" is a longer word,
// so nothing matches. Going up from 5 with match case, "kot" ends at 9, past the caret, and "Kot"
// differs in case.
TEST_F(FindAndReplace, FindNextSelectsTheNextMatchFromTheCaretInTheDialogsDirection) {
    text(QStringLiteral("Kot i kot, KOT\r\nkotek"));
    run(cmd::EditFind);
    // An empty search text does nothing.
    find()->findNextButton()->click();
    EXPECT_EQ(selected(), QString());
    find()->findField()->setText(QStringLiteral("kot"));
    const struct {
        bool up, matchCase, wholeWords;
        long caretBefore;
        long selStart, selEnd; // -1: no match, nothing changes
    } table[] = {
        {false, false, false, 0, 0, 3},   {false, false, false, 3, 6, 9},  {false, true, false, 0, 6, 9},
        {false, false, true, 10, 11, 14}, {false, true, true, 10, -1, -1}, {true, false, false, 14, 11, 14},
        {true, false, false, 9, 6, 9},    {true, true, false, 5, -1, -1},  {false, false, true, 15, -1, -1},
    };
    for (const auto& row : table) {
        find()->setDirectionUp(row.up);
        find()->matchCaseBox()->setChecked(row.matchCase);
        find()->wholeWordsBox()->setChecked(row.wholeWords);
        // SCI_GOTOPOS also drops any selection, so each row starts from a bare caret, whatever the
        // previous row selected.
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(row.caretBefore));
        find()->findNextButton()->click();
        // Which end is the caret depends on the direction, so the range is normalised before
        // comparing.
        const long start = std::min(caret(), anchor());
        const long end = std::max(caret(), anchor());
        if (row.selStart < 0) {
            EXPECT_EQ(start, row.caretBefore) << "no match leaves the caret";
            EXPECT_EQ(end, row.caretBefore);
        } else {
            EXPECT_EQ(start, row.selStart) << "from " << row.caretBefore;
            EXPECT_EQ(end, row.selEnd) << "from " << row.caretBefore;
            EXPECT_EQ(caret(), row.up ? start : end)
                << "the caret is at the end going down, at the start going up";
        }
    }
    EXPECT_TRUE(prompts.asked().empty()) << "no message when nothing matches";
    EXPECT_FALSE(ws().activePage()->isChanged());
}

// Positions in "a = 1; a = 2; a = 3;": the second "a" is at 7, so two Find Next clicks leave caret
// 8. Replace then acts on that selection, not on the first "a".
TEST_F(FindAndReplace, ReplaceTurnsTheDirectionUpAndReplacesTheOccurrenceFindSelected) {
    text(QStringLiteral("a = 1; a = 2; a = 3;"));
    run(cmd::EditReplace);
    replace()->findField()->setText(QStringLiteral("a"));
    replace()->replaceField()->setText(QStringLiteral("$b"));
    replace()->findNextButton()->click();
    replace()->findNextButton()->click(); // the second "a" is selected
    ASSERT_EQ(caret(), 8);
    replace()->replaceButton()->click();
    EXPECT_EQ(editor()->text(), QStringLiteral("a = 1; $b = 2; a = 3;"));
    EXPECT_TRUE(replace()->directionUp()) << "the direction stays up for later uses";
    EXPECT_TRUE(ws().activePage()->isChanged());
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QStringLiteral("Zmieniony"));
    editor()->undo();
    EXPECT_EQ(editor()->text(), QStringLiteral("a = 1; a = 2; a = 3;"))
        << "the replacement is an undoable edit";
    EXPECT_TRUE(prompts.asked().empty()) << "nothing is asked before replacing";
}

// The replacement holds the search text, so replace-all must not search what it has just inserted;
// otherwise it would never end.
TEST_F(FindAndReplace, ReplaceAllCoversPolishTextAndAReplacementHoldingTheSearchText) {
    text(QStringLiteral("żółw, żółw\r\nŻÓŁW żółwik"));
    run(cmd::EditReplace);
    replace()->findField()->setText(QStringLiteral("żółw"));
    replace()->replaceField()->setText(QStringLiteral("żółw i żółw"));
    replace()->wholeWordsBox()->setChecked(true);
    replace()->replaceAllButton()->click();
    EXPECT_EQ(editor()->text(), QStringLiteral("żółw i żółw, żółw i żółw\r\nżółw i żółw żółwik"))
        << "Polish letters fold their case; a word goes on past a Polish letter";
    // An empty search text does nothing, not even turning the direction.
    replace()->setDirectionUp(false);
    // The direction is set down first, so that a stray turn up would show. An empty field must
    // return before anything is touched.
    replace()->findField()->clear();
    replace()->replaceButton()->click();
    EXPECT_FALSE(replace()->directionUp());
}

// "Uwzględniaj wielkość liter" off: "GĘŚLĄ" finds "gęślą" as "WITAJ" finds "Witaj", in a file
// stored in Windows-1250 and in one stored in UTF-8, in find and in replace; the saved file keeps
// its code page.
TEST_F(FindAndReplace, CaseOffFoldsPolishLettersInWindows1250AndUtf8Documents) {
    // Both rows expect the same saved bytes, because after the replacement the line is plain ASCII
    // in either code page.
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray saved;
    } files[] = {
        {"cp1250.php", "Witaj, g\xEA\x9Cl\xB9!\r\n", "Witaj, lutnia!\r\n"},
        {"utf8.php", "Witaj, g\xC4\x99\xC5\x9Bl\xC4\x85!\r\n", "Witaj, lutnia!\r\n"},
    };
    for (const auto& f : files) {
        const QString path = fileIn(QString::fromLatin1(f.name), f.bytes);
        ASSERT_NE(ws().openDocument(path, QStringLiteral(".PHP")), nullptr) << f.name;
        run(cmd::EditFind);
        // The caret goes back to 0 for each needle, so each search finds the first occurrence.
        // Upper-casing the selection shows the match differs from the needle only in case.
        for (const char* needle : {"WITAJ", "GĘŚLĄ"}) {
            editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0ul);
            find()->matchCaseBox()->setChecked(false);
            find()->findField()->setText(QString::fromUtf8(needle));
            click(find()->findNextButton());
            EXPECT_EQ(selected().toUpper(), QString::fromUtf8(needle)) << f.name << " " << needle;
        }
        // The field still holds the last needle from the loop, which appears only in lower case.
        // With case counted, the selection stays empty, since GOTOPOS cleared it.
        find()->matchCaseBox()->setChecked(true);
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0ul);
        click(find()->findNextButton());
        EXPECT_EQ(selected(), QString()) << "with the case counted, GĘŚLĄ is not there";
        find()->hide();

        run(cmd::EditReplace);
        replace()->matchCaseBox()->setChecked(false);
        replace()->findField()->setText(QStringLiteral("GĘŚLĄ"));
        replace()->replaceField()->setText(QStringLiteral("lutnia"));
        click(replace()->replaceAllButton());
        // One match gives the singular form of the note.
        EXPECT_EQ(note(replace()), QStringLiteral("Zamieniono 1 wystąpienie.")) << f.name;
        replace()->hide();
        run(cmd::FileSave);
        EXPECT_EQ(readAll(path), f.saved) << f.name;
    }
}

TEST_F(FindAndReplace, ReplaceAllReplacesEveryOccurrenceInOnePassWithABusyCursorAndSaysHowMany) {
    // Each row: the text, the caret, what is looked for and put instead, what the document becomes
    // and the note. The caret in the middle of the text changes nothing, nor does the direction.
    const struct {
        const char* text;
        long caret;
        bool up;
        const char* find;
        const char* put;
        const char* becomes;
        const char* note;
    } table[] = {
        {"a = 1; a = 2; a = 3;", 10, false, "a", "$b", "$b = 1; $b = 2; $b = 3;",
         "Zamieniono 3 wystąpienia."},
        {"a = 1; a = 2; a = 3;", 20, true, "a", "$b", "$b = 1; $b = 2; $b = 3;", "Zamieniono 3 wystąpienia."},
        {"kot, kot\r\nkotek", 9, false, "kot", "pies", "pies, pies\r\npiesek", "Zamieniono 3 wystąpienia."},
        {"żółw", 0, false, "żółw", "ŻÓŁW", "ŻÓŁW", "Zamieniono 1 wystąpienie."},
        {"x x x x x", 4, false, "x", "", "    ", "Zamieniono 5 wystąpień."},
        {"abc", 1, false, "q", "z", "abc", "Nie znaleziono tekstu „q”."},
    };
    // The dialog opens once, and each row sets its own direction, fields and caret. The "x" row
    // deletes five letters, leaving four spaces, and five takes the many-form note. Whole words is
    // off, so "kotek" becomes "piesek".
    run(cmd::EditReplace);
    for (const auto& row : table) {
        text(QString::fromUtf8(row.text));
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(row.caret));
        replace()->setDirectionUp(row.up);
        replace()->findField()->setText(QString::fromUtf8(row.find));
        replace()->replaceField()->setText(QString::fromUtf8(row.put));
        click(replace()->replaceAllButton());
        EXPECT_EQ(editor()->text(), QString::fromUtf8(row.becomes)) << row.text;
        EXPECT_EQ(note(replace()), QString::fromUtf8(row.note)) << row.text;
        EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QString::fromUtf8(row.note)) << row.text;
        EXPECT_EQ(replace()->directionUp(), row.up) << "replace-all leaves the direction as it was";
        // Rows that found nothing made no edit, so there is nothing to undo there.
        if (std::string_view(row.text) != row.becomes) {
            editor()->undo();
            EXPECT_EQ(editor()->text(), QString::fromUtf8(row.text)) << "one undo step takes it all back";
        }
    }

    // A large document: tens of thousands of occurrences in one edit, under a busy cursor.
    QByteArray big;
    // Each line holds "wartosc" twice, and "warto" does not match, so there are 40000 occurrences.
    // Each one shrinks by 6 bytes (7 to 1), which is what the size check below subtracts.
    for (int i = 0; i < 20000; ++i)
        big += "echo $wartosc; // wartosc i warto\r\n";
    ws().activeEditor()->setDocumentBytes(big.toStdString());
    // Starting from the middle shows that replace-all still reaches occurrences before the caret.
    editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(big.size() / 2));
    int edits = 0;
    bool busyWhileEditing = true;
    // Only the before-insert and before-delete notifications are counted, one per real edit.
    // busyWhileEditing stays true only if every one of them saw the wait cursor as the override.
    const auto watch =
        QObject::connect(editor(), &QsciScintillaBase::SCN_MODIFIED, editor(), [&](int, int type) {
            if (!(type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)))
                return;
            ++edits;
            const QCursor* cursor = QApplication::overrideCursor();
            busyWhileEditing = busyWhileEditing && cursor && cursor->shape() == Qt::WaitCursor;
        });
    replace()->findField()->setText(QStringLiteral("wartosc"));
    replace()->replaceField()->setText(QStringLiteral("w"));
    click(replace()->replaceAllButton());
    // Disconnecting here keeps the undo below out of the count, and keeps the lambda from touching
    // these locals afterwards.
    QObject::disconnect(watch);
    // All the matches are removed and their new text put back in one deletion and one insertion,
    // not in 80000 small edits.
    EXPECT_EQ(edits, 2) << "one deletion and one insertion: a single pass over the text";
    EXPECT_TRUE(busyWhileEditing);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone afterwards";
    // The count is grouped with a no-break space.
    EXPECT_EQ(note(replace()), QStringLiteral("Zamieniono 40\u00A0000 wystąpień."));
    EXPECT_EQ(activeText().find("wartosc"), std::string::npos);
    EXPECT_EQ(activeText().size(), std::size_t(big.size()) - 40000 * 6);
    // One undo must bring back the exact original bytes.
    editor()->undo();
    EXPECT_EQ(QByteArray::fromStdString(activeText()), big);
    EXPECT_TRUE(prompts.asked().empty()) << "nothing is asked before replacing";
}

// Byte positions in "kot i kot\r\npies": "kot" 0..3 and 6..9, CR LF at 9..11, "pies" 11..15. The
// first Find Next selects 0..3, so the first F3 moves on to 6..9, and the later presses find
// nothing past 9.
TEST_F(FindAndReplace, ASearchThatFindsNothingSaysSoAndF3RepeatsTheLastSearch) {
    text(QStringLiteral("kot i kot\r\npies"));
    showActive();
    // F3 before any search opens the find dialog.
    QTest::keyClick(editor(), Qt::Key_F3);
    EXPECT_TRUE(find()->isVisible());
    find()->findField()->setText(QStringLiteral("kot"));
    click(find()->findNextButton());
    EXPECT_EQ(selected(), QStringLiteral("kot"));
    EXPECT_EQ(caret(), 3);
    EXPECT_EQ(note(find()), QString());
    // Each row: the key's effect from where the last one left the caret.
    const struct {
        long selStart, selEnd; // -1: nothing found, the caret stays
        const char* note;
    } presses[] = {
        {6, 9, ""},
        {-1, -1, "Nie znaleziono tekstu „kot”."},
        {-1, -1, "Nie znaleziono tekstu „kot”."},
    };
    // Going down, a match puts the anchor at its start and the caret at its end. A miss must leave
    // both where they were and only set the note and the status hint.
    for (const auto& press : presses) {
        const long caretBefore = caret();
        const long anchorBefore = anchor();
        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_F3);
        if (press.selStart < 0) {
            EXPECT_EQ(caret(), caretBefore);
            EXPECT_EQ(anchor(), anchorBefore);
        } else {
            EXPECT_EQ(anchor(), press.selStart);
            EXPECT_EQ(caret(), press.selEnd);
        }
        EXPECT_EQ(note(find()), QString::fromUtf8(press.note));
        EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QString::fromUtf8(press.note));
    }
    // Going up, F3 follows the dialog's direction; a find in the replace dialog becomes the last search.
    find()->setDirectionUp(true);
    QTest::keyClick(editor(), Qt::Key_F3);
    EXPECT_EQ(anchor(), 9);
    EXPECT_EQ(caret(), 6);
    run(cmd::EditReplace);
    replace()->findField()->setText(QStringLiteral("pies"));
    click(replace()->findNextButton());
    EXPECT_EQ(selected(), QStringLiteral("pies"));
    // Going down from 0, F3 finds "pies" rather than "kot", so it repeats the replace dialog's
    // search, not the find dialog's.
    editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0ul);
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_F3);
    EXPECT_EQ(selected(), QStringLiteral("pies"));
    // A search text that is not in the document is named in the note, also in the replace dialog.
    replace()->findField()->setText(QStringLiteral("żyrafa"));
    // Replace with no matching selection looks for the text, finds none, and only reports it,
    // leaving the document unchanged.
    click(replace()->replaceButton());
    EXPECT_EQ(note(replace()), QStringLiteral("Nie znaleziono tekstu „żyrafa”."));
    EXPECT_FALSE(ws().activePage()->isChanged());
    EXPECT_TRUE(prompts.asked().empty()) << "a note, not a box to click away";
}
