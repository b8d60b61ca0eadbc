// The editor's insertion and replacement operations: what the workspace, the generators, the
// code-page conversions and the search dialogs do to a document's text.
#include "editor/ui/code_editor.h"

#include "text/text_format.h"
#include "text/text_utils.h"

#include <algorithm>

namespace wertan {

namespace {

using Base = QsciScintillaBase;

// Casts a signed position or count to the unsigned first parameter that SendScintilla takes for
// these messages.
unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

// Line breaks inside inserted text become the document's own line end.
QString withEditorLineEnds(const QString& text, LineEnd end) {
    // Text with no CR and no LF comes back as it is, which skips the round trip through UTF-8 and
    // withLineEnds.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return text;
    return QString::fromUtf8(withLineEnds(text.toUtf8().toStdString(), end));
}

} // namespace

void CodeEditor::insertAtCaret(const QString& text) {
    const QByteArray utf8 = withEditorLineEnds(text, lineEnd()).toUtf8();
    beginUndoAction();
    // Virtual space matters only without a selection. With the caret 3 columns past its line's
    // end, 3 spaces go in at the line end and the caret moves after them, so SCI_REPLACESEL then
    // inserts at the column the user sees. The spaces and the text share the undo group opened
    // above.
    if (!hasSelectedText()) {
        const int virtualSpace = caretVirtualSpace();
        if (virtualSpace > 0) {
            const long position = SendScintilla(Base::SCI_GETCURRENTPOS);
            const QByteArray spaces(virtualSpace, ' ');
            SendScintilla(Base::SCI_INSERTTEXT, u(position), spaces.constData());
            SendScintilla(Base::SCI_GOTOPOS, u(position + virtualSpace));
        }
    }
    SendScintilla(Base::SCI_REPLACESEL, u(0), utf8.constData());
    endUndoAction();
}

void CodeEditor::insertLineWithoutUndo(const QString& text, int index) {
    const long length = SendScintilla(Base::SCI_GETLENGTH);
    const long scintillaLines = SendScintilla(Base::SCI_GETLINECOUNT);
    // A text that ends with a line break has one line fewer than the editor counts.
    const long lastStart = SendScintilla(Base::SCI_POSITIONFROMLINE, u(scintillaLines - 1));
    // Example: "a\nb\n" has length 4 and Scintilla counts 3 lines; the last one starts at 4, which
    // equals the length, so lines = 2. For "a\nb" the last line starts at 2, so lines is also 2.
    // An empty text gives 0.
    const bool endsWithBreak = length > 0 && lastStart == length;
    const long lines = length == 0 ? 0 : (endsWithBreak ? scintillaLines - 1 : scintillaLines);
    // Any index below -1 is taken as 0, so the line goes before the first line.
    if (index < -1) index = 0;
    QString insertion;
    long position = 0;
    const QString eol = QString::fromLatin1(lineEndBytes(lineEnd()));
    const QString line = withEditorLineEnds(text, lineEnd());
    if (index == -1 || index >= lines) {
        position = length;
        // Into an empty text the line goes alone. After a trailing break it gets a break of its
        // own, so the text still ends with one. Otherwise a break goes before it to end the old
        // last line: "a" plus "x" becomes "a", the line end, then "x".
        insertion = (length == 0 || endsWithBreak) ? line + (endsWithBreak ? eol : QString()) : eol + line;
    } else {
        // The new line and a break go in at the start of the existing line, which pushes that line
        // down.
        position = SendScintilla(Base::SCI_POSITIONFROMLINE, u(index));
        insertion = line + eol;
    }
    const QByteArray utf8 = insertion.toUtf8();
    SendScintilla(Base::SCI_SETUNDOCOLLECTION, u(0));
    SendScintilla(Base::SCI_INSERTTEXT, u(position), utf8.constData());
    SendScintilla(Base::SCI_SETUNDOCOLLECTION, u(1));
    SendScintilla(Base::SCI_EMPTYUNDOBUFFER);
}

bool CodeEditor::anyLineContains(std::string_view win1250) const {
    // Searching the Windows-1250 bytes means characters outside the code page compare as the '?'
    // that documentBytes writes. Testing each line alone keeps a match from spanning a break. An
    // empty text is tested as one empty line.
    const std::string bytes = documentBytes();
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        if (findTextNoCase(win1250, std::string_view(bytes).substr(start, end - start), 0) >= 0) return true;
        if (end == bytes.size()) break;
        // A CRLF pair is skipped as one break, so no empty line appears between CR and LF; a lone
        // CR or LF skips one byte.
        start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return false;
}

bool CodeEditor::replaceWithoutUndo(const std::vector<ByteReplacement>& replacements) {
    bool lengthsKept = true;
    // Whether the lengths are kept is settled before anything changes, because it decides below
    // whether positions can be restored.
    for (const ByteReplacement& r : replacements)
        lengthsKept = lengthsKept && r.length == r.utf8.size();
    // Where the caret, the selection and the view stand: a replacement around the caret would move it.
    const long caret = SendScintilla(Base::SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(Base::SCI_GETANCHOR);
    const long caretVirtual = SendScintilla(Base::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0ul);
    const long anchorVirtual = SendScintilla(Base::SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0ul);
    const long firstLine = SendScintilla(Base::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = SendScintilla(Base::SCI_GETXOFFSET);
    // Back to front, so the positions of the replacements still to come hold.
    SendScintilla(Base::SCI_SETUNDOCOLLECTION, u(0));
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        SendScintilla(Base::SCI_SETTARGETRANGE, u(it->start), it->start + it->length);
        SendScintilla(Base::SCI_REPLACETARGET, u(it->utf8.size()), it->utf8.constData());
    }
    SendScintilla(Base::SCI_SETUNDOCOLLECTION, u(1));
    if (!lengthsKept) {
        // Undo steps recorded before no longer fit the text; replaying them would corrupt it.
        SendScintilla(Base::SCI_EMPTYUNDOBUFFER);
        return false;
    }
    // Every position means what it meant before.
    SendScintilla(Base::SCI_SETANCHOR, u(anchor));
    SendScintilla(Base::SCI_SETCURRENTPOS, u(caret));
    // The virtual space of the main selection is restored as well, so a caret past a line's end
    // keeps its column.
    SendScintilla(Base::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0ul, anchorVirtual);
    SendScintilla(Base::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0ul, caretVirtual);
    SendScintilla(Base::SCI_SETFIRSTVISIBLELINE, u(firstLine));
    SendScintilla(Base::SCI_SETXOFFSET, u(xOffset));
    return true;
}

long CodeEditor::caretByte() const {
    return SendScintilla(Base::SCI_GETCURRENTPOS);
}

void CodeEditor::selectBytes(long anchor, long caret) {
    SendScintilla(Base::SCI_SETSEL, u(anchor), caret);
}

long CodeEditor::byteOfLineCharacter(long line, long character) const {
    const long lines = SendScintilla(Base::SCI_GETLINECOUNT);
    const long index = std::clamp(line - 1, 0L, std::max(lines - 1, 0L));
    const long start = SendScintilla(Base::SCI_POSITIONFROMLINE, u(index));
    const long end = SendScintilla(Base::SCI_GETLINEENDPOSITION, u(index));
    const long position = SendScintilla(Base::SCI_POSITIONRELATIVE, u(start), std::max(character - 1, 0L));
    return position < start || position > end ? start : position;
}

long CodeEditor::byteAtPoint(const QPoint& point) const {
    return SendScintilla(Base::SCI_POSITIONFROMPOINTCLOSE, u(point.x()), long(point.y()));
}

void CodeEditor::gotoByteCentred(long position) {
    // Clamping to [0, length] sends an out-of-range position to the nearer end of the text.
    SendScintilla(Base::SCI_GOTOPOS, u(std::clamp(position, 0L, long(SendScintilla(Base::SCI_GETLENGTH)))));
    SendScintilla(Base::SCI_VERTICALCENTRECARET);
}

void CodeEditor::showCaretFromLineStart() {
    SendScintilla(Base::SCI_SETXOFFSET, 0ul);
    SendScintilla(Base::SCI_SCROLLCARET);
}

void CodeEditor::replaceBytes(long start, long end, std::string_view utf8) {
    const std::string text(utf8);
    beginUndoAction();
    // The target is the byte range [start, end). Example: replacing [10, 14) with "abc" leaves the
    // caret at 13.
    SendScintilla(Base::SCI_SETTARGETRANGE, u(start), end);
    SendScintilla(Base::SCI_REPLACETARGET, u(long(text.size())), text.c_str());
    SendScintilla(Base::SCI_GOTOPOS, u(start + long(text.size())));
    endUndoAction();
}

} // namespace wertan
