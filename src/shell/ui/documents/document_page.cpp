/*
 * Builds the tab page of one document: a splitter of one or two editor views above an optional
 * keyword bar, plus that bar, a sideways-scrolling strip of buttons. setEditor must come first. It
 * stores the first view, sends that view's changed flag and text changes to the Document, and puts
 * the splitter at the top of the layout. split and unsplit then add or remove a second view. Each
 * view is attached the same way, and the event filter tracks which view last took focus; editor()
 * returns that view and editorActivated announces it.
 */
#include "shell/ui/documents/document_page.h"

#include "editor/ui/code_editor.h"
#include "editor/ui/editor_text_buffer.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace wertan {

KeywordBar::KeywordBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeywordBar"));
    setFixedHeight(30);
    setToolTip(QStringLiteral("To jest pasek wstawiania słów podstawowych"));
    setStatusTip(QStringLiteral("To jest pasek wstawiania słów podstawowych"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_ = new QWidget;
    strip_->setFixedHeight(30);
    scroll_->setWidget(strip_);
    // Not resizable, so the strip keeps the width fitStrip gives it and the scroll area scrolls
    // instead of squeezing the buttons.
    scroll_->setWidgetResizable(false);
    layout->addWidget(scroll_);
}

// The buttons sit at absolute positions and no layout sizes the strip, so its width is the
// rightmost edge of its direct children. For example, buttons ending at x=119 and x=249 give a
// width of 250. An empty strip gets 1 pixel rather than 0.
void KeywordBar::fitStrip() {
    int right = 0;
    for (QWidget* child : strip_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        right = std::max(right, child->geometry().right() + 1);
    strip_->setFixedWidth(std::max(right, 1));
    // A new width can start or end the overflow, so the height is checked again.
    fitHeight();
}

void KeywordBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Any change of the bar's width can start or stop the need for the scroll bar.
    fitHeight();
}

void KeywordBar::fitHeight() {
    // Example: a 600-pixel strip in a 400-pixel bar scrolls, so with a 17-pixel scroll bar hint
    // the bar becomes 47 high. Once the bar is 600 or wider it returns to 30.
    const bool scrolls = strip_->width() > width();
    const int extra = scrolls ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
    // setFixedHeight can itself lead to a resize event that calls back here; the comparison ends
    // that round trip.
    if (height() != 30 + extra) setFixedHeight(30 + extra);
}

// The layout starts empty. setEditor inserts the splitter at index 0 and addKeywordBar appends the
// bar, so the bar ends at the foot whichever is called first.
DocumentPage::DocumentPage(Document* document, QWidget* parent) : QWidget(parent), document_(document) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void DocumentPage::attachView(CodeEditor* editor) {
    // The editor shows the document's own text; documents of the workspace keep it in the
    // editor component's document.
    if (auto* text = dynamic_cast<EditorTextBuffer*>(&document_->text())) editor->showText(*text);
    // What a key typed reaches the document's listeners (the breakpoints, the index) before the
    // next key is handled, even when both arrive in one batch of events.
    connect(editor, &CodeEditor::keyHandled, this, [this] { document_->text().reportPendingChange(); });
    // The page watches the editor's events so eventFilter can see which view takes focus.
    editor->installEventFilter(this);
    // A screen reader names each view by its document, and follows a new name.
    const auto nameEditor = [this, editor] {
        editor->setAccessibleName(QStringLiteral("Edytor: ") + document_->caption());
    };
    nameEditor();
    // The editor is the connection's context, so the renaming stops when that view is deleted, for
    // example by unsplit.
    connect(document_, &Document::captionChanged, editor, nameEditor);
}

bool DocumentPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the page's own views count, and editorActivated fires only when focus moves to a
    // different view than the current one.
    if (event->type() == QEvent::FocusIn && (watched == editor_ || watched == second_)) {
        auto* editor = static_cast<CodeEditor*>(watched);
        if (current_ != editor) {
            current_ = editor;
            emit editorActivated(editor);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentPage::setEditor(CodeEditor* editor) {
    editor_ = editor;
    attachView(editor);
    // The views fill the page above the keyword bar.
    views_ = new QSplitter(Qt::Horizontal, this);
    views_->setObjectName(QStringLiteral("DocumentViews"));
    views_->setChildrenCollapsible(false);
    views_->addWidget(editor);
    // Stretch 1 gives the splitter all spare height; the keyword bar keeps its fixed height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, views_, 1);
    // Only the first view is wired to the document's changed flag and text-changed note; the flag
    // is copied once here, then kept in step by the signal.
    document_->setTextModified(editor->isModified());
    connect(editor, &QsciScintilla::modificationChanged, document_, &Document::setTextModified);
    connect(editor, &QsciScintilla::textChanged, document_, &Document::noteTextChanged);
}

void DocumentPage::split(CodeEditor* second, Qt::Orientation orientation) {
    // Without a first view there is no splitter to add to.
    if (!editor_) return;
    views_->setOrientation(orientation);
    // Already split: only the orientation set above changes, and the offered editor is deleted
    // (splitActiveView passes nullptr here).
    if (second_) {
        delete second;
        return;
    }
    second_ = second;
    attachView(second);
    views_->addWidget(second);
    // Both views get half of the page.
    const int size = orientation == Qt::Horizontal ? views_->width() : views_->height();
    // Example: an 801-pixel splitter gives sizes 400 and 401, the odd pixel going to the second
    // view.
    views_->setSizes({size / 2, size - size / 2});
}

void DocumentPage::unsplit() {
    if (!second_) return;
    // Read before the view is deleted, so the keyboard can be handed to the first view.
    const bool hadKeyboard = second_->hasFocus();
    // current_ must not keep pointing at the deleted view, or editor() would return it.
    if (current_ == second_) current_ = editor_;
    delete second_;
    second_ = nullptr;
    if (hadKeyboard) editor_->setFocus(Qt::OtherFocusReason);
    // Emitted even when the first view was already current, so listeners refresh for it.
    emit editorActivated(editor_);
}

Qt::Orientation DocumentPage::splitOrientation() const {
    // Before setEditor there is no splitter, and horizontal is reported.
    return views_ ? views_->orientation() : Qt::Horizontal;
}

KeywordBar* DocumentPage::addKeywordBar(DocumentKind kind) {
    keywordBar_ = new KeywordBar(this);
    keywordBarKind_ = kind;
    layout()->addWidget(keywordBar_);
    return keywordBar_;
}

void DocumentPage::markSaved() {
    // The editor's flag is cleared first; the document's markSaved then clears what the document
    // itself holds.
    if (editor_) editor_->setModified(false);
    document_->markSaved();
}

} // namespace wertan
