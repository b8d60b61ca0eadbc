/*
 * Thin helpers that drive a CodeEditor through Scintilla messages sent with SendScintilla, keeping
 * no state of their own. A mark margin is built in two steps: setUpMarkMargin() defines the
 * markers and leaves the margin at width 0, and showMarkMargin() later gives it a width. The
 * indicator helpers select their indicator as current before clearing or filling, so calls for
 * different indicators do not disturb each other. All positions are byte positions in the editor's
 * text.
 */
#include "editor/ui/editor_marks.h"

#include "editor/ui/code_editor.h"

namespace wertan::editor_marks {

namespace {

using Base = QsciScintillaBase;

// SendScintilla takes its first argument as unsigned long.
unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

} // namespace

void setUpMarkMargin(CodeEditor* editor, int margin, std::initializer_list<MarkStyle> styles) {
    // One bit per marker: markers 11 and 12 give 2048 | 4096 = 6144, so the margin shows only
    // those markers.
    long mask = 0;
    for (const MarkStyle& style : styles) {
        const bool bar = style.shape == MarkShape::Bar;
        editor->SendScintilla(Base::SCI_MARKERDEFINE, u(style.marker),
                              long(bar ? Base::SC_MARK_LEFTRECT : Base::SC_MARK_ARROW));
        editor->SendScintilla(Base::SCI_MARKERSETBACK, u(style.marker), style.colour);
        // The outline is the fill colour darkened (its value divided by 1.2).
        editor->SendScintilla(Base::SCI_MARKERSETFORE, u(style.marker), style.colour.darker(120));
        mask |= 1L << style.marker;
    }
    editor->SendScintilla(Base::SCI_SETMARGINTYPEN, u(margin), long(Base::SC_MARGIN_COLOUR));
    editor->SendScintilla(Base::SCI_SETMARGINBACKN, u(margin), editor->paperColour());
    editor->SendScintilla(Base::SCI_SETMARGINMASKN, u(margin), mask);
    editor->SendScintilla(Base::SCI_SETMARGINCURSORN, u(margin), long(Base::SC_CURSORARROW));
    editor->SendScintilla(Base::SCI_SETMARGINWIDTHN, u(margin), 0L);
    // Clicks in the margin are reported instead of moving the selection.
    editor->setMarginSensitivity(margin, true);
}

void showMarkMargin(CodeEditor* editor, int margin, int width) {
    // The background is set again each time, so the margin follows a paper colour changed since
    // set-up.
    editor->SendScintilla(Base::SCI_SETMARGINBACKN, u(margin), editor->paperColour());
    editor->SendScintilla(Base::SCI_SETMARGINWIDTHN, u(margin), long(width));
}

int marginWidth(const CodeEditor* editor, int margin) {
    return int(editor->SendScintilla(Base::SCI_GETMARGINWIDTHN, u(margin)));
}

void clearLineMarks(CodeEditor* editor, int marker) {
    editor->SendScintilla(Base::SCI_MARKERDELETEALL, u(marker));
}

void addLineMark(CodeEditor* editor, int line, int marker) {
    editor->SendScintilla(Base::SCI_MARKERADD, u(line), long(marker));
}

unsigned lineMarkers(const CodeEditor* editor, int line) {
    return unsigned(editor->SendScintilla(Base::SCI_MARKERGET, u(line)));
}

int lineCount(const CodeEditor* editor) {
    return int(editor->SendScintilla(Base::SCI_GETLINECOUNT));
}

long textLength(const CodeEditor* editor) {
    return editor->SendScintilla(Base::SCI_GETLENGTH);
}

long lineStartByte(const CodeEditor* editor, int line) {
    return line >= lineCount(editor) ? textLength(editor)
                                     : editor->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
}

long lineEndByte(const CodeEditor* editor, int line) {
    return editor->SendScintilla(Base::SCI_GETLINEENDPOSITION, u(line));
}

int lineOfByte(const CodeEditor* editor, long position) {
    return int(editor->SendScintilla(Base::SCI_LINEFROMPOSITION, u(position)));
}

int byteAt(const CodeEditor* editor, long position) {
    return int(editor->SendScintilla(Base::SCI_GETCHARAT, u(position)));
}

long positionAfter(const CodeEditor* editor, long position) {
    return editor->SendScintilla(Base::SCI_POSITIONAFTER, u(position));
}

long positionBefore(const CodeEditor* editor, long position) {
    return editor->SendScintilla(Base::SCI_POSITIONBEFORE, u(position));
}

QPoint pointBelowLine(const CodeEditor* editor, int line, int margin) {
    const long position = lineStartByte(editor, line);
    // The top of the line plus its text height is the first pixel below it.
    const int y = int(editor->SendScintilla(Base::SCI_POINTYFROMPOSITION, 0UL, position) +
                      editor->SendScintilla(Base::SCI_TEXTHEIGHT, u(line)));
    int x = 0;
    // x adds the widths of margins 0 up to and including `margin`: widths 40, 16 and 4 with margin
    // 2 give x = 60.
    for (int m = 0; m <= margin; ++m)
        x += marginWidth(editor, m);
    return {x, y};
}

void setUpSquiggle(CodeEditor* editor, int indicator, const QColor& colour) {
    editor->SendScintilla(Base::SCI_INDICSETSTYLE, u(indicator), long(Base::INDIC_SQUIGGLE));
    editor->SendScintilla(Base::SCI_INDICSETFORE, u(indicator), colour);
    // 0 draws the squiggle over the text rather than under it.
    editor->SendScintilla(Base::SCI_INDICSETUNDER, u(indicator), 0L);
}

void clearIndicator(CodeEditor* editor, int indicator) {
    editor->SendScintilla(Base::SCI_SETINDICATORCURRENT, u(indicator));
    // Clears the current indicator from byte 0 over the whole text.
    editor->SendScintilla(Base::SCI_INDICATORCLEARRANGE, 0UL, textLength(editor));
}

void fillIndicator(CodeEditor* editor, int indicator, long start, long end, int value) {
    editor->SendScintilla(Base::SCI_SETINDICATORCURRENT, u(indicator));
    // The value must be set before the fill, which stamps it on the range; a range with start
    // equal to end fills nothing.
    editor->SendScintilla(Base::SCI_SETINDICATORVALUE, u(value));
    editor->SendScintilla(Base::SCI_INDICATORFILLRANGE, u(start), end - start);
}

int indicatorValueAt(const CodeEditor* editor, int indicator, long position) {
    return int(editor->SendScintilla(Base::SCI_INDICATORVALUEAT, u(indicator), position));
}

long indicatorEnd(const CodeEditor* editor, int indicator, long position) {
    return editor->SendScintilla(Base::SCI_INDICATOREND, u(indicator), position);
}

void setDwellTime(CodeEditor* editor, int milliseconds) {
    // The time is the first argument; the second is unused.
    editor->SendScintilla(Base::SCI_SETMOUSEDWELLTIME, u(milliseconds));
}

} // namespace wertan::editor_marks
