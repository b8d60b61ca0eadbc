#include "codestyle/ui/style_marks.h"

#include "editor/ui/code_editor.h"

namespace wertan::codestyle {

namespace {

unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

using Base = QsciScintillaBase;

bool isSpace(int c) {
    return c == ' ' || c == '\t';
}

} // namespace

void StyleMarks::install(CodeEditor* editor) {
    editor->SendScintilla(Base::SCI_INDICSETSTYLE, u(kErrorIndicator), long(Base::INDIC_SQUIGGLE));
    editor->SendScintilla(Base::SCI_INDICSETFORE, u(kErrorIndicator), QColor(0xd0, 0x10, 0x10));
    editor->SendScintilla(Base::SCI_INDICSETSTYLE, u(kWarningIndicator), long(Base::INDIC_SQUIGGLE));
    editor->SendScintilla(Base::SCI_INDICSETFORE, u(kWarningIndicator), QColor(0xe0, 0x8a, 0x00));
    // Both under the text, drawn over a selection too.
    editor->SendScintilla(Base::SCI_INDICSETUNDER, u(kErrorIndicator), 0L);
    editor->SendScintilla(Base::SCI_INDICSETUNDER, u(kWarningIndicator), 0L);
}

std::pair<long, long> StyleMarks::rangeOf(const CodeEditor* editor, const StyleFinding& finding) {
    const long lines = editor->SendScintilla(Base::SCI_GETLINECOUNT);
    const long line = std::clamp<long>(finding.line - 1, 0, lines - 1);
    const long lineStart = editor->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
    const long lineEnd = editor->SendScintilla(Base::SCI_GETLINEENDPOSITION, u(line));
    long start = editor->byteOfLineCharacter(line + 1, std::max(finding.column, 1));
    if (start < lineStart || start > lineEnd) start = lineStart;
    long end = start;
    if (start < lineEnd) {
        // The word at the column, or the run of spaces there ("whitespace found at end of line").
        const bool space = isSpace(int(editor->SendScintilla(Base::SCI_GETCHARAT, u(start))));
        while (end < lineEnd && isSpace(int(editor->SendScintilla(Base::SCI_GETCHARAT, u(end)))) == space)
            end = editor->SendScintilla(Base::SCI_POSITIONAFTER, u(end));
    } else if (start > lineStart) {
        // At the line's end: the last character before it.
        start = editor->SendScintilla(Base::SCI_POSITIONBEFORE, u(start));
    } else {
        // An empty line: its line break, so that the mark is still seen.
        end = std::min(start + 1, long(editor->SendScintilla(Base::SCI_GETLENGTH)));
    }
    return {start, std::max(end, start + (end > start ? 0 : 1))};
}

void StyleMarks::show(CodeEditor* editor, const std::vector<StyleFinding>& findings) {
    const long length = editor->SendScintilla(Base::SCI_GETLENGTH);
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        editor->SendScintilla(Base::SCI_SETINDICATORCURRENT, u(indicator));
        editor->SendScintilla(Base::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    // Each mark's value is its finding's index + 1, so the finding under the mouse is found again.
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const StyleFinding& finding = findings[i];
        auto [start, end] = rangeOf(editor, finding);
        end = std::min(end, length);
        if (end <= start) continue;
        editor->SendScintilla(Base::SCI_SETINDICATORCURRENT,
                              u(finding.error ? kErrorIndicator : kWarningIndicator));
        editor->SendScintilla(Base::SCI_SETINDICATORVALUE, u(long(i) + 1));
        editor->SendScintilla(Base::SCI_INDICATORFILLRANGE, u(start), end - start);
    }
}

int StyleMarks::findingAt(const CodeEditor* editor, long position) {
    for (const int indicator : {kErrorIndicator, kWarningIndicator})
        if (const long value = editor->SendScintilla(Base::SCI_INDICATORVALUEAT, u(indicator), position);
            value > 0)
            return int(value - 1);
    return -1;
}

std::vector<int> StyleMarks::findingsOnLine(const CodeEditor* editor, int line) {
    const long start = editor->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
    // The line's break too: an empty line's mark lies on it.
    const long end = editor->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line + 1));
    std::vector<std::pair<long, int>> found;
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        long position = start;
        while (position < end) {
            if (const long value = editor->SendScintilla(Base::SCI_INDICATORVALUEAT, u(indicator), position);
                value > 0)
                found.emplace_back(position, int(value - 1));
            const long next = editor->SendScintilla(Base::SCI_INDICATOREND, u(indicator), position);
            if (next <= position) break;
            position = next;
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<int> indices;
    for (const auto& [position, index] : found)
        if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
    return indices;
}

std::vector<int> StyleMarks::markedLines(const CodeEditor* editor) {
    std::vector<int> lines;
    const long length = editor->SendScintilla(Base::SCI_GETLENGTH);
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        long position = 0;
        while (position < length) {
            const long end = editor->SendScintilla(Base::SCI_INDICATOREND, u(indicator), position);
            if (editor->SendScintilla(Base::SCI_INDICATORVALUEAT, u(indicator), position) != 0)
                lines.push_back(int(editor->SendScintilla(Base::SCI_LINEFROMPOSITION, u(position))));
            if (end <= position) break;
            position = end;
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace wertan::codestyle
