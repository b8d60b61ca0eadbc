#pragma once
// Marks other parts of the program put into an editor: line marks in a narrow margin of their own
// beside the gutter (git's changed lines) and wavy underlines over byte ranges (style findings),
// with the positions they need. The editor's own marks (bookmarks 0 to 9, the error mark 10,
// indicators 8 and 9) are left alone; callers choose other marker and indicator numbers.
#include <QColor>
#include <QPoint>

namespace wertan {

class CodeEditor;

namespace editor_marks {

enum class MarkShape { Bar, Triangle };

struct MarkStyle {
    int marker = 0;
    MarkShape shape = MarkShape::Bar;
    QColor colour;
};

// A margin that shows the given markers, in the editor's paper colour, sensitive to clicks (the
// editor's marginClicked); at no width until showMarkMargin() widens it.
void setUpMarkMargin(CodeEditor* editor, int margin, std::initializer_list<MarkStyle> styles);
// Widens the margin to `width` pixels (0 hides it) and repaints its background.
void showMarkMargin(CodeEditor* editor, int margin, int width);
int marginWidth(const CodeEditor* editor, int margin);
void clearLineMarks(CodeEditor* editor, int marker);
void addLineMark(CodeEditor* editor, int line, int marker);
// The markers set on a line, as bits (1 << marker).
unsigned lineMarkers(const CodeEditor* editor, int line);

int lineCount(const CodeEditor* editor);
long textLength(const CodeEditor* editor);
// Where a 0-based line starts; the text's length for a line past the last.
long lineStartByte(const CodeEditor* editor, int line);
// Where a line's text ends, before its line break.
long lineEndByte(const CodeEditor* editor, int line);
int lineOfByte(const CodeEditor* editor, long position);
// The byte at a position (0 past the end), and the positions of the characters after and before.
int byteAt(const CodeEditor* editor, long position);
long positionAfter(const CodeEditor* editor, long position);
long positionBefore(const CodeEditor* editor, long position);
// The point of the viewport at the right end of the margins up to `margin`, below a line.
QPoint pointBelowLine(const CodeEditor* editor, int line, int margin);

// A wavy underline in a colour, drawn by an indicator.
void setUpSquiggle(CodeEditor* editor, int indicator, const QColor& colour);
void clearIndicator(CodeEditor* editor, int indicator);
// Underlines [start, end) with a value (above 0) that indicatorValueAt() gives back.
void fillIndicator(CodeEditor* editor, int indicator, long start, long end, int value);
int indicatorValueAt(const CodeEditor* editor, int indicator, long position);
// The end of the run of one value that holds a position.
long indicatorEnd(const CodeEditor* editor, int indicator, long position);

// How long the mouse rests before the editor's SCN_DWELLSTART.
void setDwellTime(CodeEditor* editor, int milliseconds);

} // namespace editor_marks
} // namespace wertan
