#pragma once
// The PHP coding standard in the program: "Sprawdź styl" runs PHP_CodeSniffer on the active
// document's text in the background and marks its findings in the editors (a wavy line, the
// message as the mouse rests on it and in the status bar while the caret is on the line) and in
// the "Styl kodu" panel; a variant checks the project's files; "Popraw styl" puts phpcbf's text in
// place of the document's as one undo step; "Sprawdzaj styl po zapisaniu" checks each saved PHP
// file. The standard is the project's own rule file (phpcs.xml and its kin), else PSR-12.
#include "codestyle/code_sniffer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace wertan {

class CodeEditor;
class Document;
class DocumentPage;
class MainWindow;

namespace codestyle {
class DocumentStyle;
class StylePanel;
} // namespace codestyle

class CodeStyleWiring : public QObject {
    Q_OBJECT
public:
    explicit CodeStyleWiring(MainWindow& main);
    ~CodeStyleWiring() override;

    codestyle::CodeSniffer& sniffer() { return sniffer_; }
    codestyle::DocumentStyle* styleOf(const Document* document) const;
    codestyle::StylePanel* panel() const { return panel_; }

    void checkActive();
    void checkProject();
    void fixActive();
    bool checkAfterSave() const { return checkAfterSave_; }
    void setCheckAfterSave(bool on);

    // The standard a document is checked with: the rule file of its project folder, or of the
    // nearest folder above the document that has one, else PSR-12.
    QString standardFor(const Document* document) const;
    // The messages of the findings on a 0-based line of a document's latest check.
    QStringList messagesAt(const Document* document, int line) const;

signals:
    // A check's findings (or its failure) were shown; a correction was put in place or refused.
    void checkShown();
    void fixDone(bool changed);

private:
    void observe(DocumentPage* page);
    void prepareEditor(CodeEditor* editor, Document* document);
    void onFindings(Document* document);
    void onFixReady(Document* document, const QByteArray& bytes, bool changed);
    void reportFailure(const QString& error, bool asked);
    void showPanel();
    QString projectFolder() const;
    void note(const QString& text);

    MainWindow& main_;
    codestyle::CodeSniffer sniffer_;
    QHash<const Document*, codestyle::DocumentStyle*> styles_;
    // Documents whose check the user asked for (failures are told in a box, not only noted).
    QSet<const Document*> asked_;
    // Documents whose findings are marked (a correction checks them again).
    QSet<const Document*> shown_;
    codestyle::StylePanel* panel_ = nullptr;
    QPointer<Document> panelDocument_;
    int projectCheck_ = 0;
    QString projectFolder_;
    QString projectStandard_;
    bool checkAfterSave_ = false;
    bool missingNoted_ = false;
};

CodeStyleWiring* createCodeStyleWindows(MainWindow& main);

} // namespace wertan
