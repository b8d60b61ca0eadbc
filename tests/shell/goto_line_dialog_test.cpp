// The go-to-line dialog: bounds, the five preview rows, the document list and the jump.
#include "main_window_harness.h"
#include "shell/ui/goto_line_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace wertan;
using namespace wertan::test;

namespace {

// Fixture over the main window harness. Every helper dereferences dialog() without a check, so a
// test that calls one relies on the window already holding a GotoLineDialog child;
// PreviewRowsFollowTheNumber calls prepare() without running the go-to-line command first.
class GotoLineDialogTest : public MainWindowHarness {
protected:
    // Qt's findChild returns the first GotoLineDialog among the window's descendants, or null when
    // there is none, which is what the ASSERT_NE in the first test guards against.
    GotoLineDialog* dialog() { return window->findChild<GotoLineDialog*>(); }
    // Rows 1 to 5 as "number:text", an emptied row as ":".
    QStringList rows() {
        QStringList out;
        for (int r = 0; r < 5; ++r)
            out << dialog()->rowNumber(r) + QLatin1Char(':') + dialog()->rowText(r);
        return out;
    }
    // QSpinBox::setValue clamps to the box's current bounds, so the value set depends on the
    // document and numbering mode chosen before.
    void setNumber(int v) { dialog()->numberBox()->setValue(v); }
    // Writes the gutter option straight into the editor environment; the tests call prepare()
    // afterwards so that the bounds and row numbers are computed again under the new mode.
    void numberFromZero(bool on) { window->editorEnvironment().options().gutter.zeroStart = on; }
};

} // namespace

TEST_F(GotoLineDialogTest, OpensOnTheActiveDocumentWithItsBoundsAndFirstNumber) {
    // Three CRLF-terminated lines: the trailing CRLF does not count as a fourth line, since the
    // highest number below is 3 when numbering from 1.
    ws().activeEditor()->setDocumentBytes("jeden\r\ndwa\r\ntrzy\r\n");
    // A second untitled document makes the list hold two entries; activating index 0 again checks
    // that the dialog selects the active document rather than the newest.
    run(cmd::FileNew);
    ws().activate(0);
    run(cmd::EditGoToLine);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Idź do linii"));
    EXPECT_EQ(dialog()->documentList()->count(), 2);
    EXPECT_EQ(dialog()->documentList()->currentText(), QStringLiteral("Bez nazwy"));
    // Each row gives the numbering mode and the expected minimum, maximum, starting value and
    // preview; the starting value equals the minimum, so the first line sits in the middle row
    // with two empty rows above it.
    const struct {
        bool fromZero;
        int lowest, highest, value;
        QStringList rows;
    } table[] = {
        {false, 1, 3, 1, {":", ":", "1:jeden", "2:dwa", "3:trzy"}},
        {true, 0, 2, 0, {":", ":", "0:jeden", "1:dwa", "2:trzy"}},
    };
    // Numbering from 0 shifts everything down by one: minimum 0, maximum 2 (line count minus one),
    // and row numbers 0 to 2.
    for (const auto& row : table) {
        numberFromZero(row.fromZero);
        dialog()->prepare();
        EXPECT_EQ(dialog()->numberBox()->minimum(), row.lowest);
        EXPECT_EQ(dialog()->numberBox()->maximum(), row.highest);
        EXPECT_EQ(dialog()->numberBox()->value(), row.value);
        EXPECT_TRUE(dialog()->numberBox()->isEnabled());
        EXPECT_EQ(rows(), row.rows) << (row.fromZero ? "from 0" : "from 1");
    }
    // The middle row is the highlighted one.
    EXPECT_NE(dialog()->preview()->item(2, 1)->background().color(),
              dialog()->preview()->item(1, 1)->background().color());
}

TEST_F(GotoLineDialogTest, PreviewRowsFollowTheNumber) {
    ws().activeEditor()->setDocumentBytes("a\r\nb\r\nc\r\nd\r\ne\r\nf");
    // Rows show the chosen number minus 2 up to plus 2, and numbers outside the document become
    // ":"; for example from 1 with 2 chosen, number 0 is out, giving ":" then 1 to 4, and from 0
    // with 5 chosen, 6 and 7 are past the last line.
    const struct {
        bool fromZero;
        int v;
        QStringList rows;
    } table[] = {
        {false, 3, {"1:a", "2:b", "3:c", "4:d", "5:e"}}, {false, 2, {":", "1:a", "2:b", "3:c", "4:d"}},
        {false, 6, {"4:d", "5:e", "6:f", ":", ":"}},     {true, 0, {":", ":", "0:a", "1:b", "2:c"}},
        {true, 5, {"3:d", "4:e", "5:f", ":", ":"}},      {true, 1, {":", "0:a", "1:b", "2:c", "3:d"}},
    };
    // prepare() runs before setNumber so the bounds match the row's mode; otherwise a value of 0
    // would be clamped up to 1 when numbering from 1.
    for (const auto& row : table) {
        numberFromZero(row.fromZero);
        dialog()->prepare();
        setNumber(row.v);
        EXPECT_EQ(rows(), row.rows) << row.v << (row.fromZero ? " from 0" : " from 1");
    }
}

// No trailing line break here, so the document has exactly three lines and 3 is the highest
// number.
TEST_F(GotoLineDialogTest, ThreeLinesNumberedFromOneJumpToTheLast) {
    ws().activeEditor()->setDocumentBytes("jeden\r\ndwa\r\ntrzy");
    run(cmd::EditGoToLine);
    setNumber(3);
    EXPECT_EQ(rows(), (QStringList{"1:jeden", "2:dwa", "3:trzy", ":", ":"}));
    // Clicking the go button hides the dialog and moves the caret; caretLine() reports 3 for the
    // third line, the same numbering the dialog used.
    dialog()->goButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(ws().activeEditor()->caretLine(), 3);
}

TEST_F(GotoLineDialogTest, TheJumpKeepsTheColumnAndScrollsTenLinesAbove) {
    // Forty lines, "linia 0" to "linia 39", each ended by CRLF.
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "linia " + QByteArray::number(i) + "\r\n";
    ws().activeEditor()->setDocumentBytes(text.toStdString());
    // QScintilla's setCursorPosition counts from 0, so this is the first line at index 4; after
    // the jump caretColumn() reports 5, the same column counted from 1.
    ws().activeEditor()->setCursorPosition(0, 4);
    run(cmd::EditGoToLine);
    setNumber(25);
    dialog()->goButton()->click();
    EXPECT_EQ(ws().activeEditor()->caretLine(), 25);
    EXPECT_EQ(ws().activeEditor()->caretColumn(), 5);
    EXPECT_EQ(ws().activeEditor()->firstVisibleLine(), 14);
    run(cmd::EditGoToLine);
    setNumber(4);
    dialog()->goButton()->click();
    EXPECT_EQ(ws().activeEditor()->caretLine(), 4);
    EXPECT_EQ(ws().activeEditor()->firstVisibleLine(), 0) << "the first line when it is nearer";
}

TEST_F(GotoLineDialogTest, AnotherDocumentOfTheListBoundsTheNumberButTheJumpActsOnTheActiveOne) {
    // Eight lines, each holding its own number, so row text equals row number in the preview
    // below.
    ws().activeEditor()->setDocumentBytes("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    // The documents are now the eight-line one at index 0, an empty SQL one at 1, and a two-line
    // one at 2, which is active.
    run(cmd::FileNewSql); // empty
    run(cmd::FileNew);
    ws().activeEditor()->setDocumentBytes("x\r\ny");
    run(cmd::EditGoToLine);
    EXPECT_EQ(dialog()->numberBox()->maximum(), 2);
    // Qt's QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
    // test emits it itself to imitate picking the first document.
    dialog()->documentList()->setCurrentIndex(0);
    emit dialog()->documentList()->activated(0);
    EXPECT_EQ(dialog()->numberBox()->maximum(), 8);
    setNumber(7);
    // With 7 chosen in the eight-line document, rows run 5 to 8 and the fifth row, number 9, is
    // past the end.
    EXPECT_EQ(rows(), (QStringList{"5:5", "6:6", "7:7", "8:8", ":"}));
    dialog()->goButton()->click();
    EXPECT_EQ(ws().activeIndex(), 2);
    EXPECT_EQ(ws().activeEditor()->caretLine(), 2) << "the line is kept inside the active document";

    // A document without lines allows only the first number and disables the box.
    for (const bool fromZero : {false, true}) {
        // Both numbering modes are checked; reject() closes the dialog so the next run of the
        // command opens it afresh.
        numberFromZero(fromZero);
        run(cmd::EditGoToLine);
        dialog()->documentList()->setCurrentIndex(1);
        emit dialog()->documentList()->activated(1);
        EXPECT_FALSE(dialog()->numberBox()->isEnabled());
        // An empty document allows a single number, the first one: 0 from zero, 1 from one, and
        // the preview shows that number with empty text.
        EXPECT_EQ(dialog()->numberBox()->maximum(), fromZero ? 0 : 1);
        EXPECT_EQ(rows(), (QStringList{":", ":", fromZero ? "0:" : "1:", ":", ":"}));
        dialog()->reject();
    }
}

// Four lines "a" to "d", so row 2's text names the chosen line directly.
TEST_F(GotoLineDialogTest, TypingALetterHoldsThePreviewUntilADigitOrAClick) {
    ws().activeEditor()->setDocumentBytes("a\r\nb\r\nc\r\nd");
    run(cmd::EditGoToLine);
    QSpinBox* box = dialog()->numberBox();
    // Sends a press and a release straight to the spin box with sendEvent, which delivers them
    // synchronously, so the checks that follow see their effect.
    auto key = [box](int k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(box, &release);
    };
    // After a typed letter, setNumber(3) leaves row 2 on "a", the text of the starting value 1, so
    // the preview is held.
    key(Qt::Key_X, QStringLiteral("x"));
    setNumber(3);
    EXPECT_EQ(dialog()->rowText(2), QStringLiteral("a")) << "held";
    key(Qt::Key_Up, QString());
    EXPECT_EQ(dialog()->rowText(2), QStringLiteral("a")) << "a key that types nothing keeps it held";
    // The value the digit leaves in the box is read back from box->value() rather than assumed,
    // and the row must match it.
    key(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(dialog()->rowNumber(2), QString::number(box->value())) << "a digit releases it";
    // Row text is the letter at that position: value 2 gives 'a' + 1, "b".
    EXPECT_EQ(dialog()->rowText(2), QString(QChar(u'a' + box->value() - 1)));
    key(Qt::Key_X, QStringLiteral("x"));
    // A left-button press inside the box, at (2, 2) in its own coordinates.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &click);
    // Once released by the click, choosing 4 shows the fourth line's text, "d", in the middle row.
    setNumber(4);
    EXPECT_EQ(dialog()->rowText(2), QStringLiteral("d")) << "a click in the box releases it";
}
