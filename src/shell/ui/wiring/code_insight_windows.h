#pragma once
// What the project index shows beside the editor: the uses of the symbol under the caret
// ("Odwołania"), the active document's outline following the caret ("Struktura"), a symbol found
// by part of its name ("Znajdź symbol"), the problems of the open PHP documents marked in the text
// and listed ("Problemy"), and the signature of the project's function being called while its
// arguments are typed. Nothing here runs on the typing path: problems are checked in the
// background after the index has taken a pause's edits, references are gathered and signatures
// found off the UI thread.
#include "index/document_checker.h"
#include "index/index_queries.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

namespace wertan {

class CodeEditor;
struct CodePlaceRow;
class Document;
class DocumentPage;
class IndexWiring;
class MainWindow;
class OutlinePanel;
class ProblemsPanel;
class ReferencesPanel;
class SymbolSearchDialog;

class CodeInsight : public QObject {
    Q_OBJECT
public:
    CodeInsight(MainWindow& main, IndexWiring& wiring);
    ~CodeInsight() override;

    ReferencesPanel& references() { return *references_; }
    OutlinePanel& outlinePanel() { return *outline_; }
    ProblemsPanel& problems() { return *problems_; }
    SymbolSearchDialog& symbolSearch() { return *search_; }
    index::DocumentChecker& checker() { return checker_; }

    // Whether the open documents are checked at all (on by default; the benchmark turns it off).
    void setChecking(bool on);
    bool isChecking() const { return checking_; }
    // Whether documents outside the indexed folder are checked too (the menu's option).
    void setCheckingOutsideProject(bool on);
    // Checks a document's present text in the background (when it is in the project, or the user
    // wants documents outside it checked).
    void checkDocument(Document* document);
    // Whether every check asked for has reported.
    bool checksDone() const;
    // The problems found in a document's file, as the last check left them.
    std::vector<index::Diagnostic> problemsOf(const QString& path) const;

    // The commands.
    void showReferences();
    void findSymbol();
    void toggleOutline();
    void toggleProblems();

signals:
    // The references of a symbol were listed in the panel.
    void referencesShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observe(DocumentPage* page);
    void documentRemoved(Document* document);
    void goToOutlineItem(int line, int column);
    QString shownPath(const QString& path) const;
    std::vector<CodePlaceRow> symbolRows(const QString& typed) const;
    void listReferences(const QString& name, const std::vector<std::pair<index::Location, QString>>& found);
    void watchEditor(CodeEditor* editor);
    void activeChanged();
    void indexUpdated(const QString& path);
    void checkAll();
    void checked(const QString& path, quint64 ticket, const std::vector<index::Diagnostic>& found);
    void applyMarks(Document* document);
    void listProblems();
    void refreshOutline();
    void followCaret();
    void caretMoved(CodeEditor* editor);
    void updateSignature(CodeEditor* editor);
    void laterSignature(CodeEditor* editor);
    void showSignature(CodeEditor* editor, long caret, const std::optional<index::SignatureHelp>& help);
    Document* documentOf(const QString& path, const Document* except = nullptr) const;
    bool shouldCheck(const Document* document) const;
    void openPlace(const QString& path, int line, int column);

    MainWindow& main_;
    IndexWiring& wiring_;
    ReferencesPanel* references_;
    OutlinePanel* outline_;
    ProblemsPanel* problems_;
    SymbolSearchDialog* search_;
    index::DocumentChecker checker_;
    bool checking_ = true;
    bool outsideProject_ = true;
    // Edits of each observed document, counted: a check's findings apply only to the text it read.
    QHash<const Document*, quint64> edits_;
    QSet<const Document*> observed_;
    QSet<const CodeEditor*> watched_;
    QString lastProblemNote_;
    QHash<QString, std::vector<index::Diagnostic>> found_;
    QHash<QString, quint64> pending_;
    // The outline shown: the symbols it was made from and its items.
    QPointer<Document> outlineDocument_;
    std::string outlineText_; // as the outline was made: the caret is found in it
    std::shared_ptr<const index::FileSymbols> outlineSymbols_;
    std::vector<index::OutlineItem> outlineItems_;
    int referenceRun_ = 0;
    QTimer signatureDelay_;
    QPointer<CodeEditor> signatureEditor_;
    // Signatures are found from a copy of the text on a thread of their own; only the answer to the
    // latest request is computed and shown, and only while the text and the caret are as asked.
    std::atomic<quint64> signatureTicket_{0};
    QThreadPool signatures_; // last: its work ends before the members it reads go
};

} // namespace wertan
