/*
 * A popup list view that CompletionList drives from key presses. The list filters the key events
 * of every attached editor: the opening key calls open, which asks the source for items, fills
 * three parallel arrays (entryBytes_, inserts_, caretBacks_) in the same order as the model's
 * rows, places the popup under the caret and selects by the word before it. While the popup is
 * shown it has the focus, and its keys go to handleKey, which moves the selection, narrows it as
 * characters are typed through to the editor, and on Enter calls takeEntry to replace the typed
 * word. takeEntry may record a closing character, which stepOverClosing later skips over when that
 * character is typed in the same place.
 */
#include "editor/ui/completion_list.h"

#include "editor/completion_rules.h"
#include "editor/ui/code_editor.h"
#include "text/win1250.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

namespace wertan {

// A top-level frameless list whose key presses all go to the list's handleKey; the view's own key
// handling never runs.
class CompletionPopup : public QListView {
public:
    explicit CompletionPopup(CompletionList* list) : QListView(nullptr), list_(list) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setUniformItemSizes(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        // The inactive highlight gets the active colours, so the selected row looks the same
        // whether or not the popup's window is active.
        QPalette p = palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   QApplication::palette().color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
        setPalette(p);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { list_->handleKey(event); }
    // closed is emitted however the popup was hidden: Escape, Enter, a double click, deactivation
    // or close().
    void hideEvent(QHideEvent* event) override {
        QListView::hideEvent(event);
        emit list_->closed();
    }
    bool event(QEvent* event) override {
        // A click in another window deactivates the popup, and this closes the list.
        if (event->type() == QEvent::WindowDeactivate && isVisible()) hide();
        return QListView::event(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The press before the double click has already made the clicked row current, and
        // currentChanged has copied it into position_, so takeEntry inserts that row.
        QListView::mouseDoubleClickEvent(event);
        list_->takeEntry();
    }

private:
    CompletionList* list_;
};

// The popup has no Qt parent, so the destructor deletes it; the model is owned by this object. The
// currentChanged connection keeps position_ in step with mouse clicks as well as with
// selectPosition.
CompletionList::CompletionList(int openingKey, Qt::KeyboardModifiers openingModifiers, QObject* parent)
    : QObject(parent), openingKey_(openingKey), openingModifiers_(openingModifiers),
      popup_(new CompletionPopup(this)), model_(new QStringListModel(this)) {
    popup_->setModel(model_);
    connect(popup_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScrolling(); });
    connect(popup_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) position_ = index.row();
            });
}

CompletionList::~CompletionList() {
    delete popup_;
}

void CompletionList::attach(CodeEditor* editor) {
    if (!editor || isAttached(editor)) return;
    // Editors that have been destroyed leave null pointers behind, and these are dropped before
    // the new one is appended.
    editors_.removeAll(QPointer<CodeEditor>());
    editors_ << QPointer<CodeEditor>(editor);
    // The filter lets eventFilter see the editor's key presses before the editor handles them.
    editor->installEventFilter(this);
}

bool CompletionList::isAttached(const CodeEditor* editor) const {
    for (const auto& e : editors_)
        if (e && e.data() == editor) return true;
    return false;
}

// Only live editors are counted; dead entries stay in the list until the next attach.
int CompletionList::attachedCount() const {
    int n = 0;
    for (const auto& e : editors_)
        n += e ? 1 : 0;
    return n;
}

QStringList CompletionList::shownTexts() const {
    return model_->stringList();
}

QListView* CompletionList::window() const {
    return popup_;
}

bool CompletionList::isOpen() const {
    return popup_->isVisible();
}

// Acts only on a key that types exactly one character. Example: text of length 20, and takeEntry
// inserted "f()" with the caret left at 18 before ')', so closingFromEnd_ is 2. Typing "x" makes
// the length 21 and the caret 19, and 21 - 2 still equals the caret. Typing ')' there passes every
// check, moves the caret past the ')' and swallows the key.
bool CompletionList::stepOverClosing(CodeEditor* editor, const QKeyEvent* key) {
    if (!closingIn_ || closingIn_ != editor || key->text().size() != 1) return false;
    if (key->text().at(0) != closing_) {
        // A line end ends the call's line; any other key leaves the closing text waiting.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) closingIn_.clear();
        return false;
    }
    // Typing the closing character ends the record whether or not the step-over happens, so only
    // one attempt is made.
    closingIn_.clear();
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The caret must sit at the recorded distance from the end, on the recorded line, and before
    // the same character; otherwise the key is typed normally.
    if (caret != length - closingFromEnd_ ||
        editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)) !=
            closingLine_ ||
        editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(caret)) !=
            closing_.unicode())
        return false;
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret + 1));
    return true;
}

bool CompletionList::eventFilter(QObject* watched, QEvent* event) {
    // Step-over is only tried while the list is closed; while it is open the popup has the keys.
    if (event->type() == QEvent::KeyPress && !isOpen()) {
        auto* editor = qobject_cast<CodeEditor*>(watched);
        if (editor && stepOverClosing(editor, static_cast<QKeyEvent*>(event))) return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift, Control and Alt are compared, so other modifier flags on the key do not stop
        // the opening key from matching.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == openingKey_ && mods == openingModifiers_) {
            auto* editor = qobject_cast<CodeEditor*>(watched);
            if (editor && isAttached(editor) && !editor->isReadOnly()) {
                // The opening key belongs to the list: no shortcut takes it, and its character is not typed.
                key->accept();
                // ShortcutOverride comes before the KeyPress, so the list opens only once.
                if (event->type() == QEvent::KeyPress) open(editor);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// The rows are the source's items followed by the list's own entries, unless the offer is
// itemsOnly. Row i's match text (Windows-1250, like current_), its insert text and its caretBack
// sit at index i of each array.
bool CompletionList::open(CodeEditor* editor) {
    if (!editor || editor->isReadOnly()) return false;
    openIn_ = editor;
    CompletionOffer offer;
    if (source_) offer = source_(editor);
    entryBytes_.clear();
    inserts_.clear();
    caretBacks_.clear();
    QStringList shown;
    for (const CompletionItem& item : offer.items) {
        entryBytes_.push_back(toWin1250(item.name));
        inserts_ << item.insert;
        caretBacks_.push_back(item.caretBack);
        shown << (item.display.isEmpty() ? item.name : item.display);
    }
    if (!offer.itemsOnly) {
        for (const QString& entry : entries_) {
            entryBytes_.push_back(toWin1250(entry));
            inserts_ << entry;
            caretBacks_.push_back(0);
        }
        shown << entries_;
    }
    model_->setStringList(shown);
    // position_ is kept from the last opening and pulled back to the last row when fewer rows are
    // offered; with no rows it becomes 0.
    if (position_ >= int(entryBytes_.size()))
        position_ = entryBytes_.empty() ? 0 : int(entryBytes_.size()) - 1;

    // The window's top-left corner under the caret: the caret's x, the bottom of its line.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long spaceWidth = editor->SendScintilla(
        QsciScintillaBase::SCI_TEXTWIDTH, static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), " ");
    // The caret may stand in virtual space past the line's end, so its x is moved right by one
    // space width for each virtual column.
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret) +
                      editor->caretVirtualSpace() * spaceWidth);
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret) +
                      editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT,
                                            static_cast<unsigned long>(editor->caretLine() - 1)));
    const int rowHeight = popup_->fontMetrics().height();
    // The height is six rows plus two pixels for the one-pixel box frame at the top and bottom.
    popup_->setFixedSize(kWidth, kLinesShown * rowHeight + 2);
    // The popup is a top-level window, so the point in the viewport is turned into screen
    // coordinates.
    popup_->move(editor->viewport()->mapToGlobal(QPoint(x, y)));

    // The offer's word is UTF-8 and is converted to Windows-1250 so it can be matched against
    // entryBytes_. Without items, the word is taken from the caret line instead.
    if (offer.word && (!offer.items.empty() || offer.itemsOnly))
        setCurrent(toWin1250(QString::fromUtf8(*offer.word)));
    else
        setCurrent(completionWordBeforeCaret(editor->caretLineBytes(), editor->caretCharacterColumn()));
    // Activating the popup and giving it focus sends the following key presses to it rather than
    // to the editor.
    popup_->show();
    popup_->raise();
    popup_->activateWindow();
    popup_->setFocus();
    return true;
}

void CompletionList::close() {
    if (popup_->isVisible()) popup_->hide();
}

// The popup took the focus when it opened, so the focus is handed back to the editor it was opened
// in.
void CompletionList::closeToEditor() {
    close();
    if (openIn_) {
        openIn_->activateWindow();
        openIn_->setFocus();
    }
}

void CompletionList::setCurrent(std::string current) {
    current_ = std::move(current);
    // selectPosition ignores any result outside the rows, so the selection stays where it was in
    // that case.
    selectPosition(selectCompletionEntry(entryBytes_, current_, position_));
}

void CompletionList::selectPosition(int position) {
    // Positions outside the rows are ignored. Example: Ctrl+Down with no rows asks for count - 1 =
    // -1, and nothing happens.
    if (position < 0 || position >= model_->rowCount()) return;
    position_ = position;
    const QModelIndex index = model_->index(position);
    popup_->setCurrentIndex(index);
    popup_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// When the scroll bar moves the selected entry out of sight, the nearest visible entry is selected.
void CompletionList::followScrolling() {
    if (model_->rowCount() == 0) return;
    // Points one pixel inside the viewport find the first and last rows in sight. When the list is
    // shorter than the window, no row lies at the bottom point and the last row is used instead.
    // Example: rows 10 to 15 in sight and position 3 selects row 10.
    const QModelIndex top = popup_->indexAt(QPoint(1, 1));
    const QModelIndex bottom = popup_->indexAt(QPoint(1, popup_->viewport()->height() - 2));
    if (!top.isValid()) return;
    const int last = bottom.isValid() ? bottom.row() : model_->rowCount() - 1;
    if (position_ < top.row())
        selectPosition(top.row());
    else if (position_ > last)
        selectPosition(last);
}

void CompletionList::takeEntry() {
    CodeEditor* editor = openIn_;
    if (editor && position_ >= 0 && position_ < int(entryBytes_.size())) {
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        long start = caret;
        // current_ holds Windows-1250 bytes, one per character, so its size counts the characters
        // to move back. In virtual space nothing before the caret is replaced.
        if (editor->caretVirtualSpace() == 0 && !current_.empty())
            start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE,
                                          static_cast<unsigned long>(caret), -long(current_.size()));
        const QByteArray replacement = inserts_.at(position_).toUtf8();
        // The anchor is at the word's start and the caret at the caret, so REPLACESEL puts the
        // UTF-8 insert text in place of the typed word and leaves the caret after it.
        editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, static_cast<unsigned long>(caret), start);
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, replacement.constData());
        // Example: insert "count()" with caretBack 1 leaves the caret between the parentheses.
        // With exactly 1, the final ')' is recorded for stepOverClosing by its distance from the
        // text's end and by its line.
        if (const int back = caretBacks_.at(std::size_t(position_)); back > 0) {
            const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            const long inside = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE,
                                                      static_cast<unsigned long>(end), -long(back));
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(inside));
            const QString& inserted = inserts_.at(position_);
            if (back == 1 && !inserted.isEmpty()) {
                closingIn_ = editor;
                closing_ = inserted.back();
                closingFromEnd_ = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) - inside;
                closingLine_ = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                     static_cast<unsigned long>(inside));
            }
        }
    }
    // The list closes even when there was no entry to take.
    closeToEditor();
}

void CompletionList::handleKey(QKeyEvent* event) {
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    const int count = model_->rowCount();
    // Up and Down move by one; with Ctrl they jump to the first or last row. Home and End act only
    // with Ctrl, and without it they are swallowed. Page keys move by kLinesShown.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeEntry();
        return;
    case Qt::Key_Escape:
        closeToEditor();
        return;
    case Qt::Key_Up:
        selectPosition(ctrl ? 0 : moveCompletionPosition(position_, -1, count));
        return;
    case Qt::Key_Down:
        selectPosition(ctrl ? count - 1 : moveCompletionPosition(position_, 1, count));
        return;
    case Qt::Key_Home:
        if (ctrl) selectPosition(0);
        return;
    case Qt::Key_End:
        if (ctrl) selectPosition(count - 1);
        return;
    case Qt::Key_PageUp:
        selectPosition(moveCompletionPosition(position_, -kLinesShown, count));
        return;
    case Qt::Key_PageDown:
        selectPosition(moveCompletionPosition(position_, kLinesShown, count));
        return;
    case Qt::Key_Backspace:
        // A plain Backspace shortens the word in both current_ and the editor, then reselects.
        // With an empty word or any modifier, the list closes and nothing is deleted.
        if (mods == Qt::NoModifier && !current_.empty()) {
            current_.pop_back();
            if (openIn_) openIn_->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
            setCurrent(current_);
        } else {
            closeToEditor();
        }
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() != 1)
        return; // keys that type nothing (Shift, arrows sideways, function keys) leave the list alone
    const char16_t ch = text.at(0).unicode();
    // Printable ASCII from '!' to 'z' without Ctrl or Alt is sent on as a new key press to the
    // editor, so it is typed there, and is then added to the word as a byte that means the same in
    // Windows-1250.
    if (ch >= 33 && ch <= 122 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (openIn_) {
            QKeyEvent typed(QEvent::KeyPress, key, event->modifiers(), text);
            QCoreApplication::sendEvent(openIn_.data(), &typed);
        }
        setCurrent(current_ + char(ch));
        return;
    }
    // The space bar and every other typed character close the list without touching the text.
    closeToEditor();
}

} // namespace wertan
