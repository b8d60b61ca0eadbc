// Keyword bars and the templates of the "&Wstaw" menu, through the real main window.
#include "main_window_harness.h"
#include "text/win1250.h"

#include <QMenu>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

namespace {

using SnippetCommands = MainWindowHarness;

// Returns the page's keyword-bar buttons, or an empty list when the page has no bar. Only the
// strip's direct children are taken. They are sorted by their left edge so that index i matches
// the i-th caption.
QList<QToolButton*> barButtons(DocumentPage* page) {
    QList<QToolButton*> buttons;
    if (page->keywordBar())
        buttons =
            page->keywordBar()->strip()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->geometry().left() < b->geometry().left(); });
    return buttons;
}

// Returns the first action whose text equals the caption, or null; the callers assert on the
// result.
QAction* menuItem(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// A sub-menu's items as captions, separators as "-".
QStringList captionsOf(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Each line gets a leading "\n" and is converted to Windows-1250. For example, {"if { ", five, "}
// "} gives "\nif { \n     \n} ", which is how a template inserted into an empty document reads.
std::string lines(const QStringList& texts) {
    std::string out;
    for (const QString& t : texts)
        out += "\n" + toWin1250(t); // the starting document's line end
    return out;
}

} // namespace

// Each button sits one pixel after the previous one, starting at 0 and 4 pixels from the top. Its
// width is the caption length times the strip's font size in points: with 8 points, "<?php" is 40
// wide and the next button starts at 41. "endif" has no tooltip or status tip.
TEST_F(SnippetCommands, PhpAndSqlBarsCarryTheirButtonsSideBySide) {
    const struct {
        CommandId action; // makes the document; None for the start-up document
        QStringList captions;
    } bars[] = {
        {cmd::None,
         {"<?php", "?>", "if", "else", "elseif", "else if", "endif", "while", "endwhile", "switch", "include",
          "require", "new", "echo"}},
        {cmd::FileNewSql,
         {"USE", "CREATE", "DROP", "SELECT", "DATABASE", "TABLE", "INSERT", "INTO", "VALUES", "WHERE", "FROM",
          "DELETE", "KEY", "INDEX", "REPLACE", "SHOW"}},
    };
    for (const auto& bar : bars) {
        // The start-up document carries the PHP bar; FileNewSql opens an SQL document, which
        // becomes the active page.
        if (!bar.action.isNone()) run(bar.action);
        const QList<QToolButton*> buttons = barButtons(ws().activePage());
        ASSERT_EQ(buttons.size(), bar.captions.size()) << bar.action.storedName();
        const int points = buttons.first()->parentWidget()->font().pointSize();
        int left = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            QToolButton* b = buttons[i];
            EXPECT_EQ(b->text(), bar.captions[i]);
            EXPECT_TRUE(b->autoRaise()) << "flat";
            EXPECT_EQ(b->geometry().top(), 4);
            EXPECT_EQ(b->geometry().left(), left) << bar.captions[i].toStdString();
            EXPECT_EQ(b->width(), bar.captions[i].size() * points);
            left += b->width() + 1;
            const QString hint = bar.captions[i] == QStringLiteral("endif")
                                     ? QString()
                                     : QStringLiteral("Dodaje \"%1\" do kodu.").arg(bar.captions[i]);
            EXPECT_EQ(b->toolTip(), hint);
            EXPECT_EQ(b->statusTip(), hint);
        }
        // After the loop, left is the last button's right edge plus one gap, so the strip must be
        // at least left - 1 wide.
        EXPECT_GE(ws().activePage()->keywordBar()->strip()->width(), left - 1)
            << "the bar scrolls to every button";
    }
}

// An opened .sql file gets the 16 SQL buttons. An HTML page gets a bar with no buttons. A new
// document and a clean document both get the 14 PHP buttons.
TEST_F(SnippetCommands, NewOpenedAndCleanDocumentsGetTheBarsOfTheirKind) {
    const QString sql = fileIn("b.sql", "x\r\n");
    const QString html = fileIn("c.html", "x\r\n");
    // The extension is passed in upper case, and the bar kind is still recognised.
    ws().openDocument(sql, QStringLiteral(".SQL"));
    EXPECT_EQ(barButtons(ws().activePage()).size(), 16);
    ws().openDocument(html, QStringLiteral(".HTML"));
    ASSERT_NE(ws().activePage()->keywordBar(), nullptr);
    EXPECT_TRUE(barButtons(ws().activePage()).isEmpty()) << "an HTML page has an empty bar";
    run(cmd::FileNew);
    EXPECT_EQ(barButtons(ws().activePage()).size(), 14);
    run(cmd::PopupNewClean);
    EXPECT_EQ(barButtons(ws().activePage()).size(), 14);
}

TEST_F(SnippetCommands, AKeywordButtonInsertsItsCaptionAndASpaceAtTheCaret) {
    ws().activeEditor()->setDocumentBytes("ab");
    ws().activeEditor()->setCursorPosition(0, 1);
    // The caret sits between "a" and "b", so "while " goes in there and marks the page as changed.
    barButtons(ws().activePage()).at(7)->click(); // "while"
    EXPECT_EQ(activeText(), "awhile b");
    EXPECT_TRUE(ws().activePage()->isChanged());
    // A selection is replaced; SQL captions go in upper case whatever the tag case.
    window->currentSettings().change([&](UserSettings& s) { s.lowerCaseTags = true; });
    run(cmd::FileNewSql);
    ws().activeEditor()->setDocumentBytes("one two");
    // The selection covers columns 4 to 7 of the first line, that is "two", and the inserted
    // "SELECT " replaces it.
    ws().activeEditor()->setSelection(0, 4, 0, 7);
    barButtons(ws().activePage()).at(3)->click(); // "SELECT"
    EXPECT_EQ(activeText(), "one SELECT ");
}

// Each row starts from an empty document and is checked three times: upper tags, lower tags, and
// HTML5. The lower and HTML5 lists fall back to the upper list when empty, so only the JavaScript
// and NOSCRIPT rows differ between modes. The HTML5 script tag drops both the attribute and the
// comment lines.
TEST_F(SnippetCommands, EveryTemplateInsertsItsLinesInBothTagCasesAndInHtml5) {
    const QString five = QStringLiteral("     ");
    const struct {
        MenuId menu;       // sub-menu, or None for an item of "&Wstaw" itself
        CommandId command; // the item of "&Wstaw" itself
        const char* item;  // caption in the sub-menu
        QStringList upper;
        QStringList lower; // empty: as upper
        QStringList html5; // empty: as upper
    } table[] = {
        {menus::None, cmd::InsertFunction, "", {"function ( ){ ", five, "} "}, {}, {}},
        {menus::InsertIf, cmd::None, "if { }", {"if { ", five, "} "}, {}, {}},
        {menus::InsertIf, cmd::None, "if { } else { }", {"if { ", five, "} ", "else { ", five, "} "}, {}, {}},
        {menus::InsertIf,
         cmd::None,
         "if { } else if { } ",
         {"if { ", five, "} ", "else if { ", five, "} "},
         {},
         {}},
        {menus::InsertIf,
         cmd::None,
         "if { } else if { } else { }",
         {"if { ", five, "} ", "else if { ", five, "} ", "else { ", five, "} "},
         {},
         {}},
        {menus::InsertIf, cmd::None, "if: ", {"if: ", five, "endif; "}, {}, {}},
        {menus::InsertIf, cmd::None, "if:   else:", {"if: ", five, "else: ", five, "endif; "}, {}, {}},
        {menus::InsertIf,
         cmd::None,
         "if:   else if:   ",
         {"if: ", five, "else if: ", five, "endif; "},
         {},
         {}},
        {menus::InsertIf, cmd::None, "else if:", {"else if: ", five}, {}, {}},
        {menus::InsertIf,
         cmd::None,
         "if:   else if:   else:",
         {"if: ", five, "else if: ", five, "else: ", five, "endif; "},
         {},
         {}},
        {menus::InsertIf, cmd::None, "endif;", {"endif;"}, {}, {}},
        {menus::InsertSwitch,
         cmd::None,
         "switch: case:",
         {"switch ( ) { ", "    case 0: ", "            break;", "} "},
         {},
         {}},
        {menus::InsertSwitch,
         cmd::None,
         "switch: case: default:",
         {"switch ( ) { ", "    case 0: ", "            break;", "    default:", "} "},
         {},
         {}},
        {menus::InsertLoops, cmd::None, "for", {"for ( ; ; ){ ", five, "} "}, {}, {}},
        {menus::InsertLoops, cmd::None, "while { }", {"while ( ){ ", five, "} "}, {}, {}},
        {menus::InsertLoops, cmd::None, "while:", {"while( ): ", five, "endwhile;"}, {}, {}},
        {menus::InsertLoops, cmd::None, "do { }", {"do { ", five, "} while ( );"}, {}, {}},
        {menus::InsertLoops, cmd::None, "endwhile;", {"endwhile;"}, {}, {}},
        {menus::None, cmd::InsertClassVar, "", {" var $"}, {}, {}},
        {menus::None, cmd::InsertPhpInfo, "", {" phpinfo();"}, {}, {}},
        {menus::None,
         cmd::InsertJavaScript,
         "",
         {"<SCRIPT LANGUAGE=\"JavaScript\">", "<!--", " ", "//-->", "</SCRIPT>"},
         {"<script language=\"javascript\">", "<!--", " ", "//-->", "</script>"},
         {"<script>", " ", "</script>"}},
        {menus::None,
         cmd::InsertNoScript,
         "",
         {"<NOSCRIPT>", " ", "</NOSCRIPT>"},
         {"<noscript>", " ", "</noscript>"},
         {"<noscript>", " ", "</noscript>"}},
    };
    enum class Mode { Upper, Lower, Html5 };
    for (const Mode mode : {Mode::Upper, Mode::Lower, Mode::Html5}) {
        window->currentSettings().change([&](UserSettings& s) {
            s.lowerCaseTags = mode == Mode::Lower;
            s.html5 = mode == Mode::Html5;
        });
        for (const auto& row : table) {
            ws().activeEditor()->setDocumentBytes("");
            // Sub-menu items are found by their caption, and items of "&Wstaw" itself by their
            // command.
            QAction* a = !row.menu.isNone() ? menuItem(window->menu(row.menu), QString::fromUtf8(row.item))
                                            : window->action(row.command);
            ASSERT_NE(a, nullptr) << row.item << row.command.storedName();
            a->trigger();
            const QStringList& variant = mode == Mode::Lower   ? row.lower
                                         : mode == Mode::Html5 ? row.html5
                                                               : row.upper;
            const QStringList& expected = variant.isEmpty() ? row.upper : variant;
            EXPECT_EQ(activeText(), lines(expected)) << row.item << row.command.storedName() << int(mode);
        }
    }
    // None of the triggered items raised a prompt in any mode.
    EXPECT_TRUE(prompts.asked().empty()) << "no command says it is not available";
}

TEST_F(SnippetCommands, TemplatesStartBelowTheCaretLineAndCarryTheRestOfIt) {
    ws().activeEditor()->setDocumentBytes("$a = 1;\r\n"); // a CR LF document: the template takes its line end
    // Deleting the 2 bytes from position 7 removes the CR LF again. The document has no line break
    // left, but it was loaded with CR LF line ends.
    ws().activeEditor()->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 7ul, 2l);
    ws().activeEditor()->setCursorPosition(0, 7);
    // The template goes below the caret's line, with CR LF between its lines.
    menuItem(window->menu(menus::InsertIf), QStringLiteral("if { }"))->trigger();
    EXPECT_EQ(activeText(), "$a = 1;\r\nif { \r\n     \r\n} ");
    // The caret ends just after "} " on the fourth line. These values show that caretLine and
    // caretColumn count from 1.
    EXPECT_EQ(ws().activeEditor()->caretLine(), 4);
    EXPECT_EQ(ws().activeEditor()->caretColumn(), 3);

    ws().activeEditor()->setDocumentBytes("abcdef");
    ws().activeEditor()->setCursorPosition(0, 3);
    menuItem(window->menu(menus::InsertLoops), QStringLiteral("for"))->trigger();
    // The caret at column 3 splits "abcdef". "abc" stays on its line, and "def" follows the
    // template's last line.
    EXPECT_EQ(activeText(), "abc\r\nfor ( ; ; ){ \r\n     \r\n} def")
        << "a text without breaks keeps the line end";
    EXPECT_EQ(ws().activeEditor()->caretLine(), 4);
    EXPECT_EQ(ws().activeEditor()->caretColumn(), 3);
}

TEST_F(SnippetCommands, SubMenusHoldTheirItemsWithSeparatorsAndHints) {
    EXPECT_EQ(captionsOf(window->menu(menus::InsertIf)),
              (QStringList{"if { }", "if { } else { }", "if { } else if { } ", "-", "else if { }", "-",
                           "if { } else if { } else { }", "-", "if: ", "if:   else:", "if:   else if:   ",
                           "-", "else if:", "-", "if:   else if:   else:", "-", "endif;"}));
    EXPECT_EQ(captionsOf(window->menu(menus::InsertSwitch)),
              (QStringList{"switch: case:", "switch: case: default:"}));
    EXPECT_EQ(captionsOf(window->menu(menus::InsertLoops)),
              (QStringList{"for", "while { }", "while:", "do { }", "-", "endwhile;"}));
    // "else if { }" is listed but does nothing.
    ws().activeEditor()->setDocumentBytes("x");
    // The item is found and triggered, but the document is unchanged and no prompt appears.
    menuItem(window->menu(menus::InsertIf), QStringLiteral("else if { }"))->trigger();
    EXPECT_EQ(activeText(), "x");
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(window->action(cmd::InsertPhpInfo)->toolTip(),
              QStringLiteral("Wstawia funkcję wyświetlającą informacje o php."));
}
