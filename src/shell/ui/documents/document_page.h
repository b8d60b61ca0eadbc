#pragma once
// One open document: a tab page holding the editor and, for PHP, SQL and HTML documents, the
// keyword bar at its foot.
#include "documents/document.h"
#include "text/document_text.h"

#include <QWidget>

class QScrollArea;
class QHBoxLayout;
class QSplitter;

namespace wertan {

class CodeEditor;

// The strip of keyword buttons at the foot of a page, 30 pixels high, scrolling sideways.
class KeywordBar : public QWidget {
    Q_OBJECT
public:
    explicit KeywordBar(QWidget* parent = nullptr);
    // The widget that holds the buttons; buttons are placed on it at absolute positions.
    QWidget* strip() const { return strip_; }
    // Widens the strip to hold everything placed on it.
    void fitStrip();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The strip keeps its 30 pixels; a sideways scroll bar, when needed, is added below it.
    void fitHeight();
    QScrollArea* scroll_;
    QWidget* strip_;
};

// The view of one document: its editor and keyword bar. What the document is (caption, origin,
// format, state) lives in its Document, which the tabs and the status bar observe.
class DocumentPage : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPage(Document* document, QWidget* parent = nullptr);

    Document* document() const { return document_; }

    // The view of the document that commands act on: the one that last had the keyboard.
    CodeEditor* editor() const { return current_ ? current_ : editor_; }
    // The page's first view, which stays while the page lives.
    CodeEditor* firstEditor() const { return editor_; }
    // Takes the page's first view: it shows the document's text, and its changed flag and text
    // changes go to the document.
    void setEditor(CodeEditor* editor);

    // A second view of the same text beside the first (Qt::Horizontal) or below it (Qt::Vertical),
    // with a caret and scroll of its own. A page already split only turns.
    void split(CodeEditor* second, Qt::Orientation orientation);
    // Removes the second view; the document and the first view stay.
    void unsplit();
    CodeEditor* secondEditor() const { return second_; }
    bool isSplit() const { return second_ != nullptr; }
    Qt::Orientation splitOrientation() const;
    KeywordBar* keywordBar() const { return keywordBar_; }
    // Adds the (empty) keyword bar; the kind says which buttons the bar gets.
    KeywordBar* addKeywordBar(DocumentKind kind);
    DocumentKind keywordBarKind() const { return keywordBarKind_; }

    // Unsaved changes: the editor's changed flag, or a change the editor could not record.
    bool isChanged() const { return document_->isChanged(); }
    // After a save: the editor is at its saved text and nothing else is pending.
    void markSaved();

signals:
    // A view of the page took the keyboard.
    void editorActivated(wertan::CodeEditor* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes an editor a view of the document and follows which view has the keyboard.
    void attachView(CodeEditor* editor);

    Document* document_;
    CodeEditor* editor_ = nullptr;
    CodeEditor* second_ = nullptr;
    CodeEditor* current_ = nullptr;
    QSplitter* views_ = nullptr;
    KeywordBar* keywordBar_ = nullptr;
    DocumentKind keywordBarKind_ = DocumentKind::Other;
};

} // namespace wertan
