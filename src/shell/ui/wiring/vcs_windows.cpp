// Git's changed lines wired into the program: one set of marks per open document, drawn in every
// editor of its page, the branch in the status bar, the pop-up of a change with its take-back, the
// diff panel and the commands of the "Git" menu.
#include "shell/ui/wiring/vcs_windows.h"

#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_marks.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/docking.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/document_bytes.h"
#include "vcs/document_change_marks.h"
#include "vcs/ui/change_margin.h"
#include "vcs/ui/change_popup.h"
#include "vcs/ui/changes_panel.h"

#include <QLabel>
#include <QStatusBar>

namespace wertan {

using vcs::BaseStatus;
using vcs::ChangeMargin;

namespace {

// Decodes file bytes as the editor would show them (editorTextOf with the document's format),
// drops every trailing line break and turns CRLF and lone CR into LF. The pop-up and the panel
// therefore get one line per "\n", with no empty last line.
QString shownText(std::string_view fileBytes, const TextFormat& format) {
    QString text = QString::fromUtf8(editorTextOf(fileBytes, format));
    // Strips all trailing breaks, not just one. For example, "x\r\n\n" becomes "x".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // CRLF must be replaced before lone CR. Otherwise "a\r\nb" would become "a\n\nb", with a blank
    // line between a and b.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Parented to the main window, which owns this object. The label, panel and pop-up are built once
// here and reused for every document.
VcsWiring::VcsWiring(MainWindow& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("VcsWiring"));
    // Stays hidden until refreshBranch finds a branch for the active document.
    branch_ = new QLabel(main.statusBar());
    branch_->setObjectName(QStringLiteral("StatusBranch"));
    branch_->setToolTip(QStringLiteral("Gałąź repozytorium git, do którego należy aktywny dokument"));
    branch_->hide();
    main.statusBar()->addPermanentWidget(branch_);

    panel_ = new vcs::ChangesPanel(&main);
    panel_->hide();
    popup_ = new vcs::ChangePopup(&main);
    // popupEditor_ is a QPointer, so a revert requested after that editor was destroyed does
    // nothing.
    connect(popup_, &vcs::ChangePopup::revertRequested, this, [this] {
        if (popupEditor_) revertChangeAt(popupEditor_, popupLine_);
    });
    // Every diff reply goes through onDiff, where the ticket check drops answers to superseded
    // requests.
    connect(&service_, &vcs::ChangeMarksService::diffReady, this, &VcsWiring::onDiff);

    DocumentWorkspace& workspace = main.workspace();
    connect(&workspace, &DocumentWorkspace::pageCreated, this, &VcsWiring::observe);
    // Pages that existed before this object was built would never emit pageCreated, so they are
    // observed here.
    for (int i = 0; i < workspace.count(); ++i)
        observe(workspace.page(i));
    connect(&workspace.documents(), &DocumentManager::documentRemoved, this, [this](Document* document) {
        // take() removes the entry and hands back the marks for deletion. It returns null for a
        // document without marks, and deleting null does nothing.
        delete marks_.take(document);
        refreshBranch();
    });
    connect(&workspace.documents(), &DocumentManager::activeChanged, this, [this] { refreshBranch(); });

    CommandRegistry& commands = main.commands();
    commands.setHandler(cmd::GitShowChanges, [this] { showChanges(); });
    commands.setHandler(cmd::GitRevertChange, [this] {
        if (CodeEditor* editor = main_.workspace().activeEditor())
            revertChangeAt(editor, editor->caretLine() - 1);
    });
    commands.setHandler(cmd::GitNextChange, [this] {
        if (CodeEditor* editor = main_.workspace().activeEditor()) goToChange(editor, true);
    });
    commands.setHandler(cmd::GitPreviousChange, [this] {
        if (CodeEditor* editor = main_.workspace().activeEditor()) goToChange(editor, false);
    });
}

// The marks are created with new in observe and owned through marks_. They are freed either here
// or when their document is removed.
VcsWiring::~VcsWiring() {
    qDeleteAll(marks_);
}

vcs::DocumentChangeMarks* VcsWiring::marksOf(const Document* document) const {
    // value() yields nullptr for a document without an entry, which is what every caller checks
    // for.
    return marks_.value(document);
}

void VcsWiring::observe(DocumentPage* page) {
    if (!page) return;
    prepareEditor(page->firstEditor());
    prepareEditor(page->secondEditor());
    connect(page, &DocumentPage::editorActivated, this, [this, page](CodeEditor* editor) {
        prepareEditor(editor);
        if (Document* document = page->document()) paint(document);
    });
    Document* document = page->document();
    // A document shown in a second page reuses its first marks. So each document has exactly one
    // DocumentChangeMarks, however many pages show it.
    if (!document || marks_.contains(document)) return;
    // The text source encodes the document as its file would hold it: git compares bytes.
    auto* marks =
        new vcs::DocumentChangeMarks(document, &service_, [document] { return fileTextOf(*document); });
    marks_.insert(document, marks);
    // A change of marks repaints every editor of the page. It also updates the branch if this is
    // the active document, and re-diffs if the visible panel shows this document.
    connect(marks, &vcs::DocumentChangeMarks::marksChanged, this, [this, document] {
        paint(document);
        if (document == main_.workspace().documents().active()) refreshBranch();
        // The panel follows the document it shows.
        if (diffDocument_ == document && panel_->isVisible()) requestDiff(document);
    });
}

void VcsWiring::prepareEditor(CodeEditor* editor) {
    // The property marks an editor as done. Repeated calls from paint and editorActivated then
    // neither install the margin twice nor duplicate the marginClicked connection.
    if (!editor || editor->property("wertanChangeMargin").toBool()) return;
    editor->setProperty("wertanChangeMargin", true);
    ChangeMargin::install(editor);
    connect(editor, &QsciScintilla::marginClicked, this,
            [this, editor](int margin, int line, Qt::KeyboardModifiers) {
                // Clicks in other margins, such as line numbers, are ignored.
                if (margin == ChangeMargin::kMargin) showChangeAt(editor, line);
            });
}

void VcsWiring::paint(Document* document) {
    const vcs::DocumentChangeMarks* marks = marksOf(document);
    DocumentPage* page = main_.workspace().pageOf(document);
    // A document may have marks but no page yet, or a page without marks; both cases draw nothing.
    if (!marks || !page) return;
    // secondEditor may be null (an unsplit page), hence the null check.
    for (CodeEditor* editor : {page->firstEditor(), page->secondEditor()})
        if (editor) {
            prepareEditor(editor);
            ChangeMargin::show(editor, marks->marks());
        }
}

void VcsWiring::refreshBranch() {
    const vcs::DocumentChangeMarks* marks = marksOf(main_.workspace().documents().active());
    // The branch is shown only when the repository base was found. No active document, no marks,
    // or any other status leaves the text empty, which hides the label.
    const QString branch = marks && marks->marks().status == BaseStatus::Found ? marks->branch() : QString();
    branch_->setText(QStringLiteral("Gałąź: %1").arg(branch));
    branch_->setVisible(!branch.isEmpty());
}

DocumentPage* VcsWiring::pageOfEditor(const CodeEditor* editor) const {
    const DocumentWorkspace& workspace = main_.workspace();
    // A linear search over all pages. It returns null for an editor in no page, and callers treat
    // that as "no marks".
    for (int i = 0; i < workspace.count(); ++i)
        if (DocumentPage* page = workspace.page(i);
            page->firstEditor() == editor || page->secondEditor() == editor)
            return page;
    return nullptr;
}

void VcsWiring::note(const QString& text) {
    main_.setStatusPanel(StatusPanel::Hint, text);
}

bool VcsWiring::revertChangeAt(CodeEditor* editor, int line) {
    DocumentPage* page = pageOfEditor(editor);
    vcs::DocumentChangeMarks* marks = page ? marksOf(page->document()) : nullptr;
    if (!marks) return false;
    if (marks->marks().status != BaseStatus::Found) {
        note(vcs::describeStatus(marks->marks().status));
        return false;
    }
    // Stale marks could point at the wrong lines. So a refresh is started and the user must retry,
    // rather than reverting against old hunks.
    if (!marks->isCurrent()) {
        // The marks belong to an older text: they are brought up to date first.
        marks->refreshNow();
        note(QStringLiteral("Znaczniki zmian są właśnie odświeżane; spróbuj ponownie za chwilę."));
        return false;
    }
    const int index = vcs::hunkAtLine(marks->marks(), line);
    if (index < 0) {
        note(QStringLiteral("W tym wierszu nie ma zmiany względem repozytorium git."));
        return false;
    }
    const vcs::HunkRevert revert = vcs::revertOf(marks->marks().hunks[std::size_t(index)]);
    // The hunk's lines are the same lines in the editor's text as in the file's bytes (line ends
    // are kept as they are), so only they are replaced, as one undo step.
    const long start = editor_marks::lineStartByte(editor, revert.firstLine);
    const long end = editor_marks::lineStartByte(editor, revert.firstLine + revert.lineCount);
    editor->replaceBytes(start, end, editorTextOf(revert.text, page->document()->format()));
    // Collapses the selection to the start of the restored lines.
    editor->selectBytes(start, start);
    // Refreshing at once means the reverted hunk's mark disappears without waiting for the typing
    // pause.
    marks->refreshNow();
    note(QStringLiteral("Przywrócono wiersze z repozytorium git (Cofnij przywraca zmianę)."));
    return true;
}

bool VcsWiring::showChangeAt(CodeEditor* editor, int line) {
    DocumentPage* page = pageOfEditor(editor);
    const vcs::DocumentChangeMarks* marks = page ? marksOf(page->document()) : nullptr;
    const int index = marks ? vcs::hunkAtLine(marks->marks(), line) : -1;
    if (index < 0) return false;
    const vcs::ChangeHunk& hunk = marks->marks().hunks[std::size_t(index)];
    popupEditor_ = editor;
    // Remembered so the pop-up's revertRequested signal can act on the same editor and line.
    popupLine_ = line;
    popup_->showHunk(
        hunk, shownText(hunk.baseText, page->document()->format()),
        editor->viewport()->mapToGlobal(editor_marks::pointBelowLine(editor, line, ChangeMargin::kMargin)));
    return true;
}

bool VcsWiring::goToChange(CodeEditor* editor, bool forward) {
    DocumentPage* page = pageOfEditor(editor);
    const vcs::DocumentChangeMarks* marks = page ? marksOf(page->document()) : nullptr;
    if (!marks || marks->marks().hunks.empty()) {
        note(QStringLiteral("Dokument nie ma zmian względem repozytorium git."));
        return false;
    }
    const int caret = editor->caretLine() - 1;
    const auto& hunks = marks->marks().hunks;
    int target = -1;
    if (forward) {
        for (const vcs::ChangeHunk& hunk : hunks)
            if (vcs::markLine(hunk) > caret) {
                target = vcs::markLine(hunk);
                break;
            }
        // No later change was found, so the search wraps to the first hunk. The backward branch
        // wraps to the last hunk in the same way.
        if (target < 0) target = vcs::markLine(hunks.front());
    } else {
        for (auto it = hunks.rbegin(); it != hunks.rend(); ++it)
            if (vcs::markLine(*it) < caret) {
                target = vcs::markLine(*it);
                break;
            }
        if (target < 0) target = vcs::markLine(hunks.back());
    }
    editor->gotoByteCentred(editor_marks::lineStartByte(editor, target));
    return true;
}

void VcsWiring::showChanges() {
    Document* document = main_.workspace().documents().active();
    if (!document) return;
    // Docked at first; a panel the user floated stays floating.
    if (panel_->isWindow())
        floatWindow(main_, panel_);
    else
        dockWindow(main_, panel_);
    diffDocument_ = document;
    if (!document->origin().isLocal()) {
        // Bumping the ticket makes onDiff ignore a diff still pending for an earlier request.
        ++diffTicket_;
        panel_->showNote(document->caption(), vcs::describeStatus(BaseStatus::NoRepository));
        emit changesShown();
        return;
    }
    // A placeholder that onDiff replaces when the reply arrives.
    panel_->showNote(document->caption(), QStringLiteral("porównywanie z repozytorium git…"));
    requestDiff(document);
}

void VcsWiring::requestDiff(Document* document) {
    // Each request takes a fresh ticket, so only the newest reply is shown. The bytes are sent as
    // the file would hold them.
    service_.requestDiff(++diffTicket_, document->origin().path(), fileBytesOf(*document));
}

void VcsWiring::onDiff(quint64 ticket, const vcs::DiffText& diff) {
    // diffDocument_ is a QPointer, so replies arriving after the document was destroyed are
    // dropped as well.
    if (ticket != diffTicket_ || !diffDocument_) return;
    if (diff.status != BaseStatus::Found)
        panel_->showNote(diffDocument_->caption(), vcs::describeStatus(diff.status));
    else
        panel_->showDiff(diffDocument_->caption(), diff.path,
                         shownText({diff.patch.constData(), std::size_t(diff.patch.size())},
                                   TextFormat{diffDocument_->format().encoding, false, LineEnd::Lf}));
    emit changesShown();
}

VcsWiring* createVcsWindows(MainWindow& main) {
    // The caller gets a raw pointer, but the main window owns the object through QObject
    // parenting.
    return new VcsWiring(main);
}

} // namespace wertan
