// "Znajdź w plikach" wired into the program.
#include "shell/ui/wiring/find_in_files_windows.h"

#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "platform/prompts.h"
#include "search/ui/find_in_files_dialog.h"
#include "search/ui/find_results_panel.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"
#include "text/file_bytes.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wertan {

namespace {

// Paths are made absolute and cleaned so the same file compares equal wherever paths are matched.
QString cleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The open local documents' texts, searched instead of their files.
std::vector<search::OpenDocumentText> openTexts(DocumentWorkspace& workspace) {
    std::vector<search::OpenDocumentText> texts;
    for (int i = 0; i < workspace.count(); ++i) {
        const Document* document = workspace.page(i)->document();
        // Pages without a document, remote documents and documents with no path are left out;
        // those are searched from disk or not at all.
        if (!document || !document->origin().isLocal() || document->origin().path().isEmpty()) continue;
        const std::string_view text = document->text().utf8();
        // The text is copied because the search keeps it while the document may go on changing.
        texts.push_back({cleanPath(document->origin().path()), std::string(text), document->format()});
    }
    return texts;
}

// The dock of the results. Its title bar's own buttons (made by the dock in this order: float,
// close) get their accessible names and descriptions from Qt in English whenever the dock updates
// them; they are given Polish ones again after each such event.
class ResultsDock : public QDockWidget {
public:
    using QDockWidget::QDockWidget;

protected:
    bool event(QEvent* event) override {
        // The base class handles the event first, because it is what resets the buttons' texts.
        const bool handled = QDockWidget::event(event);
        const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < buttons.size() && i < 2; ++i) {
            const QString name = i == 0 ? QStringLiteral("Odłącz") : QStringLiteral("Zamknij");
            // Buttons that already have the Polish name are skipped, so events raised by the
            // setters below do not set them again.
            if (buttons[i]->accessibleName() == name) continue;
            buttons[i]->setAccessibleName(name);
            buttons[i]->setAccessibleDescription(
                i == 0 ? QStringLiteral("Odłącza panel od okna albo przyłącza go")
                       : QStringLiteral("Zamyka panel wyników"));
            buttons[i]->setToolTip(buttons[i]->accessibleDescription());
        }
        return handled;
    }
};

} // namespace

FindInFilesWiring::FindInFilesWiring(MainWindow& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("FindInFilesWiring"));
    Prompts& prompts = main.services().prompts;
    dialog_ = new search::FindInFilesDialog(
        [&prompts](const QString& start) {
            return prompts.chooseFolder(QStringLiteral("Katalog do przeszukania"), start);
        },
        &main);
    // The panel is created without a parent; setWidget below hands it to the dock.
    panel_ = new search::FindResultsPanel;
    dock_ = new ResultsDock(QStringLiteral("Wyniki wyszukiwania w plikach"), &main);
    dock_->setObjectName(QStringLiteral("FindInFilesResults"));
    dock_->setWidget(panel_);
    dock_->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    // Kept in the main window, where its results stay beside the editor: it is closed, not floated.
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);

    main.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    // The dock stays hidden until a search begins.
    dock_->hide();

    connect(dialog_, &search::FindInFilesDialog::findRequested, this, [this] { startSearch(false); });
    connect(dialog_, &search::FindInFilesDialog::replaceRequested, this, [this] { startSearch(true); });
    // Results stream from the search into the panel as files are found, and the panel's stop,
    // apply and open requests come back here.
    connect(&search_, &search::FindInFiles::fileFound, panel_, &search::FindResultsPanel::addFile);
    connect(&search_, &search::FindInFiles::progress, panel_, &search::FindResultsPanel::setProgress);
    connect(&search_, &search::FindInFiles::finished, panel_, &search::FindResultsPanel::finish);
    connect(panel_, &search::FindResultsPanel::stopRequested, &search_, &search::FindInFiles::stop);
    connect(panel_, &search::FindResultsPanel::applyRequested, this, &FindInFilesWiring::applyChanges);
    connect(panel_, &search::FindResultsPanel::openRequested, this, &FindInFilesWiring::openPlace);
    connect(&replace_, &search::ReplaceInFiles::finished, this, &FindInFilesWiring::filesReplaced);
    main.commands().setHandler(cmd::EditFindInFiles, [this] { showDialog(); });
}

QString FindInFilesWiring::workFolder() const {
    const IndexWiring* index = main_.parts().index;
    // Without an index part there is no work folder, and an empty string is returned.
    return index ? index->root() : QString();
}

void FindInFilesWiring::showDialog() {
    dialog_->setWorkFolder(workFolder());
    dialog_->setNote({});
    if (const CodeEditor* editor = main_.workspace().activeEditor()) {
        const QString selected = editor->selectedText();
        // Only a selection on a single line becomes the text to find.
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) &&
            !selected.contains(QLatin1Char('\r')))
            dialog_->setFindText(selected);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    dialog_->findField()->setFocus();
}

void FindInFilesWiring::startSearch(bool replacing) {
    // No new search can start while a previous replacement is still writing files.
    if (replace_.isRunning()) {
        dialog_->setNote(
            QStringLiteral("Trwa zapisywanie zmian poprzedniej zamiany; zaczekaj na jego koniec."));
        return;
    }
    search::SearchRequest request;
    request.match = dialog_->matchOptions();
    request.mask = dialog_->mask();
    request.folder = dialog_->folder();
    request.asciiEncoding = main_.workspace().newDocumentFormat().encoding;
    request.documents = openTexts(main_.workspace());
    QString error;
    // The folder and pattern are read out before the request is moved into start.
    const QString folder = request.folder;
    const QString pattern = QString::fromStdString(request.match.pattern);
    if (!search_.start(std::move(request), &error)) {
        dialog_->setNote(error);
        return;
    }
    dialog_->setNote({});
    panel_->begin(cleanPath(folder), pattern, replacing);
    dock_->show();
    dock_->raise();
}

// The checked changes: open documents through their text, each as one undo step, when the text is
// still the one searched; other files in the background, each only when its bytes are still the
// ones searched.
void FindInFilesWiring::applyChanges() {
    // Nothing is applied while a search or a file replacement is still running.
    if (replace_.isRunning() || search_.isRunning()) return;
    DocumentWorkspace& workspace = main_.workspace();
    std::vector<search::FileChange> files;
    // The counters hold the documents' share of the work; filesReplaced adds the written files to
    // them.
    documentsReplaced_ = 0;
    documentsChanged_ = 0;
    documentProblems_.clear();
    for (search::FileChange& change : panel_->checkedChanges()) {
        DocumentPage* page = workspace.pageOfFile(change.file.path);
        if (!page) {
            // A change found in a document's text whose page has since closed is dropped, because
            // the file on disk was never searched.
            if (change.file.fromDocument) {
                documentProblems_ << QStringLiteral(
                                         "Dokument %1 zamknięto od wyszukiwania; nic w nim nie zmieniono.")
                                         .arg(QDir::toNativeSeparators(change.file.path));
                continue;
            }
            // Files not open in the program are written in the background.
            files.push_back(std::move(change));
            continue;
        }
        const std::string_view text = page->document()->text().utf8();
        // A document that was searched as open text counts as unchanged only when its size and
        // content hash still match what was searched.
        bool same = change.file.fromDocument && text.size() == change.file.size &&
                    search::contentHash(text) == change.file.hash;
        if (!change.file.fromDocument) {
            // Opened since the search: its text must still be the file's text that was searched.
            std::string bytes;
            QString error;
            TextFormat format;
            // The file is read again and compared by size and hash, and its decoded text must
            // equal the editor's text, so the byte offsets of the matches hold for the document.
            same = readFileBytes(change.file.path, &bytes, &error) && bytes.size() == change.file.size &&
                   search::contentHash(bytes) == change.file.hash &&
                   search::decodeFileText(bytes, change.file.format.encoding, &format) == text;
        }
        if (!same) {
            documentProblems_ << QStringLiteral(
                                     "Dokument %1 zmienił się od wyszukiwania, więc go nie zmieniono. "
                                     "Wyszukaj jeszcze raz.")
                                     .arg(QDir::toNativeSeparators(change.file.path));
            continue;
        }
        CodeEditor* editor = page->editor();
        editor->beginUndoAction();
        // Matches are replaced from last to first so earlier offsets stay valid: with matches at
        // 10..13 and 40..43, a longer replacement at 10 would shift the one at 40.
        for (auto m = change.chosen.rbegin(); m != change.chosen.rend(); ++m)
            editor->replaceBytes(long(m->start), long(m->end), m->replacement);
        editor->endUndoAction();
        documentsReplaced_ += change.chosen.size();
        ++documentsChanged_;
    }
    // With no files to write, the documents' results are reported at once through the same path as
    // the background outcomes.
    if (files.empty()) {
        filesReplaced({});
        return;
    }
    // The apply button stays disabled until the background replacement reports through
    // filesReplaced.
    panel_->applyButton()->setEnabled(false);
    main_.setStatusPanel(StatusPanel::Hint, QStringLiteral("Zapisywanie zmian w plikach..."));
    replace_.start(std::move(files));
}

void FindInFilesWiring::filesReplaced(const std::vector<search::ReplaceOutcome>& outcomes) {
    // The totals start from what the documents' part did before the files' outcomes are added.
    std::size_t replaced = documentsReplaced_;
    int changed = documentsChanged_;
    QStringList problems = documentProblems_;
    IndexWiring* index = main_.parts().index;
    for (const search::ReplaceOutcome& outcome : outcomes) {
        if (outcome.kind == search::ReplaceOutcome::Kind::Written) {
            replaced += outcome.replaced;
            ++changed;
            // Each written file is reported to the project index so it is read again.
            if (index) index->index().fileChanged(outcome.path);
        } else {
            problems << outcome.message;
        }
    }
    panel_->showApplied(replaced, changed, problems);
    main_.setStatusPanel(StatusPanel::Hint, panel_->statusLabel()->text());
    emit changesApplied();
}

void FindInFilesWiring::openPlace(const QString& path, int line, int column, int length) {
    DocumentWorkspace& workspace = main_.workspace();
    DocumentPage* page = workspace.pageOfFile(path);
    // A file that is not open must still exist on disk; otherwise only a hint is shown.
    if (!page) {
        if (!QFileInfo(path).isFile()) {
            main_.setStatusPanel(StatusPanel::Hint,
                                 QStringLiteral("Nie ma już pliku %1.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        main_.mainPageControl()->setCurrentIndex(0);
        page = workspace.openDocument(path, upperExtension(path));
    }
    if (!page || !page->editor()) return;
    // The page is activated through its index in the workspace.
    for (int i = 0; i < workspace.count(); ++i)
        if (workspace.page(i) == page) workspace.activate(i);
    CodeEditor* editor = page->editor();
    // The length is added to a byte offset, so it counts bytes.
    const long start = editor->byteOfLineCharacter(line, column);
    editor->gotoByteCentred(start);
    editor->selectBytes(start, start + length);
    editor->setFocus();
}

FindInFilesWiring* createFindInFilesWindows(MainWindow& main) {
    return new FindInFilesWiring(main);
}

} // namespace wertan
