/*
 * Builds document origins through named factories and implements a Document that owns its text
 * buffer. The buffer's change listener counts revisions and forwards each change as
 * contentsChanged. The tab state comes from the origin and the edited_ flag, while isChanged()
 * comes from textModified_ and changedWithoutUndo_. Every flag change runs inside update(), which
 * emits changedChanged() and stateChanged() only when those values actually flip.
 */
#include "documents/document.h"

#include "text/document_text.h"

namespace wertan {

DocumentOrigin DocumentOrigin::untitled(const QString& name) {
    DocumentOrigin origin;
    origin.kind_ = Kind::Untitled;
    origin.path_ = name;
    return origin;
}

DocumentOrigin DocumentOrigin::local(const QString& path) {
    DocumentOrigin origin;
    origin.kind_ = Kind::Local;
    origin.path_ = path;
    return origin;
}

DocumentOrigin DocumentOrigin::remote(const QString& remotePath) {
    DocumentOrigin origin;
    origin.kind_ = Kind::Remote;
    origin.path_ = remotePath;
    return origin;
}

// hasSite_ records that a server was given, independently of what the site value holds.
DocumentOrigin DocumentOrigin::remote(const QString& remotePath, const RemoteOrigin& site) {
    DocumentOrigin origin = remote(remotePath);
    origin.site_ = site;
    origin.hasSite_ = true;
    return origin;
}

// Remote paths get kRemoteMarker in front, while local and untitled paths are shown unchanged.
QString DocumentOrigin::shownPath() const {
    return isRemote() ? kRemoteMarker + path_ : path_;
}

bool isRemoteState(DocumentState state) {
    return state == DocumentState::RemoteUnchanged || state == DocumentState::RemoteChanged;
}

bool isChangedState(DocumentState state) {
    return state == DocumentState::LocalChanged || state == DocumentState::RemoteChanged;
}

Document::Document(const QString& caption, const DocumentOrigin& origin, QObject* parent)
    : Document(caption, origin, std::make_unique<PlainTextBuffer>(), parent) {}

Document::Document(const QString& caption, const DocumentOrigin& origin, std::unique_ptr<TextBuffer> text,
                   QObject* parent)
    : QObject(parent), caption_(caption), origin_(origin), text_(std::move(text)) {
    // Each buffer change bumps the revision before observers hear of it, so a handler that reads
    // revision() already sees the new count.
    text_->setChangeListener([this](long position, long removed, long added) {
        ++revision_;
        emit contentsChanged(position, removed, added);
    });
}

Document::~Document() {
    // The buffer may outlive the signals' receivers while it is torn down: it reports no more.
    text_->setChangeListener({});
}

// The cached copy is reused only while some reader still holds it and the revision matches. Once
// the last holder lets go, the weak pointer expires and the next call copies the text again.
std::shared_ptr<const std::string> Document::textCopy() const {
    // revision() first reports any change the buffer still holds, so a pending edit invalidates
    // the cached copy.
    if (auto kept = copy_.lock(); kept && copyRevision_ == revision()) return kept;
    const std::string_view text = text_->utf8();
    auto copy = std::make_shared<const std::string>(text.data(), text.size());
    copy_ = copy;
    copyRevision_ = revision_;
    return copy;
}

// The state follows edited_, whereas isChanged() follows textModified_ and changedWithoutUndo_.
// The two can differ.
DocumentState Document::state() const {
    if (origin_.isRemote()) return edited_ ? DocumentState::RemoteChanged : DocumentState::RemoteUnchanged;
    return edited_ ? DocumentState::LocalChanged : DocumentState::LocalUnchanged;
}

// Takes a snapshot of both derived values, runs the change, and emits a signal only for the values
// that flipped.
template <typename Change> void Document::update(Change change) {
    const DocumentState stateBefore = state();
    const bool changedBefore = isChanged();
    change();
    if (isChanged() != changedBefore) emit changedChanged(isChanged());
    if (state() != stateBefore) emit stateChanged(state());
}

void Document::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    emit captionChanged();
}

// A new origin can move the state between local and remote, so the assignment runs through
// update(). originChanged() is emitted after those signals.
void Document::setOrigin(const DocumentOrigin& origin) {
    if (origin == origin_) return;
    update([&] { origin_ = origin; });
    emit originChanged();
}

void Document::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    emit formatChanged();
}

// This can clear edited_ but never sets it; only markEdited() sets it. An undo back to the saved
// text still leaves the document edited while a change without undo is pending.
void Document::setTextModified(bool modified) {
    update([&] {
        textModified_ = modified;
        // Back at the saved text with nothing else pending: the document is as its file holds it.
        if (!modified && !changedWithoutUndo_) edited_ = false;
    });
}

void Document::markEdited() {
    update([&] { edited_ = true; });
}

void Document::keepChangedWithoutUndo() {
    update([&] { changedWithoutUndo_ = true; });
}

// The buffer's save point is set before the flags are cleared. saved() is emitted even when no
// flag changed.
void Document::markSaved() {
    text_->markSavePoint();
    update([&] {
        textModified_ = false;
        changedWithoutUndo_ = false;
        edited_ = false;
    });
    emit saved();
}

} // namespace wertan
