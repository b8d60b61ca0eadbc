#pragma once
// One open document: a tab page holding the editor and, for PHP, SQL and HTML documents, the
// keyword bar at its foot.
#include "documents/document.h"
#include "text/document_text.h"

#include <QWidget>

class QScrollArea;
class QHBoxLayout;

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

    CodeEditor* editor() const { return editor_; }
    // Takes the editor and reports its changed flag and its text changes to the document.
    void setEditor(CodeEditor* editor);
    KeywordBar* keywordBar() const { return keywordBar_; }
    // Adds the (empty) keyword bar; the kind says which buttons the bar gets.
    KeywordBar* addKeywordBar(DocumentKind kind);
    DocumentKind keywordBarKind() const { return keywordBarKind_; }

    // Unsaved changes: the editor's changed flag, or a change the editor could not record.
    bool isChanged() const { return document_->isChanged(); }
    // After a save: the editor is at its saved text and nothing else is pending.
    void markSaved();

private:
    Document* document_;
    CodeEditor* editor_ = nullptr;
    KeywordBar* keywordBar_ = nullptr;
    DocumentKind keywordBarKind_ = DocumentKind::Other;
};

} // namespace wertan
