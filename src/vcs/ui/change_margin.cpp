/*
 * Draws hunks as markers in the change margin and maps lines back to hunks. show() clears all
 * three markers, sizes the margin by the repository status and marks each hunk's lines.
 * markedLines reads the markers back, and hunkAtLine finds the hunk for a clicked line.
 */
#include "vcs/ui/change_margin.h"

#include "editor/ui/code_editor.h"
#include "editor/ui/editor_marks.h"

namespace wertan::vcs {

namespace {

namespace marks = editor_marks;

constexpr int kMarkers[] = {ChangeMargin::kAddedMarker, ChangeMargin::kChangedMarker,
                            ChangeMargin::kDeletedMarker};

int markerOf(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
        return ChangeMargin::kAddedMarker;
    case ChangeKind::Changed:
        return ChangeMargin::kChangedMarker;
    case ChangeKind::DeletedAfter:
        return ChangeMargin::kDeletedMarker;
    }
    // This return is reached only for a value outside the enum.
    return ChangeMargin::kChangedMarker;
}

} // namespace

void ChangeMargin::install(CodeEditor* editor) {
    marks::setUpMarkMargin(editor, kMargin,
                           {{kAddedMarker, marks::MarkShape::Bar, QColor(0x2e, 0xa0, 0x43)},
                            {kChangedMarker, marks::MarkShape::Bar, QColor(0x2f, 0x6f, 0xd0)},
                            {kDeletedMarker, marks::MarkShape::Triangle, QColor(0xd7, 0x3a, 0x3a)}});
}

void ChangeMargin::show(CodeEditor* editor, const ChangeMarks& changes) {
    for (const int marker : kMarkers)
        marks::clearLineMarks(editor, marker);
    const bool inRepository = changes.status == BaseStatus::Found;
    marks::showMarkMargin(editor, kMargin, inRepository ? kWidth : 0);
    if (!inRepository) return;
    const int lines = marks::lineCount(editor);
    for (const ChangeHunk& hunk : changes.hunks) {
        const int marker = markerOf(hunk.kind);
        if (hunk.kind == ChangeKind::DeletedAfter) {
            // A deletion is marked on one line, which is skipped when it lies past the document's
            // end.
            if (const int line = markLine(hunk); line < lines) marks::addLineMark(editor, line, marker);
            continue;
        }
        // Runs are clipped to the document's line count, which may be smaller than the hunks
        // expect.
        const int end = std::min(lines, hunk.firstLine + hunk.lineCount);
        for (int line = hunk.firstLine; line < end; ++line)
            marks::addLineMark(editor, line, marker);
    }
}

std::vector<int> ChangeMargin::markedLines(const CodeEditor* editor) {
    const int lines = marks::lineCount(editor);
    std::vector<int> result(std::size_t(lines), -1);
    for (int line = 0; line < lines; ++line) {
        const unsigned set = marks::lineMarkers(editor, line);
        for (const int marker : kMarkers)
            if (set & (1u << marker)) result[std::size_t(line)] = marker;
    }
    return result;
}

int hunkAtLine(const ChangeMarks& marks, int line) {
    for (std::size_t i = 0; i < marks.hunks.size(); ++i) {
        const ChangeHunk& hunk = marks.hunks[i];
        // The first matching hunk in order wins when a deletion's mark line also lies inside a
        // run.
        if (hunk.kind == ChangeKind::DeletedAfter
                ? markLine(hunk) == line
                : line >= hunk.firstLine && line < hunk.firstLine + hunk.lineCount)
            return int(i);
    }
    return -1;
}

} // namespace wertan::vcs
