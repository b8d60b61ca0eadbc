#pragma once
// The project index in the program: one index of the folder the user works in (the open project's
// folder, else the document root, else the active document's folder), told of saves and, a moment
// after the typing stops, of the open documents' edits. It gives the PHP completion list the
// project's symbols and the editors go to definition (Ctrl+click or the command) with a way back.
#include "index/project_index.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <vector>

class QEvent;

namespace wertan {

class CodeEditor;
class CodeInsight;
class Document;
class DocumentPage;
class MainWindow;
struct CompletionOffer;

class IndexWiring : public QObject {
    Q_OBJECT
public:
    explicit IndexWiring(MainWindow& main);
    ~IndexWiring() override;

    index::ProjectIndex& index() { return index_; }
    // The folder indexed now; empty before there is any.
    QString root() const { return root_; }
    // How long the edits of a document wait for a pause in the typing before the index reads them.
    static constexpr int kEditPauseMs = 400;

    // Goes to the definition of what stands at a byte position of an editor's text; a definition in
    // another file opens it in a tab. False (with a note in the status bar) when none is known.
    bool goToDefinition(CodeEditor* editor, long position);
    // Back to where the last jump started; false when there is no jump to go back from.
    bool goBack();
    int jumpsBack() const { return int(history_.size()); }

    // What the completion list offers at an editor's caret.
    CompletionOffer completionAt(CodeEditor* editor) const;

    // Opens a file (or activates its tab) with the caret at a 1-based line and character column;
    // null, with a note in the status bar, when the file is not on the disk.
    DocumentPage* openAt(const QString& path, std::uint32_t line, std::uint32_t column);
    // The page an editor belongs to.
    DocumentPage* pageOfEditor(const CodeEditor* editor) const;
    // Tells the status bar's hint panel.
    void note(const QString& text);
    // Whether a document is larger than the index reads (index::isTooLargeToIndex); when it is and
    // `tell` is set, the status bar says why the index passes it by.
    bool tooLargeToIndex(const Document* document, bool tell = false) const;

    // The panels of references, outline and problems, symbol search and signature help.
    CodeInsight* insight() const { return insight_; }
    void setInsight(CodeInsight* insight) { insight_ = insight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Jump {
        QString path;                // a local document's file
        QPointer<Document> document; // else the document itself
        long position = 0;
    };
    QString chooseRoot() const;
    void refreshRoot();
    void observe(DocumentPage* page);
    void watchEditor(CodeEditor* editor);
    void documentEdited(Document* document);
    void sendEdits();
    void showProgress(int done, int total);
    void buildFinished();

    MainWindow& main_;
    CodeInsight* insight_ = nullptr;
    index::ProjectIndex index_;
    QString root_;
    QTimer editPause_;
    QList<QPointer<Document>> edited_;
    QSet<const Document*> observed_;
    // Documents whose text the index holds in place of their file's.
    QSet<const Document*> textsSent_;
    QSet<const Document*> toldTooLarge_;
    QTimer progressDelay_;
    QElapsedTimer buildTime_;
    bool progressShown_ = false;
    std::vector<Jump> history_;
};

} // namespace wertan
