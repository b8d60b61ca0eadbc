/*
 * Keeps a document's text in a hidden QsciScintilla and answers length, line and text queries on
 * it. It also applies replacements as single undo actions and loads or resets whole texts. Edits
 * are noticed through before-insert and before-delete notifications, which are held as pending
 * until the text has changed. A pending edit is then reported through reportChange as position,
 * removed and added byte counts. That happens on the next edit, at the end of replace or reset, or
 * from a zero-interval timer. sharedDocument hands out the underlying document so other views can
 * show the same text.
 */
#include "editor/ui/editor_text_buffer.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace wertan {

namespace {

using Base = QsciScintillaBase;

// SendScintilla takes unsigned arguments; this only casts.
unsigned long u(long v) {
    return static_cast<unsigned long>(v);
}

} // namespace

void loadControlText(QsciScintillaBase& control, std::string_view utf8) {
    loadControlText(control, long(utf8.size()), [utf8](const TextPieceSink& put) { put(utf8); });
}

void loadControlText(QsciScintillaBase& control, long size,
                     const std::function<void(const TextPieceSink&)>& pieces) {
    control.SendScintilla(Base::SCI_CLEARALL);
    // The room for typing: enough for a long session of it; a paste larger than that grows the
    // buffer as any insertion without room does.
    const long room = std::clamp(size / 16, 4096L, 1L << 20);
    control.SendScintilla(Base::SCI_ALLOCATE, u(size + room));
    // Appending by length keeps NUL bytes, which a C-string call would cut off.
    pieces([&control](std::string_view piece) {
        if (!piece.empty()) control.SendScintilla(Base::SCI_APPENDTEXT, u(long(piece.size())), piece.data());
    });
}

EditorTextBuffer::EditorTextBuffer() : holder_(std::make_unique<QsciScintilla>()) {
    holder_->setObjectName(QStringLiteral("documentTextHolder"));
    holder_->setAccessibleName(QStringLiteral("Tekst dokumentu"));
    // The holder is never shown and draws nothing: it only keeps the text and hears its changes.
    holder_->setAttribute(Qt::WA_DontShowOnScreen);
    holder_->setUtf8(true);
    holder_->SendScintilla(Base::SCI_SETUNDOCOLLECTION, 1UL);
    // Only the before-insert and before-delete notifications are asked for; they carry the
    // position and length the report needs.
    holder_->SendScintilla(Base::SCI_SETMODEVENTMASK,
                           u(Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE));
    reporter_.setSingleShot(true);
    reporter_.setInterval(0);
    // The timer fires once control returns to the event loop. This reports edits that views make
    // directly, which no call here ends.
    QObject::connect(&reporter_, &QTimer::timeout, holder_.get(), [this] { reportPendingChange(); });
    QObject::connect(holder_.get(), &QsciScintillaBase::SCN_MODIFIED, holder_.get(),
                     [this](int position, int type, const char*, int length) {
                         const bool inserting = type & Base::SC_MOD_BEFOREINSERT;
                         if (!inserting && !(type & Base::SC_MOD_BEFOREDELETE)) return;
                         // The change before this one is made by now.
                         reportPendingChange();
                         // Example: deleting 3 bytes at position 10 gives {10, 3, 0}; inserting 5
                         // there gives {10, 0, 5}.
                         pending_ = PendingChange{position, inserting ? 0 : length, inserting ? length : 0};
                         reporter_.start();
                     });
}

void EditorTextBuffer::reportPendingChange() const {
    if (!pending_) return;
    const PendingChange change = *pending_;
    // The pending change is cleared before reporting, so it is reported at most once, even if the
    // report leads to another edit.
    pending_.reset();
    reportChange(change.position, change.removed, change.added);
}

EditorTextBuffer::~EditorTextBuffer() = default;

long EditorTextBuffer::length() const {
    return holder_->SendScintilla(Base::SCI_GETLENGTH);
}

std::string_view EditorTextBuffer::utf8() const {
    const long size = length();
    // This points into the control's own buffer, so the view holds only until the next change to
    // the text.
    const char* data = reinterpret_cast<const char*>(holder_->SendScintilla(Base::SCI_GETCHARACTERPOINTER));
    if (!data || size <= 0) return {};
    return std::string_view(data, std::size_t(size));
}

int EditorTextBuffer::lineCount() const {
    return int(holder_->SendScintilla(Base::SCI_GETLINECOUNT));
}

long EditorTextBuffer::lineStart(int line) const {
    // Lines below 0 give 0 and lines past the last give the text length, so callers can ask for
    // one past the end.
    if (line <= 0) return 0;
    if (line >= lineCount()) return length();
    return holder_->SendScintilla(Base::SCI_POSITIONFROMLINE, u(line));
}

int EditorTextBuffer::lineAt(long position) const {
    return int(holder_->SendScintilla(Base::SCI_LINEFROMPOSITION, u(std::clamp(position, 0L, length()))));
}

void EditorTextBuffer::replace(long start, long length, std::string_view utf8) {
    // Example: start 50 and length 20 on a 60-byte text become length 10. A start past the end
    // becomes the end, which turns the call into an append.
    start = std::clamp(start, 0L, this->length());
    length = std::clamp(length, 0L, this->length() - start);
    holder_->SendScintilla(Base::SCI_BEGINUNDOACTION);
    holder_->SendScintilla(Base::SCI_SETTARGETRANGE, u(start), start + length);
    holder_->SendScintilla(Base::SCI_REPLACETARGET, u(long(utf8.size())), utf8.data());
    holder_->SendScintilla(Base::SCI_ENDUNDOACTION);
    reportPendingChange();
}

void EditorTextBuffer::reset(std::string_view utf8) {
    const bool collecting = holder_->SendScintilla(Base::SCI_GETUNDOCOLLECTION) != 0;
    // Undo collection is off while loading, so the load itself can't be undone; the previous
    // setting is then restored and the history emptied.
    holder_->SendScintilla(Base::SCI_SETUNDOCOLLECTION, 0UL);
    loadControlText(*holder_, utf8);
    holder_->SendScintilla(Base::SCI_SETUNDOCOLLECTION, u(collecting));
    holder_->SendScintilla(Base::SCI_EMPTYUNDOBUFFER);
    reportPendingChange();
}

void EditorTextBuffer::markSavePoint() {
    // Every view of the document hears that its text is the saved one.
    holder_->SendScintilla(Base::SCI_SETSAVEPOINT);
}

QsciDocument EditorTextBuffer::sharedDocument() const {
    return holder_->document();
}

} // namespace wertan
