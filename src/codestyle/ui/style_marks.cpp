/*
 * Draws check findings as squiggle indicators in a CodeEditor and reads them back. show() clears
 * both indicators, then fills one range per finding with the finding's index plus one as the
 * indicator value. findingAt, findingsOnLine and markedLines walk those indicator runs, so their
 * answers refer to the list last passed to show(). rangeOf turns a finding's 1-based line and
 * column into a byte range on that line.
 */
#include "codestyle/ui/style_marks.h"

#include "editor/ui/code_editor.h"
#include "editor/ui/editor_marks.h"

#include <algorithm>

namespace wertan::codestyle {

namespace {

namespace marks = editor_marks;

// Both indicators, in the order the lookups try them, so an error mark at a place is found before
// a warning mark there.
constexpr int kIndicators[] = {StyleMarks::kErrorIndicator, StyleMarks::kWarningIndicator};

bool isSpace(int c) {
    return c == ' ' || c == '\t';
}

} // namespace

void StyleMarks::install(CodeEditor* editor) {
    marks::setUpSquiggle(editor, kErrorIndicator, QColor(0xd0, 0x10, 0x10));
    marks::setUpSquiggle(editor, kWarningIndicator, QColor(0xe0, 0x8a, 0x00));
}

std::pair<long, long> StyleMarks::rangeOf(const CodeEditor* editor, const StyleFinding& finding) {
    const int line = std::clamp(finding.line - 1, 0, marks::lineCount(editor) - 1);
    const long lineStart = marks::lineStartByte(editor, line);
    const long lineEnd = marks::lineEndByte(editor, line);
    // Columns below 1 become 1. A column that falls off the line goes back to the line's start.
    long start = editor->byteOfLineCharacter(line + 1, std::max(finding.column, 1));
    if (start < lineStart || start > lineEnd) start = lineStart;
    long end = start;
    if (start < lineEnd) {
        // The word at the column, or the run of spaces there ("whitespace found at end of line").
        const bool space = isSpace(marks::byteAt(editor, start));
        // This walks by characters while each is of the same kind as the first, space or not. Only
        // space and tab count as space, so a non-space run takes punctuation too: at column 1 of
        // "foo($a);" all of "foo($a);" is marked.
        while (end < lineEnd && isSpace(marks::byteAt(editor, end)) == space)
            end = marks::positionAfter(editor, end);
    } else if (start > lineStart) {
        // At the line's end: the last character before it.
        start = marks::positionBefore(editor, start);
    } else {
        // An empty line: its line break, so that the mark is still seen.
        end = std::min(start + 1, marks::textLength(editor));
    }
    return {start, end};
}

void StyleMarks::show(CodeEditor* editor, const std::vector<StyleFinding>& findings) {
    for (const int indicator : kIndicators)
        marks::clearIndicator(editor, indicator);
    const long length = marks::textLength(editor);
    // Each mark's value is its finding's index + 1, so the finding under the mouse is found again.
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const StyleFinding& finding = findings[i];
        auto [start, end] = rangeOf(editor, finding);
        // Ends are clamped to the text length and empty ranges are skipped, so no mark reaches
        // past the text.
        end = std::min(end, length);
        if (end <= start) continue;
        marks::fillIndicator(editor, finding.error ? kErrorIndicator : kWarningIndicator, start, end,
                             int(i) + 1);
    }
}

int StyleMarks::findingAt(const CodeEditor* editor, long position) {
    // A value of 0 means no mark, hence the minus one. Where both indicators lie, the error's
    // finding is returned.
    for (const int indicator : kIndicators)
        if (const int value = marks::indicatorValueAt(editor, indicator, position); value > 0)
            return value - 1;
    return -1;
}

std::vector<int> StyleMarks::findingsOnLine(const CodeEditor* editor, int line) {
    const long start = marks::lineStartByte(editor, line);
    // The line's break too: an empty line's mark lies on it.
    const long end = marks::lineStartByte(editor, line + 1);
    std::vector<std::pair<long, int>> found;
    for (const int indicator : kIndicators) {
        long position = start;
        while (position < end) {
            if (const int value = marks::indicatorValueAt(editor, indicator, position); value > 0)
                found.emplace_back(position, value - 1);
            // This jumps to the end of the current run so each run is read once. An end that does
            // not advance stops the walk.
            const long next = marks::indicatorEnd(editor, indicator, position);
            if (next <= position) break;
            position = next;
        }
    }
    // Sorting by position, then keeping only the first of repeated indices, lists findings in text
    // order across both indicators.
    std::sort(found.begin(), found.end());
    std::vector<int> indices;
    for (const auto& [position, index] : found)
        if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
    return indices;
}

std::vector<int> StyleMarks::markedLines(const CodeEditor* editor) {
    std::vector<int> lines;
    const long length = marks::textLength(editor);
    for (const int indicator : kIndicators) {
        long position = 0;
        while (position < length) {
            // Any nonzero value counts here, while the lookups above take only values above zero.
            if (marks::indicatorValueAt(editor, indicator, position) != 0)
                lines.push_back(marks::lineOfByte(editor, position));
            const long end = marks::indicatorEnd(editor, indicator, position);
            if (end <= position) break;
            position = end;
        }
    }
    std::sort(lines.begin(), lines.end());
    // A line with several marks appears once.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace wertan::codestyle
