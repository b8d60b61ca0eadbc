#pragma once
// Git's changed lines in the program: the marks of every open document in its editors' margins,
// refreshed a moment after the typing pauses and when the repository changes outside; the branch
// of the active document in the status bar; a click on a mark shows the old lines with a way to
// take the change back; "Pokaż zmiany" shows the active document's diff against HEAD in a panel.
// Nothing here writes to a repository.
#include "vcs/change_marks.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QLabel;

namespace wertan {

class CodeEditor;
class Document;
class DocumentPage;
class MainWindow;

namespace vcs {
class ChangePopup;
class ChangesPanel;
class DocumentChangeMarks;
} // namespace vcs

class VcsWiring : public QObject {
    Q_OBJECT
public:
    explicit VcsWiring(MainWindow& main);
    ~VcsWiring() override;

    vcs::ChangeMarksService& service() { return service_; }
    // The marks kept for an open document; null for one not open.
    vcs::DocumentChangeMarks* marksOf(const Document* document) const;
    // The branch of the active document in the status bar (hidden outside a repository).
    QLabel* branchLabel() const { return branch_; }
    vcs::ChangesPanel* changesPanel() const { return panel_; }
    vcs::ChangePopup* changePopup() const { return popup_; }

    // Takes back the change at a 0-based line of an editor as one undo step. False, with a note in
    // the status bar, when there is no change there or the marks are being refreshed.
    bool revertChangeAt(CodeEditor* editor, int line);
    // Opens the pop-up of the change at a 0-based line; false when the line is unchanged.
    bool showChangeAt(CodeEditor* editor, int line);
    // Moves the caret to the next (or previous) change, round the end of the text.
    bool goToChange(CodeEditor* editor, bool forward);
    // "Pokaż zmiany" for the active document.
    void showChanges();

signals:
    // The diff of the panel's document arrived (for tests and the screenshot).
    void changesShown();

private:
    void observe(DocumentPage* page);
    void prepareEditor(CodeEditor* editor);
    void paint(Document* document);
    void refreshBranch();
    void requestDiff(Document* document);
    void onDiff(quint64 ticket, const vcs::DiffText& diff);
    DocumentPage* pageOfEditor(const CodeEditor* editor) const;
    void note(const QString& text);

    MainWindow& main_;
    vcs::ChangeMarksService service_;
    QHash<const Document*, vcs::DocumentChangeMarks*> marks_;
    QLabel* branch_ = nullptr;
    vcs::ChangesPanel* panel_ = nullptr;
    vcs::ChangePopup* popup_ = nullptr;
    QPointer<CodeEditor> popupEditor_;
    int popupLine_ = -1;
    quint64 diffTicket_ = 0;
    QPointer<Document> diffDocument_;
};

// Made by createProgramWindows().
VcsWiring* createVcsWindows(MainWindow& main);

} // namespace wertan
