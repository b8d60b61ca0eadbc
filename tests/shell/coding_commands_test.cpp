// "Kodowanie znaków" and the conversion before a save, through the real main window.
#include "main_window_harness.h"

#include <QApplication>

using namespace wertan;
using namespace wertan::test;

namespace {

// The conversions rewrite Windows-1250 documents: new documents are made in Windows-1250 here.
class CodingCommands : public MainWindowHarness {
protected:
    // The encoding is stored before MainWindowHarness::SetUp, which starts the window, so the
    // window's first new document is already made in Windows-1250.
    void SetUp() override {
        store->writeText(QStringLiteral("\\Software\\Wertan PHP\\Main\\Documents"),
                         QStringLiteral("NewDocumentEncoding"), QStringLiteral("Windows-1250"));
        MainWindowHarness::SetUp();
    }
};

// The six letters that differ, in the two code pages, with the letters both share around them.
const std::string kWindows = "\x9C\xB9\xA5\x8C\x9F\x8F \xEA\xF3\xB3 ab";
// kIso matches kWindows byte for byte except in the six differing letters, so comparing the active
// text with either one shows which code page the document is now in.
const std::string kIso = "\xB6\xB1\xA1\xA6\xBC\xAC \xEA\xF3\xB3 ab";

} // namespace

TEST_F(CodingCommands, TheActiveDocumentConvertsBothWaysWithoutBecomingChanged) {
    CodeEditor* e = ws().activeEditor();
    e->setDocumentBytes(kWindows + "\r\n" + kWindows);
    e->setCursorPosition(1, 3);
    run(cmd::CodingIso88592);
    EXPECT_EQ(activeText(), kIso + "\r\n" + kIso);
    EXPECT_FALSE(ws().activePage()->isChanged());
    EXPECT_FALSE(e->isUndoAvailable()) << "the conversion leaves no undo record";
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalUnchanged);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Changed), QString());
    EXPECT_EQ(e->caretLine(), 2) << "the caret stays where it was";
    EXPECT_EQ(e->caretColumn(), 4);
    run(cmd::CodingWin1250);
    EXPECT_EQ(activeText(), kWindows + "\r\n" + kWindows);
    // Letters already in the target code page stay.
    run(cmd::CodingWin1250);
    // Converting to the code page the text is already in must leave every byte as it was.
    EXPECT_EQ(activeText(), kWindows + "\r\n" + kWindows);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal cursor is back";
    // Closing the unchanged document afterwards asks nothing.
    run(cmd::FileNew);
    // FileNew makes the new tab the active one, so index 0 goes back to the converted document
    // before it is closed.
    ws().activate(0);
    run(cmd::FileClose);
    EXPECT_TRUE(questions().isEmpty());
}

TEST_F(CodingCommands, AChangedDocumentStaysChangedAndItsEditsStillUndo) {
    CodeEditor* e = ws().activeEditor();
    e->setDocumentBytes(kWindows);
    e->setCursorPosition(0, 0);
    // The typing makes the page changed before the conversion runs, so the checks below see that
    // the conversion keeps the changed state rather than resetting it.
    type(QStringLiteral("x"));
    ASSERT_TRUE(ws().activePage()->isChanged());
    run(cmd::CodingIso88592);
    EXPECT_EQ(activeText(), "x" + kIso);
    EXPECT_TRUE(ws().activePage()->isChanged());
    EXPECT_EQ(ws().activePage()->document()->state(), DocumentState::LocalChanged);
    e->undo();
    EXPECT_EQ(activeText(), kIso) << "undo takes back the typing, not the conversion";
}

TEST_F(CodingCommands, AllDocumentsConvertTabByTab) {
    ws().activeEditor()->setDocumentBytes(kWindows);
    run(cmd::FileNew);
    ws().activeEditor()->setDocumentBytes(kWindows);
    run(cmd::FileNewSql);
    ws().activeEditor()->setDocumentBytes(kWindows);
    // The second of the three tabs is made active before the conversion of all tabs, and the last
    // check shows it is still active once every tab is converted.
    ws().activate(1);
    run(cmd::CodingAllIso88592);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text(i), kIso) << i;
    run(cmd::CodingAllWin1250);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(i), kWindows) << i;
        // Each page stays unchanged after both conversions of all tabs, just as a single converted
        // document does.
        EXPECT_FALSE(ws().page(i)->isChanged()) << i;
    }
    EXPECT_EQ(ws().activeIndex(), 1);
}

TEST_F(CodingCommands, SavingConvertsAsTheSaveOptionSays) {
    const std::string isoMarker =
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=iso-8859-2\">";
    const std::string winMarker =
        "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=windows-1250\">";
    const struct {
        int option;
        std::string before;
        std::string after;
    } table[] = {
        {1, kIso, kWindows},
        {0, kWindows, kIso},
        {2, isoMarker + "\r\n" + kWindows, isoMarker + "\r\n" + kIso},
        {2, winMarker + "\r\n" + kIso, winMarker + "\r\n" + kWindows},
        {2, kWindows, kWindows}, // no marker: nothing converted
        {2, kIso, kIso},
    };
    int n = 0;
    for (const auto& row : table) {
        // n is increased inside this call, so the rows write page0.php, page1.php and so on, and
        // the failure message reports the row counted from 1.
        const QString path = fileIn(QStringLiteral("page%1.php").arg(n++), bytes(row.before + "\r\n"));
        ASSERT_NE(ws().openDocument(path, QStringLiteral(".PHP")), nullptr);
        // The option is set after opening and before each save. In the table, 1 turns ISO-8859-2
        // into Windows-1250, 0 does the reverse, and 2 follows the charset marker or converts
        // nothing when there is none.
        window->currentSettings().change([&](UserSettings& s) { s.saveConversion = row.option; });
        run(cmd::FileSave);
        EXPECT_EQ(readAll(path), bytes(row.after + "\r\n")) << "option " << row.option << ", row " << n;
        EXPECT_EQ(activeText(), row.after + "\r\n") << "the converted text stays in the editor";
        EXPECT_FALSE(ws().activePage()->isChanged());
    }
    // After all six saves no override cursor is left set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
