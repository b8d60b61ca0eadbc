// The editor's marks of problems found in the text and its call tips.
#include "editor/ui/code_editor.h"

#include <QToolTip>

namespace wertan {

namespace {
using Base = QsciScintillaBase;
// Indicators 8 and 9 are the caret line's and the error line's.
constexpr int kProblemIndicator = 11;
// The mouse must rest this long before SCN_DWELLSTART fires and a problem message is shown.
constexpr int kDwellMs = 400;

unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}
} // namespace

// The squiggle is drawn under the text. Dwell start shows the message of the mark under the mouse,
// and dwell end hides any tooltip. The call tip's highlight colour set here is the one
// showCallTip's highlight range uses.
void CodeEditor::setUpProblemMarks() {
    SendScintilla(Base::SCI_INDICSETSTYLE, u(kProblemIndicator), long(Base::INDIC_SQUIGGLE));
    SendScintilla(Base::SCI_INDICSETFORE, u(kProblemIndicator), QColor(0xd0, 0x20, 0x20));
    SendScintilla(Base::SCI_INDICSETUNDER, u(kProblemIndicator), 1L);
    SendScintilla(Base::SCI_SETMOUSEDWELLTIME, u(kDwellMs));
    SendScintilla(Base::SCI_CALLTIPSETFOREHLT, QColor(0x10, 0x40, 0xc0));
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, &CodeEditor::showProblemTip);
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [](int, int, int) { QToolTip::hideText(); });
}

// Each mark fills the indicator with its 1-based index into problemMessages_, and problemAt maps
// that value back to the message; 0 means no mark. A mark starting outside the text, or with no
// length, is skipped without taking a slot. Lengths are cut at the text's end: start 95 and length
// 10 in a 100-byte text fill 5 bytes.
void CodeEditor::setProblemMarks(const std::vector<ProblemMark>& marks) {
    const long length = SendScintilla(Base::SCI_GETLENGTH);
    SendScintilla(Base::SCI_SETINDICATORCURRENT, u(kProblemIndicator));
    SendScintilla(Base::SCI_INDICATORCLEARRANGE, 0UL, length);
    problemMessages_.clear();
    for (const ProblemMark& mark : marks) {
        if (mark.start < 0 || mark.start >= length || mark.length <= 0) continue;
        problemMessages_.push_back(mark.message);
        SendScintilla(Base::SCI_SETINDICATORVALUE, u(long(problemMessages_.size())));
        SendScintilla(Base::SCI_INDICATORFILLRANGE, u(mark.start),
                      std::min(mark.length, length - mark.start));
    }
}

QString CodeEditor::problemAt(long position) const {
    if (position < 0 || position > SendScintilla(Base::SCI_GETLENGTH)) return {};
    const long value = SendScintilla(Base::SCI_INDICATORVALUEAT, u(kProblemIndicator), position);
    return value > 0 && std::size_t(value) <= problemMessages_.size()
               ? problemMessages_[std::size_t(value - 1)]
               : QString();
}

std::vector<std::pair<long, long>> CodeEditor::problemRanges() const {
    std::vector<std::pair<long, long>> out;
    const long length = SendScintilla(Base::SCI_GETLENGTH);
    long position = 0;
    // The loop walks runs of the indicator, with SCI_INDICATOREND giving where the run at a
    // position ends; runs with a value above 0 are marks. Two adjacent marks hold different
    // values, so they come out as separate ranges. The end <= position check stops the loop when
    // it makes no progress.
    while (position < length) {
        const long end = SendScintilla(Base::SCI_INDICATOREND, u(kProblemIndicator), position);
        if (SendScintilla(Base::SCI_INDICATORVALUEAT, u(kProblemIndicator), position) > 0)
            out.emplace_back(position, end - position);
        if (end <= position) break;
        position = end;
    }
    return out;
}

void CodeEditor::showProblemTip(int position, int x, int y) {
    const QString message = problemAt(position);
    if (message.isEmpty()) return;
    QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), message, viewport());
}

void CodeEditor::showCallTip(long position, const QString& text, std::pair<int, int> highlight) {
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(Base::SCI_CALLTIPSHOW, u(position), utf8.constData());
    SendScintilla(Base::SCI_CALLTIPSETHLT, u(highlight.first), long(highlight.second));
    callTip_ = text;
}

void CodeEditor::hideCallTip() {
    SendScintilla(Base::SCI_CALLTIPCANCEL);
    callTip_.clear();
}

bool CodeEditor::callTipShown() const {
    return SendScintilla(Base::SCI_CALLTIPACTIVE) != 0;
}

QString CodeEditor::callTipText() const {
    // The SCI_CALLTIPACTIVE check covers a tip the control closed by itself, since callTip_ is
    // cleared only by hideCallTip.
    return callTipShown() ? callTip_ : QString();
}

} // namespace wertan
