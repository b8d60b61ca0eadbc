// The page editor: lossless text, fixed and basic set-ups, options on the control, the gutter, the
// caret shapes and what it reports.
#include "editor/ui/code_editor.h"
#include "editor/ui/colouring_component.h"
#include "editor_test_support.h"

#include <QAccessible>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace wertan {
namespace {

using test::settle;

TEST(CodeEditor, DocumentBytesRoundTripLosslessly) {
    test::EditorWindow page;
    // The editor must keep these bytes exactly as given.
    const char raw[] = "za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1\r\n\x81\x83\x88\x90\x98";
    // sizeof raw - 1 leaves out the array's terminating zero. The NUL pushed next is then part of
    // the data and checks that the length is not cut at a zero byte.
    std::string bytes(raw, sizeof raw - 1);
    bytes.push_back('\0');
    bytes += "end";
    page.editor->setDocumentBytes(bytes);
    EXPECT_EQ(page.editor->documentBytes(), bytes);
    EXPECT_FALSE(page.editor->isModified());
    EXPECT_EQ(page.editor->caretLine(), 1);
    EXPECT_EQ(page.editor->caretColumn(), 1);
    // caretAt takes a 0-based line and column. caretLineBytes returns the caret's line without its
    // "\r\n" line end.
    page.caretAt(0, 4);
    EXPECT_EQ(page.editor->caretLineBytes(), std::string("za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1"));
}

TEST(CodeEditor, ALoadedTextIsAnnouncedOnceAndTheGutterFitsItsLines) {
    test::EditorWindow page;
    QSignalSpy texts(page.editor, &QsciScintilla::textChanged);
    QSignalSpy lines(page.editor, &QsciScintilla::linesChanged);
    // The gutter's pixel width before the load is the baseline for the growth check below.
    const long narrow = page.editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
    std::string text;
    // 123456 lines each ending in "\r\n" leave one more empty line after the last, so the control
    // counts 123457.
    for (int i = 0; i < 123456; ++i)
        text += "x\r\n";
    page.editor->setDocumentBytes(text);
    // The whole load is announced as one text change, not once per inserted line.
    EXPECT_EQ(texts.count(), 1);
    EXPECT_GE(lines.count(), 1);
    EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), 123457);
    // Six digits where three were enough.
    const long wide = page.editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL);
    const long digit =
        page.editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                   static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER), "9");
    // The starting digit count is 3 (checked in FixedAndBasicSettings), and 123457 has six digits.
    // The margin must therefore grow by at least three widths of a "9" drawn in the line-number
    // style.
    EXPECT_GE(wide - narrow, 3 * digit);
    // Changes after the load are announced once the events of the moment are handled; a change of
    // the line count also as that.
    page.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "y");
    // settle() lets queued events run. Text changes made after the load are announced only then,
    // not during the call that made them.
    settle();
    EXPECT_EQ(texts.count(), 2);
    const qsizetype linesBefore = lines.count();
    page.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "\n");
    page.editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 2L);
    settle();
    // Two edits are made before settle(): a "\n" is inserted, then two bytes from 0 are deleted,
    // removing that "\n" and the "y". They produce one text announcement, and because the line
    // count ends where it started, no line-count announcement is made.
    EXPECT_EQ(texts.count(), 3);
    EXPECT_EQ(lines.count(), linesBefore);
    page.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "1\n2\n");
    settle();
    // Two more line ends raise the line count, and the change is announced once after settle().
    EXPECT_EQ(lines.count(), linesBefore + 1);
}

TEST(CodeEditor, DescribedAsAPlainEditorUntilAccessibilityComesOn) {
    // Whether the control is told of changes made (its own announcements of them count the text
    // before each change); it never is, accessibility on or off.
    const auto announcesChangesMade = [](CodeEditor* editor) {
        // Tests the insert-text bit of the control's modification event mask.
        return (editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) &
                QsciScintillaBase::SC_MOD_INSERTTEXT) != 0;
    };
    test::EditorWindow page;
    // The test needs accessibility to be off at the start. In that state the editor's interface is
    // editable text with no text interface.
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(page.editor);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->role(), QAccessible::EditableText);
    EXPECT_EQ(plain->textInterface(), nullptr);
    EXPECT_FALSE(announcesChangesMade(page.editor));
    // Assistive technology starts: the page offers its text; the editor announces the changes.
    QAccessible::setActive(true);
    QAccessibleInterface* full = QAccessible::queryAccessibleInterface(page.editor);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(full->textInterface(), nullptr);
    EXPECT_FALSE(announcesChangesMade(page.editor));
    test::EditorWindow later;
    QAccessibleInterface* laterFull = QAccessible::queryAccessibleInterface(later.editor);
    ASSERT_NE(laterFull, nullptr);
    EXPECT_NE(laterFull->textInterface(), nullptr);
    EXPECT_FALSE(announcesChangesMade(later.editor));
    // The text signals come once per change either way.
    QSignalSpy texts(later.editor, &QsciScintilla::textChanged);
    later.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
    settle();
    EXPECT_EQ(texts.count(), 1);
    QAccessible::setActive(false);
    // After switching off, the mask bit is still clear on both pages.
    EXPECT_FALSE(announcesChangesMade(page.editor));
    EXPECT_FALSE(announcesChangesMade(later.editor));
}

TEST(CodeEditor, CaretColumnsCountTabsAndVirtualSpace) {
    test::EditorWindow page;
    page.setText("\tab");
    // The tab spans columns 1 to 8 and "a" is column 9, so a caret before "b" (character index 2)
    // sits at display column 10.
    page.caretAt(0, 2);
    EXPECT_EQ(page.editor->caretColumn(), 10);         // the tab spans eight columns
    EXPECT_EQ(page.editor->caretCharacterColumn(), 3); // two characters before the caret
    page.caretAt(0, 3);
    // From the line end (index 3, display column 11, character column 4), two Right presses move
    // into virtual space. The display column becomes 11 + 2 = 13 and the character column 4 + 2 =
    // 6.
    QTest::keyClick(page.editor, Qt::Key_Right);
    QTest::keyClick(page.editor, Qt::Key_Right);
    EXPECT_EQ(page.editor->caretVirtualSpace(), 2);
    EXPECT_EQ(page.editor->caretColumn(), 13);
    EXPECT_EQ(page.editor->caretCharacterColumn(), 6);
}

TEST(CodeEditor, FixedAndBasicSettings) {
    test::EditorWindow fixed;
    EXPECT_TRUE(fixed.editor->reportsStatus());
    EXPECT_EQ(fixed.editor->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(fixed.editor->gutterText(0), QStringLiteral("1"));
    EXPECT_EQ(fixed.editor->options().gutter.digitCount, 3);
    EXPECT_TRUE(fixed.editor->autoIndent());
    EXPECT_FALSE(fixed.editor->indentationsUseTabs());
    // Only the user-accessible virtual-space flag is checked; other virtual-space flags may also
    // be set.
    EXPECT_EQ(fixed.editor->SendScintilla(QsciScintillaBase::SCI_GETVIRTUALSPACEOPTIONS) &
                  QsciScintillaBase::SCVS_USERACCESSIBLE,
              QsciScintillaBase::SCVS_USERACCESSIBLE);
    EXPECT_EQ(fixed.editor->textFont().pixelSize(), 11);

    // A page built with false and then given the basic settings neither reports status nor has a
    // popup menu.
    test::EditorWindow basic(false);
    basic.editor->applyBasicSettings();
    EXPECT_FALSE(basic.editor->reportsStatus());
    EXPECT_EQ(basic.editor->popupMenu(), nullptr);
}

TEST(CodeEditor, StatusReportsCaretMovesAndTheChangedFlag) {
    test::EditorWindow page;
    page.setText("abc\ndef");
    // Clearing the changed flag first makes the coming keystrokes the first change.
    page.editor->setModified(false);
    settle();
    QSignalSpy status(page.editor, &CodeEditor::statusChanged);
    QTest::keyClicks(page.editor, QStringLiteral("xy"));
    settle();
    int modifiedReports = 0;
    // Counts the reports whose first argument is true. Two keys are typed, but only one such
    // report may come.
    for (const auto& args : status)
        modifiedReports += args.at(0).toBool() ? 1 : 0;
    EXPECT_EQ(modifiedReports, 1); // the first change only
    status.clear();
    // A caret move is reported without settle(), and its report carries false as the first
    // argument.
    page.caretAt(1, 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_FALSE(status.last().at(0).toBool());
    EXPECT_EQ(page.editor->caretLine(), 2);
    // Moving into virtual space changes only the column, and is reported too.
    page.caretAt(1, 3);
    status.clear();
    QTest::keyClick(page.editor, Qt::Key_Right);
    settle();
    EXPECT_FALSE(status.isEmpty());

    test::EditorWindow basic(false);
    basic.editor->applyBasicSettings();
    // On a basic page neither status reports nor key-release signals are sent, even when keys are
    // typed.
    QSignalSpy silent(basic.editor, &CodeEditor::statusChanged);
    QSignalSpy released(basic.editor, &CodeEditor::keyReleased);
    QTest::keyClicks(basic.editor, QStringLiteral("xy"));
    settle();
    EXPECT_TRUE(silent.isEmpty());
    EXPECT_TRUE(released.isEmpty());
}

TEST(CodeEditor, OptionsReachTheControl) {
    test::EditorWindow page;
    // The options are copied, changed and then set back as a whole; setOptions passes each one to
    // the control.
    EditorOptions o = page.editor->options();
    o.tabWidth = 5;
    // A right edge of 0 turns the edge line off, which the control reports as EdgeNone.
    o.rightEdge = 0;
    // An extra line spacing of 5 is split into an extra ascent of 2 and an extra descent of 3, as
    // the checks below show.
    o.extraLineSpacing = 5;
    // insertMode false shows up in the control as overtype being on.
    o.insertMode = false;
    o.selectedBackground = rgbColour(1, 2, 3);
    o.colour = rgbColour(240, 240, 240);
    o.font.colour = rgbColour(20, 30, 40);
    page.editor->setOptions(o);
    CodeEditor* e = page.editor;
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), 5);
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETEDGEMODE), long(QsciScintilla::EdgeNone));
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETEXTRAASCENT), 2);
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETEXTRADESCENT), 3);
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETOVERTYPE), 1);
    // Style 0 takes the page colour as its background and the font colour as its foreground.
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0UL), long(rgbColour(240, 240, 240)));
    EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), long(rgbColour(20, 30, 40)));
}

TEST(CodeEditor, CaretShapes) {
    // Each case gives a caret shape, the insert mode, the caret style the control must be set to,
    // and whether the editor paints its own caret.
    const struct {
        CaretShape shape;
        bool insert;
        long scintillaStyle;
        bool own;
    } cases[] = {
        {CaretShape::VerticalLine, true, QsciScintillaBase::CARETSTYLE_LINE, false},
        {CaretShape::Block, true, QsciScintillaBase::CARETSTYLE_BLOCK, false},
        {CaretShape::HorizontalLine, true, QsciScintillaBase::CARETSTYLE_INVISIBLE, true},
        {CaretShape::HalfBlock, true, QsciScintillaBase::CARETSTYLE_INVISIBLE, true},
        {CaretShape::HalfBlock, false, QsciScintillaBase::CARETSTYLE_LINE, false},
    };
    test::EditorWindow page;
    for (const auto& c : cases) {
        EditorOptions o = page.editor->options();
        o.insertCaret = c.shape;
        o.insertMode = c.insert;
        page.editor->setOptions(o);
        EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE), c.scintillaStyle)
            << int(c.shape);
        EXPECT_EQ(page.editor->drawsOwnCaret(), c.own) << int(c.shape);
    }
}

// A half-block caret over white page colour and black text. Inside the cell under the caret, the
// pixel near the bottom must be black while the pixel near the top stays white, so the block
// covers only the lower part of the cell.
TEST(CodeEditor, OwnCaretIsDrawnUnderTheCharacter) {
    test::EditorWindow page;
    EditorOptions o = page.editor->options();
    o.insertCaret = CaretShape::HalfBlock;
    o.colour = rgbColour(255, 255, 255);
    o.font.colour = rgbColour(0, 0, 0);
    page.editor->setOptions(o);
    // Spaces leave no glyph ink at the sampled pixels, so only the caret can darken them.
    page.setText("    ");
    page.caretAt(0, 2);
    const long caret = page.editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // x and y are the caret's pixel position and h the line height. Sampling at x + 2 stays inside
    // the cell; y + h - 2 is near its bottom and y + 1 near its top.
    const int x = int(page.editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret));
    const int y = int(page.editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret));
    const int h = int(page.editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const QImage image = page.editor->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(x + 2, y + h - 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(x + 2, y + 1)), QColor(Qt::white));
}

TEST(CodeEditor, GutterNumbering) {
    const struct {
        // The fields are: numbers shown, leading zeros, numbering from zero, gutter visible, digit
        // count, and the expected texts for the first and tenth lines.
        bool numbers, zeros, zeroStart, visible;
        int digits;
        const char* first;
        const char* tenth;
    } cases[] = {
        {true, false, false, true, 4, "1", "10"}, {true, true, false, true, 4, "0001", "0010"},
        {true, false, true, true, 4, "0", "9"},   {true, true, true, true, 3, "000", "009"},
        {false, true, true, true, 4, "", ""},     {true, false, false, false, 4, "", ""},
    };
    test::EditorWindow page;
    page.setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    for (const auto& c : cases) {
        EditorOptions o = page.editor->options();
        o.gutter.showLineNumbers = c.numbers;
        o.gutter.leadingZeros = c.zeros;
        o.gutter.zeroStart = c.zeroStart;
        o.gutter.visible = c.visible;
        o.gutter.digitCount = c.digits;
        page.editor->setOptions(o);
        settle();
        EXPECT_EQ(page.editor->gutterText(0), QString::fromLatin1(c.first));
        EXPECT_EQ(page.editor->gutterText(9), QString::fromLatin1(c.tenth));
        if (!c.visible) {
            // A hidden gutter takes no width at all.
            EXPECT_EQ(page.editor->gutterPixelWidth(), 0);
        }
        if (c.numbers && c.visible && (c.zeros || c.zeroStart)) {
            // The numbers that need a text of their own are in the gutter's texts.
            char buffer[16] = {};
            // The 16-byte zeroed buffer holds the few digits read back and keeps the result
            // terminated for EXPECT_STREQ.
            page.editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, 9UL, buffer);
            EXPECT_STREQ(buffer, c.tenth);
        }
    }
}

TEST(CodeEditor, ColouringFollowsItsComponent) {
    // The component outlives the page made inside the block, so the page's destruction must remove
    // the editor from the component.
    ColouringComponent css(SchemeLanguage::Css);
    {
        test::EditorWindow page;
        // Attaching the colouring registers this editor with the component.
        page.editor->setColouring(&css);
        EXPECT_EQ(css.editors(), QList<CodeEditor*>{page.editor});
        page.setText("a { }");
        // The shown text is coloured by the component's lexer.
        const int identifier = css.scheme().indexOf("Identifier");
        EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL),
                  long(ColouringComponent::styleOfAttribute(identifier)));
        EXPECT_EQ(page.editor->attributeAt(0), identifier);
        EXPECT_EQ(page.editor->attributeAt(1), css.scheme().indexOf("Space"));
        // Detaching removes the editor from the component and resets the styles to 0. attributeAt
        // then answers -1, meaning no attribute.
        page.editor->setColouring(nullptr);
        EXPECT_TRUE(css.editors().isEmpty());
        EXPECT_EQ(page.editor->attributeAt(0), -1);
        EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), 0);
        // The colouring is attached again just before the page goes out of scope, so the check
        // after the block covers page destruction rather than setColouring(nullptr).
        page.editor->setColouring(&css);
    }
    // A closed page leaves its component.
    EXPECT_TRUE(css.editors().isEmpty());
}

TEST(CodeEditor, SelectionHiddenOnFocusLossOnlyWhenAsked) {
    test::EditorWindow page;
    // A second widget is needed to take the focus away; the window takes it as its menu widget.
    auto* other = new QsciScintilla;
    page.window->setMenuWidget(other);
    page.setText("abc");
    // Both settings are tried on the same page: false first, then true.
    for (bool hide : {false, true}) {
        EditorOptions o = page.editor->options();
        o.hideSelection = hide;
        // White page colour and a blue selection: after focus is lost, the first character's pixel
        // is white only if the selection was hidden.
        o.colour = rgbColour(255, 255, 255);
        o.selectedBackground = rgbColour(0, 0, 255);
        page.editor->setOptions(o);
        page.editor->setFocus();
        page.editor->selectAll();
        settle();
        other->setFocus();
        settle();
        // Position 1 lies inside the selected "abc", and y + 1 samples just below the top of that
        // line.
        const int x = int(page.editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 1L));
        const int y = int(page.editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 1L));
        const QColor pixel = page.editor->viewport()->grab().toImage().pixelColor(x, y + 1);
        EXPECT_EQ(pixel == QColor(Qt::white), hide) << "hide " << hide;
    }
}

TEST(CodeEditor, DroppedFilesAreReported) {
    test::EditorWindow page;
    QSignalSpy dropped(page.editor, &CodeEditor::filesDropped);
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.php")), QUrl(QStringLiteral("http://example.org/b"))});
    // A drop reaches a widget that accepted the drag entering it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.editor->viewport(), &enter);
    // Without this acceptance the drop below would not reach the editor.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.editor->viewport(), &drop);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/a.php")});
    // Dropping files inserts no text into the page.
    EXPECT_EQ(page.text(), QString());
}

// The error mark of a line: a margin marker and the wavy line under the line's text; it moves
// with its line while lines are inserted above, and -1 (or a line past the end) clears it.
TEST(CodeEditor, ErrorLineMarkFollowsItsLineAndClears) {
    test::EditorWindow page;
    page.editor->setDocumentBytes("<?php\n$a = 1;\n$b = ;\n");
    page.editor->setErrorLine(2);
    EXPECT_EQ(page.editor->errorLine(), 2);
    const long start = page.editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL);
    const long marks = page.editor->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR,
                                                  static_cast<unsigned long>(start + 1));
    EXPECT_NE(marks, 0);
    page.editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "// x\n");
    EXPECT_EQ(page.editor->errorLine(), 3);
    page.editor->setErrorLine(0);
    EXPECT_EQ(page.editor->errorLine(), 0);
    page.editor->setErrorLine(-1);
    EXPECT_EQ(page.editor->errorLine(), -1);
    // Clearing with -1 removes the indicator as well as the number: no indicator is left at the
    // position sampled before.
    EXPECT_EQ(page.editor->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR,
                                         static_cast<unsigned long>(start + 1)),
              0);
    // A line past the last one is treated like -1 and clears the mark.
    page.editor->setErrorLine(99);
    EXPECT_EQ(page.editor->errorLine(), -1);
}

// Marks of problems keep their messages while the text before them changes; a new set replaces
// them all; ranges outside the text are left out; the error line's mark is another.
TEST(CodeEditor, ProblemMarksMoveWithTheTextAndTellTheirMessages) {
    test::EditorWindow page;
    CodeEditor& editor = *page.editor;
    editor.setDocumentBytes("<?php\nfoo();\nbar(1);\n");
    // Offsets are in bytes. "<?php\n" is 6 bytes, so 6 starts "foo"; "foo();\n" adds 7 more, so 13
    // starts "bar". The range at 500 lies past the text and is dropped.
    editor.setProblemMarks({{6, 3, QStringLiteral("Nieznana funkcja „foo”.")},
                            {13, 3, QStringLiteral("Nieznana funkcja „bar”.")},
                            {500, 3, QStringLiteral("poza tekstem")}});
    EXPECT_EQ(editor.problemRanges(), (std::vector<std::pair<long, long>>{{6, 3}, {13, 3}}));
    struct Case {
        long position;
        const char* message;
    };
    // A range covers start up to start + length - 1, so 6 and 8 give foo's message while 9 lies
    // just past it. Positions before any range, negative, or past the end give an empty message.
    const Case before[] = {{5, ""},   {6, "Nieznana funkcja „foo”."},  {8, "Nieznana funkcja „foo”."},
                           {9, ""},   {14, "Nieznana funkcja „bar”."}, {-1, ""},
                           {1000, ""}};
    for (const Case& c : before)
        EXPECT_EQ(editor.problemAt(c.position), QString::fromUtf8(c.message)) << c.position;
    // "// ąę\n" is 8 bytes, since each of the two letters takes two, so both ranges move by 8: 6
    // becomes 14 and 13 becomes 21.
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "// ąę\n");
    EXPECT_EQ(editor.problemRanges(), (std::vector<std::pair<long, long>>{{14, 3}, {21, 3}}));
    EXPECT_EQ(editor.problemAt(21), QStringLiteral("Nieznana funkcja „bar”."));
    editor.setErrorLine(1);
    // A new set replaces every earlier range but leaves the error line alone, because the two are
    // kept as separate marks.
    editor.setProblemMarks({{21, 3, QStringLiteral("Inny.")}});
    EXPECT_EQ(editor.problemRanges(), (std::vector<std::pair<long, long>>{{21, 3}}));
    EXPECT_EQ(editor.errorLine(), 1);
    // An empty set clears every range and its message.
    editor.setProblemMarks({});
    EXPECT_TRUE(editor.problemRanges().empty());
    EXPECT_TRUE(editor.problemAt(21).isEmpty());
}

TEST(CodeEditor, CallTipShowsItsTextUntilHidden) {
    test::EditorWindow page;
    CodeEditor& editor = *page.editor;
    editor.setDocumentBytes("<?php\nzapisz(");
    EXPECT_FALSE(editor.callTipShown());
    // "<?php\nzapisz" is 12 bytes, so position 12 is the opening parenthesis.
    editor.showCallTip(12, QStringLiteral("zapisz($plik, $dane)\nZapisuje."), {7, 12});
    EXPECT_TRUE(editor.callTipShown());
    EXPECT_EQ(editor.callTipText(), QStringLiteral("zapisz($plik, $dane)\nZapisuje."));
    // Hiding the tip also clears its stored text.
    editor.hideCallTip();
    EXPECT_FALSE(editor.callTipShown());
    EXPECT_TRUE(editor.callTipText().isEmpty());
}

} // namespace
} // namespace wertan
