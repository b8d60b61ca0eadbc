/*
 * Makes a Scintilla editor readable by Qt accessibility. Scintilla counts byte positions in UTF-8
 * text, while accessibility offsets count UTF-16 code units. EditorOffsets converts between the
 * two using the control's UTF-16 line character index. EditorAccessible answers the text and
 * editable-text interfaces through those conversions. EditorAccessibilityReporter collects the
 * edits and caret moves from the control's notices and sends them as accessibility events from a
 * zero-interval single-shot timer, once the control has finished its work.
 */
#include "editor/ui/editor_accessible.h"

#include <QScrollBar>
#include <Qsci/qsciscintillabase.h>
#include <string>

namespace wertan {

namespace {

using Base = QsciScintillaBase;

unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

// The UTF-16 line character index that every offset query below relies on.
constexpr unsigned long kUtf16Index = Base::SC_LINECHARACTERINDEX_UTF16;

} // namespace

// ---- offsets -------------------------------------------------------------------------------

EditorOffsets::EditorOffsets(const QsciScintillaBase* editor) : editor_(editor) {
    // The index belongs to the text shown (an editor may show another text later); the control keeps
    // it up to date with every edit once it is there.
    if (!(editor_->SendScintilla(Base::SCI_GETLINECHARACTERINDEX) & Base::SC_LINECHARACTERINDEX_UTF16))
        editor_->SendScintilla(Base::SCI_ALLOCATELINECHARACTERINDEX, kUtf16Index);
}

long EditorOffsets::offsetOf(long position) const {
    const long length = editor_->SendScintilla(Base::SCI_GETLENGTH);
    position = std::clamp(position, 0L, length);
    const long line = editor_->SendScintilla(Base::SCI_LINEFROMPOSITION, u(position));
    const long lineStart = editor_->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
    return editor_->SendScintilla(Base::SCI_INDEXPOSITIONFROMLINE, u(line), long(kUtf16Index)) +
           editor_->SendScintilla(Base::SCI_COUNTCODEUNITS, u(lineStart), position);
}

// The inverse of offsetOf: the index finds the line that holds the offset, then the control steps
// that many code units from the line's start. Offsets at or below 0 give 0, and offsets at or past
// the count give the length.
long EditorOffsets::positionOf(long offset) const {
    const long length = editor_->SendScintilla(Base::SCI_GETLENGTH);
    if (offset <= 0) return 0;
    if (offset >= characterCount()) return length;
    const long line = editor_->SendScintilla(Base::SCI_LINEFROMINDEXPOSITION, u(offset), long(kUtf16Index));
    const long lineStart = editor_->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
    const long within =
        offset - editor_->SendScintilla(Base::SCI_INDEXPOSITIONFROMLINE, u(line), long(kUtf16Index));
    if (within <= 0) return lineStart;
    const long position = editor_->SendScintilla(Base::SCI_POSITIONRELATIVECODEUNITS, u(lineStart), within);
    // The control answers 0 for a place past the text's end.
    return position > 0 ? position : length;
}

// The offset of the text's end, found from the last line in the same way offsetOf finds the offset
// of a position.
long EditorOffsets::characterCount() const {
    const long lastLine = editor_->SendScintilla(Base::SCI_GETLINECOUNT) - 1;
    const long lastStart = editor_->SendScintilla(Base::SCI_POSITIONFROMLINE, u(lastLine));
    return editor_->SendScintilla(Base::SCI_INDEXPOSITIONFROMLINE, u(lastLine), long(kUtf16Index)) +
           editor_->SendScintilla(Base::SCI_COUNTCODEUNITS, u(lastStart),
                                  editor_->SendScintilla(Base::SCI_GETLENGTH));
}

QString EditorOffsets::text(long start, long end) const {
    const long length = editor_->SendScintilla(Base::SCI_GETLENGTH);
    // Both ends are clamped, and the end is never before the start, so reversed or out-of-range
    // positions give an empty string.
    start = std::clamp(start, 0L, length);
    end = std::clamp(end, start, length);
    if (start == end) return {};
    // Copied out of the text without moving the control's gap (a pointer into the text would).
    std::string bytes(std::size_t(end - start) + 1, '\0');
    // The range is written with a terminating NUL, which is why the buffer is one byte longer than
    // the range and is trimmed afterwards.
    editor_->SendScintilla(Base::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.resize(std::size_t(end - start));
    return QString::fromUtf8(bytes);
}

// ---- the interface -------------------------------------------------------------------------

EditorAccessible::EditorAccessible(QsciScintillaBase* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {
    // The temporary exists only to make the UTF-16 index on the control when it is missing, so
    // that every later query finds it ready.
    EditorOffsets{editor};
}

QsciScintillaBase* EditorAccessible::editor() const {
    return static_cast<QsciScintillaBase*>(widget());
}

void* EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditorAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    if (editor()->SendScintilla(Base::SCI_GETREADONLY))
        s.readOnly = true;
    else
        s.editable = true;
    return s;
}

// Only the main selection, at index 0, is reported. Both outputs are zeroed first, so any other
// index, or an empty selection, gives 0 and 0.
void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    const EditorOffsets offsets(editor());
    *startOffset = int(offsets.offsetOf(editor()->SendScintilla(Base::SCI_GETSELECTIONSTART)));
    *endOffset = int(offsets.offsetOf(editor()->SendScintilla(Base::SCI_GETSELECTIONEND)));
}

int EditorAccessible::selectionCount() const {
    return editor()->SendScintilla(Base::SCI_GETSELECTIONEMPTY) ? 0 : 1;
}

// There is only one selection, so adding a selection replaces it.
void EditorAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    // The selection collapses onto the caret.
    editor()->SendScintilla(Base::SCI_SETEMPTYSELECTION, u(editor()->SendScintilla(Base::SCI_GETCURRENTPOS)));
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const EditorOffsets offsets(editor());
    // The start offset becomes the anchor and the end offset becomes the caret.
    editor()->SendScintilla(Base::SCI_SETSEL, u(offsets.positionOf(startOffset)),
                            offsets.positionOf(endOffset));
}

int EditorAccessible::cursorPosition() const {
    return int(EditorOffsets(editor()).offsetOf(editor()->SendScintilla(Base::SCI_GETCURRENTPOS)));
}

void EditorAccessible::setCursorPosition(int position) {
    editor()->SendScintilla(Base::SCI_GOTOPOS, u(EditorOffsets(editor()).positionOf(position)));
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
    const EditorOffsets offsets(editor());
    return offsets.text(offsets.positionOf(startOffset), offsets.positionOf(endOffset));
}

// Returns the byte range of the unit that holds the position. A character runs to the next whole
// character, so a multi-byte character is taken entire; at or past the end it is empty at the
// length. Sentences and paragraphs are answered as lines.
std::pair<long, long> EditorAccessible::unitAt(long position,
                                               QAccessible::TextBoundaryType boundaryType) const {
    QsciScintillaBase* e = editor();
    const long length = e->SendScintilla(Base::SCI_GETLENGTH);
    switch (boundaryType) {
    case QAccessible::CharBoundary: {
        if (position >= length) return {length, length};
        return {position, e->SendScintilla(Base::SCI_POSITIONAFTER, u(position))};
    }
    case QAccessible::WordBoundary: {
        // The first pair of calls counts word characters only. If the position is not inside a
        // word, start equals end, and the second pair takes the run of other characters there.
        long start = e->SendScintilla(Base::SCI_WORDSTARTPOSITION, u(position), 1L);
        long end = e->SendScintilla(Base::SCI_WORDENDPOSITION, u(position), 1L);
        // Between words: the run of spaces or punctuation there.
        if (start == end) {
            start = e->SendScintilla(Base::SCI_WORDSTARTPOSITION, u(position), 0L);
            end = e->SendScintilla(Base::SCI_WORDENDPOSITION, u(position), 0L);
        }
        return {start, end};
    }
    case QAccessible::NoBoundary:
        return {0, length};
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    default: {
        // A line with its line break.
        const long line = e->SendScintilla(Base::SCI_LINEFROMPOSITION, u(position));
        const long lines = e->SendScintilla(Base::SCI_GETLINECOUNT);
        const long start = e->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
        const long end =
            line + 1 < lines ? e->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line + 1)) : length;
        return {start, end};
    }
    }
}

// Converts the unit's byte range into offsets for the caller and returns its text.
QString EditorAccessible::answerUnit(std::pair<long, long> unit, int* startOffset, int* endOffset) const {
    const EditorOffsets offsets(editor());
    *startOffset = int(offsets.offsetOf(unit.first));
    *endOffset = int(offsets.offsetOf(unit.second));
    return offsets.text(unit.first, unit.second);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
    const EditorOffsets offsets(editor());
    // An offset outside the text gives -1 for both outputs and an empty string.
    if (offset < 0 || offset > offsets.characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return answerUnit(unitAt(offsets.positionOf(offset), boundaryType), startOffset, endOffset);
}

// Finds the unit before the one that holds the offset by stepping one character back from that
// unit's start. When the unit starts at 0, nothing comes before it, and both outputs are 0.
QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const EditorOffsets offsets(editor());
    if (offset < 0 || offset > offsets.characterCount() || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const auto at = unitAt(offsets.positionOf(offset), boundaryType);
    if (at.first <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    const long before = editor()->SendScintilla(Base::SCI_POSITIONBEFORE, u(at.first));
    return answerUnit(unitAt(before, boundaryType), startOffset, endOffset);
}

// The next unit starts where the current one ends. When the current one reaches the text's end,
// both outputs are the character count and the text is empty.
QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    const EditorOffsets offsets(editor());
    const long count = offsets.characterCount();
    if (offset < 0 || offset > count || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const auto at = unitAt(offsets.positionOf(offset), boundaryType);
    if (at.second >= editor()->SendScintilla(Base::SCI_GETLENGTH)) {
        *startOffset = *endOffset = int(count);
        return {};
    }
    return answerUnit(unitAt(at.second, boundaryType), startOffset, endOffset);
}

int EditorAccessible::characterCount() const {
    return int(EditorOffsets(editor()).characterCount());
}

QRect EditorAccessible::characterRect(int offset) const {
    QsciScintillaBase* e = editor();
    const long position = EditorOffsets(e).positionOf(offset);
    const int x = int(e->SendScintilla(Base::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(e->SendScintilla(Base::SCI_POINTYFROMPOSITION, 0UL, position));
    const long after = e->SendScintilla(Base::SCI_POSITIONAFTER, u(position));
    const int right = int(e->SendScintilla(Base::SCI_POINTXFROMPOSITION, 0UL, after));
    const long line = e->SendScintilla(Base::SCI_LINEFROMPOSITION, u(position));
    const int height = int(e->SendScintilla(Base::SCI_TEXTHEIGHT, u(line)));
    const QPoint topLeft = e->viewport()->mapToGlobal(QPoint(x, y));
    // The box reaches from the character's x to the next character's x and is one line tall. At a
    // line end, where the next x is not further right, the width is 1.
    return QRect(topLeft, QSize(std::max(1, right > x ? right - x : 1), height));
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const {
    QsciScintillaBase* e = editor();
    const QPoint local = e->viewport()->mapFromGlobal(point);
    // The control answers -1 for a point that is not close to any text, and that is passed on as
    // -1.
    const long position = e->SendScintilla(Base::SCI_POSITIONFROMPOINTCLOSE, u(local.x()), long(local.y()));
    return position < 0 ? -1 : int(EditorOffsets(e).offsetOf(position));
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const EditorOffsets offsets(editor());
    // The start is passed as the primary position, which the control keeps in view when the whole
    // range does not fit.
    editor()->SendScintilla(Base::SCI_SCROLLRANGE, u(offsets.positionOf(endIndex)),
                            offsets.positionOf(startIndex));
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void EditorAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void EditorAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void EditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QsciScintillaBase* e = editor();
    // A read-only editor ignores the request, and no error is reported.
    if (e->SendScintilla(Base::SCI_GETREADONLY)) return;
    const EditorOffsets offsets(e);
    // The two offsets are put in order first, so a reversed pair replaces the same text.
    const long start = offsets.positionOf(std::min(startOffset, endOffset));
    const long end = offsets.positionOf(std::max(startOffset, endOffset));
    const QByteArray bytes = text.toUtf8();
    e->SendScintilla(Base::SCI_SETTARGETRANGE, u(start), end);
    // The byte count is given explicitly, so the text may contain NUL characters. The edit then
    // raises modification notices like any other, and the reporter hears of it.
    e->SendScintilla(Base::SCI_REPLACETARGET, u(bytes.size()), bytes.constData());
}

// ---- the events ----------------------------------------------------------------------------

EditorAccessibilityReporter::EditorAccessibilityReporter(QsciScintillaBase* editor)
    : QObject(editor), editor_(editor) {
    // With a zero interval the events go out once control returns to the event loop, one batch for
    // all the notices raised in the meantime.
    sender_.setSingleShot(true);
    sender_.setInterval(0);
    connect(&sender_, &QTimer::timeout, this, &EditorAccessibilityReporter::flush);
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) { noteChange(type, position, length); });
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorAccessibilityReporter::noteUpdate);
    // The starting caret and anchor mean the first flush reports only real moves.
    lastCaret_ = editor->SendScintilla(Base::SCI_GETCURRENTPOS);
    lastAnchor_ = editor->SendScintilla(Base::SCI_GETANCHOR);
    // The line index is made now rather than inside the first edit's notice.
    EditorOffsets{editor};
}

void EditorAccessibilityReporter::noteChange(int type, long position, long length) {
    // Only the notices that come before an edit are used. Before a deletion, the text still holds
    // what will be removed, so it is read now. Before an insertion, the new text is not there yet,
    // so its place is kept until the next notice or the flush. Both offsets are taken before the
    // edit changes the text.
    if (!(type & (Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE))) return;
    // An insertion announced before is in by the time the next edit is announced.
    readInsertion();
    if (type & Base::SC_MOD_BEFOREINSERT) {
        unreadInsertion_ = {position, length};
    } else {
        const EditorOffsets offsets(editor_);
        edits_.push_back({false, offsets.offsetOf(position), offsets.text(position, position + length)});
    }
    sender_.start();
}

void EditorAccessibilityReporter::readInsertion() {
    // Reads the inserted text once it is in the control, then forgets the pending insertion so it
    // is reported only once.
    if (!unreadInsertion_) return;
    const auto [position, length] = *unreadInsertion_;
    unreadInsertion_.reset();
    const EditorOffsets offsets(editor_);
    edits_.push_back({true, offsets.offsetOf(position), offsets.text(position, position + length)});
}

void EditorAccessibilityReporter::noteUpdate(int updated) {
    if (!(updated & (Base::SC_UPDATE_SELECTION | Base::SC_UPDATE_CONTENT))) return;
    // An update that moved the caret or the anchor schedules a flush; edits have already scheduled
    // one of their own.
    if (editor_->SendScintilla(Base::SCI_GETCURRENTPOS) != lastCaret_ ||
        editor_->SendScintilla(Base::SCI_GETANCHOR) != lastAnchor_)
        sender_.start();
}

void EditorAccessibilityReporter::setEventSink(void (*sink)(QAccessibleEvent*)) {
    // When a sink is set, events go to it instead of to QAccessible::updateAccessibility.
    eventSink_ = sink;
}

void EditorAccessibilityReporter::send(QAccessibleEvent* event) {
    if (eventSink_)
        eventSink_(event);
    else
        QAccessible::updateAccessibility(event);
}

void EditorAccessibilityReporter::flush() {
    // The timer is stopped because flush may also be called directly. The pending insertion is
    // read first, so it is sent with the rest.
    sender_.stop();
    readInsertion();
    std::vector<Edit> edits;
    // Swapping the edits out means any edits noted while these are sent wait for the next batch.
    edits.swap(edits_);
    for (const Edit& edit : edits) {
        if (edit.inserted) {
            QAccessibleTextInsertEvent event(editor_, int(edit.offset), edit.text);
            send(&event);
        } else {
            QAccessibleTextRemoveEvent event(editor_, int(edit.offset), edit.text);
            send(&event);
        }
    }
    const long caret = editor_->SendScintilla(Base::SCI_GETCURRENTPOS);
    const long anchor = editor_->SendScintilla(Base::SCI_GETANCHOR);
    // When neither the caret nor the anchor has moved, no caret or selection event is sent.
    if (caret == lastCaret_ && anchor == lastAnchor_) return;
    lastCaret_ = caret;
    lastAnchor_ = anchor;
    const EditorOffsets offsets(editor_);
    if (caret != anchor) {
        // A selection event carries the caret's offset as well as the selection's bounds.
        QAccessibleTextSelectionEvent event(editor_, int(offsets.offsetOf(std::min(caret, anchor))),
                                            int(offsets.offsetOf(std::max(caret, anchor))));
        event.setCursorPosition(int(offsets.offsetOf(caret)));
        send(&event);
    } else if (edits.empty()) {
        // An insertion or removal tells where the caret went already.
        QAccessibleTextCursorEvent event(editor_, int(offsets.offsetOf(caret)));
        send(&event);
    }
}

} // namespace wertan
