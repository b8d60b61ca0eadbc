#include "vcs/ui/change_margin.h"

#include "editor/ui/code_editor.h"

namespace wertan::vcs {

namespace {

unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

constexpr long kMask = (1L << ChangeMargin::kAddedMarker) | (1L << ChangeMargin::kChangedMarker) |
                       (1L << ChangeMargin::kDeletedMarker);

int markerOf(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
        return ChangeMargin::kAddedMarker;
    case ChangeKind::Changed:
        return ChangeMargin::kChangedMarker;
    case ChangeKind::DeletedAfter:
        return ChangeMargin::kDeletedMarker;
    }
    return ChangeMargin::kChangedMarker;
}

} // namespace

void ChangeMargin::install(CodeEditor* editor) {
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, u(kAddedMarker),
                          long(QsciScintillaBase::SC_MARK_LEFTRECT));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, u(kAddedMarker), QColor(0x2e, 0xa0, 0x43));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, u(kChangedMarker),
                          long(QsciScintillaBase::SC_MARK_LEFTRECT));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, u(kChangedMarker), QColor(0x2f, 0x6f, 0xd0));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, u(kDeletedMarker),
                          long(QsciScintillaBase::SC_MARK_ARROW));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, u(kDeletedMarker), QColor(0xc0, 0x20, 0x20));
    editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, u(kDeletedMarker), QColor(0xd7, 0x3a, 0x3a));
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, u(kMargin),
                          long(QsciScintillaBase::SC_MARGIN_COLOUR));
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINBACKN, u(kMargin), editor->paperColour());
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, u(kMargin), kMask);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINCURSORN, u(kMargin),
                          long(QsciScintillaBase::SC_CURSORARROW));
    editor->setMarginSensitivity(kMargin, true);
}

void ChangeMargin::show(CodeEditor* editor, const ChangeMarks& marks) {
    for (const int marker : {kAddedMarker, kChangedMarker, kDeletedMarker})
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, u(marker));
    const bool inRepository = marks.status == BaseStatus::Found;
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINBACKN, u(kMargin), editor->paperColour());
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, u(kMargin),
                          long(inRepository ? kWidth : 0));
    if (!inRepository) return;
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    for (const ChangeHunk& hunk : marks.hunks) {
        const int marker = markerOf(hunk.kind);
        if (hunk.kind == ChangeKind::DeletedAfter) {
            const int line = markLine(hunk);
            if (line < lines) editor->SendScintilla(QsciScintillaBase::SCI_MARKERADD, u(line), long(marker));
            continue;
        }
        const long end = std::min<long>(lines, long(hunk.firstLine) + hunk.lineCount);
        for (long line = hunk.firstLine; line < end; ++line)
            editor->SendScintilla(QsciScintillaBase::SCI_MARKERADD, u(line), long(marker));
    }
}

std::vector<int> ChangeMargin::markedLines(const CodeEditor* editor) {
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    std::vector<int> result(std::size_t(lines), -1);
    for (long line = 0; line < lines; ++line) {
        const long set = editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, u(line)) & kMask;
        for (const int marker : {kAddedMarker, kChangedMarker, kDeletedMarker})
            if (set & (1L << marker)) result[std::size_t(line)] = marker;
    }
    return result;
}

int hunkAtLine(const ChangeMarks& marks, int line) {
    for (std::size_t i = 0; i < marks.hunks.size(); ++i) {
        const ChangeHunk& hunk = marks.hunks[i];
        if (hunk.kind == ChangeKind::DeletedAfter
                ? markLine(hunk) == line
                : line >= hunk.firstLine && line < hunk.firstLine + hunk.lineCount)
            return int(i);
    }
    return -1;
}

} // namespace wertan::vcs
