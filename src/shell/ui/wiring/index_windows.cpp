// The project index wired into the program: which folder it reads, what it is told of the open
// documents, its progress in the status bar, the project's symbols in the PHP completion list, and
// go to definition with its history of jumps.
#include "shell/ui/wiring/index_windows.h"

#include "shell/ui/wiring/code_insight_windows.h"

#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/completion_list.h"
#include "editor/ui/editor_environment.h"
#include "index/index_queries.h"
#include "projects/ui/project_windows.h"
#include "settings/user_settings.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

namespace wertan {

namespace {
// Builds that finish within this time never put progress in the status bar.
constexpr int kProgressAfterMs = 1000;
// When a 101st jump is recorded, the oldest one is dropped.
constexpr std::size_t kHistoryLimit = 100;

// A local document's file, when the index reads files of its kind.
QString indexedPath(const Document* document) {
    // Remote documents and null documents have no file for the index.
    if (!document || !document->origin().isLocal()) return {};
    const QString path = document->origin().path();
    // Only files the index treats as PHP count.
    return !path.isEmpty() && index::isPhpFileName(path) ? path : QString();
}

QString folderIfPresent(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QFileInfo info(folder);
    // The absolute, cleaned form lets refreshRoot compare folders by their strings.
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

// The parameters and return type of a function's or method's signature: "($a, $b = 1): string".
std::string_view parametersOf(const index::CompletionEntry& entry) {
    // Symbols of other kinds have no parameter list to show.
    if (entry.kind != index::SymbolKind::Function && entry.kind != index::SymbolKind::Method) return {};
    const std::string_view signature = entry.signature;
    const std::size_t open = signature.find('(');
    // For example, "function zapisz($plik): bool" gives "($plik): bool"; a signature without '('
    // gives an empty view.
    return open == std::string_view::npos ? std::string_view() : signature.substr(open);
}

// "zapisz($plik, $dane): bool — funkcja", "Klasa — klasa".
CompletionItem completionItem(const index::CompletionEntry& entry) {
    CompletionItem item;
    item.name = QString::fromUtf8(entry.name);
    const std::string_view parameters = parametersOf(entry);
    // simplified() folds the whitespace of a signature that spans several lines into single
    // spaces.
    item.display = item.name + QString::fromUtf8(parameters).simplified() + QStringLiteral(" — ") +
                   QString::fromUtf8(index::kindName(entry.kind));
    // Without an insert text, the name itself is inserted.
    item.insert = QString::fromUtf8(entry.insertText.empty() ? entry.name : entry.insertText);
    // A call's caret goes between its parentheses when it takes arguments.
    if (item.insert.endsWith(QStringLiteral("()")) && !parameters.starts_with("()")) item.caretBack = 1;
    // For example, insert "zapisz()" with parameters "($plik)" gives caretBack 1, so the caret
    // lands between the parentheses, while parameters "()" leave the caret after them.
    return item;
}
} // namespace

IndexWiring::IndexWiring(MainWindow& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("IndexWiring"));
    // Each new edit restarts the single-shot timer, so sendEdits runs once, 400 ms after the last
    // keystroke.
    editPause_.setSingleShot(true);
    editPause_.setInterval(kEditPauseMs);
    connect(&editPause_, &QTimer::timeout, this, &IndexWiring::sendEdits);
    progressDelay_.setSingleShot(true);
    progressDelay_.setInterval(kProgressAfterMs);
    // If the build still runs after a second, the delay shows a message without counts;
    // showProgress also checks this.
    connect(&progressDelay_, &QTimer::timeout, this, [this] { showProgress(0, 0); });
    connect(&index_, &index::ProjectIndex::progress, this, &IndexWiring::showProgress);
    connect(&index_, &index::ProjectIndex::ready, this, &IndexWiring::buildFinished);
    connect(&index_, &index::ProjectIndex::cacheError, this,
            [this](const QString& message) { note(message); });

    DocumentWorkspace& workspace = main.workspace();
    DocumentManager& documents = workspace.documents();
    connect(&workspace, &DocumentWorkspace::pageCreated, this, &IndexWiring::observe);
    // pageCreated only reports pages made from now on, so the pages that already exist are
    // observed here.
    for (int i = 0; i < workspace.count(); ++i)
        observe(workspace.page(i));
    // A removed document is dropped from every set, so a later document at the same address starts
    // fresh; the index is told its file is closed, so the file's disk text applies again.
    connect(&documents, &DocumentManager::documentRemoved, this, [this](Document* document) {
        observed_.remove(document);
        textsSent_.remove(document);
        toldTooLarge_.remove(document);
        edited_.removeAll(QPointer<Document>(document));
        // For a removed document that is not a local PHP file, indexedPath returns empty and the
        // index is not told.
        if (const QString path = indexedPath(document); !path.isEmpty()) index_.documentClosed(path);
    });
    // The active document can decide the root when there is neither a project nor a document root.
    connect(&documents, &DocumentManager::activeChanged, this, [this] { refreshRoot(); });
    connect(&workspace, &DocumentWorkspace::documentWritten, this,
            [this](DocumentPage* page, const QString& path) {
                if (!index::isPhpFileName(path)) return;
                // The index rereads the saved file; documentEdited then sends the document's text
                // again, so the open text keeps standing for the file.
                index_.fileChanged(path);
                // The saved text is the document's: its symbols stand for the file until it is closed.
                if (page && page->document()) documentEdited(page->document());
            });
    // A change of the document-root setting can move the root.
    connect(&main.currentSettings(), &CurrentSettings::changed, this, [this] { refreshRoot(); });
    if (ProjectWindows* projects = main.parts().projects)
        connect(projects, &ProjectWindows::projectCommandDone, this, [this] { refreshRoot(); });

    main.editorEnvironment().phpCompletion().setSource(
        [this](CodeEditor* editor) { return completionAt(editor); });
    // The definition is looked up at the active editor's caret.
    main.commands().setHandler(cmd::EditGoToDefinition, [this] {
        CodeEditor* editor = main_.workspace().activeEditor();
        if (!editor) return;
        goToDefinition(editor, editor->caretByte());
    });
    main.commands().setHandler(cmd::EditGoBack, [this] {
        // The note appears only when no jump in the history can still be reached.
        if (!goBack()) note(QStringLiteral("Nie ma dokąd wrócić: nie przechodziłeś do żadnej definicji."));
    });
    refreshRoot();
}

IndexWiring::~IndexWiring() = default;

QString IndexWiring::chooseRoot() const {
    if (const ProjectWindows* projects = main_.parts().projects; projects && projects->project().isOpen())
        if (QString folder = folderIfPresent(projects->project().state().projectDir); !folder.isEmpty())
            return folder;
    // Each candidate counts only when it names an existing folder; otherwise the next one is
    // tried.
    if (QString folder = folderIfPresent(main_.settings().documentRoot); !folder.isEmpty()) return folder;
    const Document* active = main_.workspace().documents().active();
    if (active && active->origin().isLocal() && !active->origin().path().isEmpty())
        return folderIfPresent(QFileInfo(active->origin().path()).absolutePath());
    return {};
}

// A new folder is indexed from its start; without any folder the last index stays.
void IndexWiring::refreshRoot() {
    const QString root = chooseRoot();
    // Choosing the same folder again, for example on a switch between documents of one folder,
    // leaves the running index alone.
    if (root.isEmpty() || root == root_) return;
    root_ = root;
    progressShown_ = false;
    // The clock and the delay start before setRoot, so the one-second threshold in showProgress is
    // measured from the build's start.
    buildTime_.start();
    progressDelay_.start();
    // Documents not yet changed are left out of the resend that follows; their files are read from
    // the disk.
    index_.setRoot(root_);
    // Open documents' texts stand for their files in the new index too.
    for (int i = 0; i < main_.workspace().count(); ++i)
        if (Document* document = main_.workspace().page(i)->document(); document && document->isChanged())
            documentEdited(document);
}

void IndexWiring::observe(DocumentPage* page) {
    if (!page) return;
    watchEditor(page->firstEditor());
    watchEditor(page->secondEditor());
    // Qt::UniqueConnection stops a second observe of the same page from doubling the connection.
    connect(page, &DocumentPage::editorActivated, this, &IndexWiring::watchEditor, Qt::UniqueConnection);
    Document* document = page->document();
    // A document seen before already has its contentsChanged connection.
    if (!document || observed_.contains(document)) return;
    observed_.insert(document);
    connect(document, &Document::contentsChanged, this, [this, document] { documentEdited(document); });
}

void IndexWiring::watchEditor(CodeEditor* editor) {
    if (editor) editor->viewport()->installEventFilter(this);
}

// The typing path only notes the document; its text goes to the index when the typing pauses.
void IndexWiring::documentEdited(Document* document) {
    if (indexedPath(document).isEmpty()) return;
    // The QPointer entries let sendEdits skip a document deleted during the pause.
    if (!edited_.contains(QPointer<Document>(document))) edited_ << QPointer<Document>(document);
    editPause_.start();
}

bool IndexWiring::tooLargeToIndex(const Document* document, bool tell) const {
    if (!document || !index::isTooLargeToIndex(document->text().length())) return false;
    if (tell)
        main_.setStatusPanel(StatusPanel::Hint,
                             QStringLiteral("Plik „%1” ma ponad %2 MB: indeks kodu go pomija.")
                                 .arg(document->caption())
                                 .arg(index::kLargestIndexedBytes / 1'000'000));
    return true;
}

void IndexWiring::sendEdits() {
    // The list is taken and cleared first, so edits noted from here on wait for the next pause.
    const QList<QPointer<Document>> edited = std::exchange(edited_, {});
    for (const QPointer<Document>& document : edited) {
        // A document deleted during the pause has a null pointer and is skipped.
        if (!document) continue;
        const QString path = indexedPath(document);
        if (path.isEmpty()) continue;
        // A document too large to index stands for its file with no symbols, its text not copied;
        // the index hears of it and the status bar says so once, until it is small enough again.
        if (tooLargeToIndex(document)) {
            // The index and the status bar hear of a too-large document once; the later edits of a
            // document still too large do nothing.
            if (!toldTooLarge_.contains(document)) {
                toldTooLarge_.insert(document);
                tooLargeToIndex(document, true);
                // With the document in textsSent_, the check at the disk-read branch below fails,
                // so once the document is small enough again its text is sent.
                textsSent_.insert(document);
                index_.documentSymbolsChanged(path, index::FileSymbols());
            }
            continue;
        }
        // Dropping the mark lets a later growth past the limit be told again.
        toldTooLarge_.remove(document);
        // A document of the indexed folder opened and not edited holds its file's text, which the
        // index read from the disk: it is not scanned again (a scan needs several times the text's
        // size for a moment); only its check is asked for, which the index's update would bring.
        const bool indexedFromDisk =
            !root_.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(root_ + '/');
        // Appending '/' keeps root "/a/b" from matching "/a/bc/x.php".
        if (indexedFromDisk && !document->isChanged() && !textsSent_.contains(document)) {
            // Without a CodeInsight nothing is checked.
            if (insight_) insight_->checkDocument(document);
            continue;
        }
        textsSent_.insert(document);
        // Once sent, a document always sends its text on later edits, even when it is unchanged
        // again.
        index_.documentTextChanged(path, document->textCopy());
    }
}

void IndexWiring::showProgress(int done, int total) {
    // Progress from a finished build, and progress in the build's first second, are dropped.
    if (!index_.isBuilding() || buildTime_.elapsed() < kProgressAfterMs) return;
    progressShown_ = true;
    const QString folder = QDir::toNativeSeparators(root_);
    main_.setStatusPanel(
        StatusPanel::Hint,
        total > 0 ? QStringLiteral("Indeksowanie kodu w %1: %2 z %3 plików").arg(folder).arg(done).arg(total)
                  : QStringLiteral("Indeksowanie kodu w %1...").arg(folder));
}

void IndexWiring::buildFinished() {
    progressDelay_.stop();
    // A build that never showed progress leaves the status bar as it is.
    if (!progressShown_) return;
    progressShown_ = false;
    const index::BuildStats stats = index_.lastBuild();
    main_.setStatusPanel(StatusPanel::Hint, QStringLiteral("Zindeksowano kod w %1 (plików PHP: %2)")
                                                .arg(QDir::toNativeSeparators(root_))
                                                .arg(stats.files));
}

void IndexWiring::note(const QString& text) {
    main_.setStatusPanel(StatusPanel::Hint, text);
}

CompletionOffer IndexWiring::completionAt(CodeEditor* editor) const {
    CompletionOffer offer;
    const DocumentPage* page = pageOfEditor(editor);
    // A too-large document offers nothing, and offers it silently: tell is not set.
    if (!page || !page->document() || tooLargeToIndex(page->document())) return offer;
    const std::string_view text = page->document()->text().utf8();
    const long caret = editor->caretByte();
    // A caret outside the text's bytes gives an empty offer.
    if (caret < 0 || std::size_t(caret) > text.size()) return offer;
    // After "->" or "::" only members fit; the catalogue's functions do not.
    std::size_t start = std::size_t(caret);
    // Bytes of 0x80 and above are taken in, so a UTF-8 name is not split; '$' is taken in too. For
    // example, "$obj->na" with the caret at its end gives the word "na" and the text before it
    // "$obj->".
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_' ||
            text[start - 1] == '$' || static_cast<unsigned char>(text[start - 1]) >= 0x80))
        --start;
    offer.word = std::string(text.substr(start, std::size_t(caret) - start));
    const std::string_view before = text.substr(0, start);
    offer.itemsOnly = before.ends_with("->") || before.ends_with("::") || before.ends_with("?->");
    // The snapshot keeps the symbols fixed while the query reads them, even if the index is
    // rebuilding.
    const auto snapshot = index_.snapshot();
    for (const index::CompletionEntry& entry : index::completeAt(*snapshot, text, std::uint32_t(caret)))
        offer.items.push_back(completionItem(entry));
    return offer;
}

DocumentPage* IndexWiring::pageOfEditor(const CodeEditor* editor) const {
    const DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (DocumentPage* page = workspace.page(i);
            page->firstEditor() == editor || page->secondEditor() == editor)
            return page;
    return nullptr;
}

bool IndexWiring::goToDefinition(CodeEditor* editor, long position) {
    DocumentPage* page = pageOfEditor(editor);
    // A negative position, or an editor that is on no page, finds nothing.
    if (!page || !page->document() || position < 0) return false;
    Document* document = page->document();
    // Here the too-large case is told, unlike in completion.
    if (tooLargeToIndex(document, true)) return false;
    const std::string_view text = document->text().utf8();
    if (std::size_t(position) > text.size()) return false;
    // A document that is not local has an empty path; the definition query and the history get
    // that empty path.
    const QString path = document->origin().isLocal() ? document->origin().path() : QString();
    const auto snapshot = index_.snapshot();
    const std::optional<index::Location> found =
        index::definitionAt(*snapshot, path, text, std::uint32_t(position));
    if (!found) {
        note(index_.isBuilding() ? QStringLiteral("Indeks kodu jeszcze się buduje; spróbuj za chwilę.")
                                 : QStringLiteral("Nie znaleziono definicji tego, co stoi pod kursorem."));
        return false;
    }
    // The starting place is taken before openAt, because openAt moves the caret.
    Jump from{path, document, editor->caretByte()};
    // An empty found path means the definition is in this same document.
    if (!openAt(found->path.isEmpty() ? path : found->path, found->place.line, found->place.column))
        return false;
    // Only a jump that opened its target is recorded.
    history_.push_back(std::move(from));
    if (history_.size() > kHistoryLimit) history_.erase(history_.begin());
    // A note of an earlier jump that found nothing no longer speaks of the caret's place.
    note(QString());
    return true;
}

// Jumps that can no longer be reached are popped and passed over until one works.
bool IndexWiring::goBack() {
    while (!history_.empty()) {
        const Jump jump = history_.back();
        history_.pop_back();
        DocumentWorkspace& workspace = main_.workspace();
        // A jump is looked up by its living document first, then by the tab holding its file, then
        // by opening the file from the disk.
        DocumentPage* page = jump.document ? workspace.pageOf(jump.document) : nullptr;
        if (!page && !jump.path.isEmpty()) page = workspace.pageOfFile(jump.path);
        if (!page && !jump.path.isEmpty() && QFileInfo(jump.path).isFile())
            page = workspace.openDocument(jump.path, upperExtension(jump.path));
        if (!page || !page->editor()) continue; // a document closed since: the jump before it
        // The page's index is found by scanning, because only the page itself is known.
        for (int i = 0; i < workspace.count(); ++i)
            if (workspace.page(i) == page) workspace.activate(i);
        page->editor()->gotoByteCentred(jump.position);
        page->editor()->setFocus();
        return true;
    }
    return false;
}

DocumentPage* IndexWiring::openAt(const QString& path, std::uint32_t line, std::uint32_t column) {
    DocumentWorkspace& workspace = main_.workspace();
    // A file already open keeps its tab and its unsaved text.
    DocumentPage* page = workspace.pageOfFile(path);
    if (!page) {
        if (!QFileInfo(path).isFile()) {
            note(QStringLiteral("Nie można otworzyć pliku %1 z definicją: nie ma go na dysku.")
                     .arg(QDir::toNativeSeparators(path)));
            return nullptr;
        }
        main_.mainPageControl()->setCurrentIndex(0);
        page = workspace.openDocument(path, upperExtension(path));
    }
    // Opening can fail, or give a page with no editor.
    if (!page || !page->editor()) return nullptr;
    for (int i = 0; i < workspace.count(); ++i)
        if (workspace.page(i) == page) workspace.activate(i);
    CodeEditor* editor = page->editor();
    // The 1-based line and column are turned into a byte offset in the editor.
    editor->gotoByteCentred(editor->byteOfLineCharacter(long(line), long(column)));
    editor->setFocus();
    return page;
}

// Ctrl+click on a name goes to its definition; the click does nothing else.
bool IndexWiring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only Shift, Ctrl and Alt are compared, so other modifiers held down do not stop the jump.
    const auto mods = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mouse->button() != Qt::LeftButton || mods != Qt::ControlModifier)
        return QObject::eventFilter(watched, event);
    auto* viewport = qobject_cast<QWidget*>(watched);
    // The filter is installed on viewports, so the editor is the viewport's parent.
    auto* editor = viewport ? qobject_cast<CodeEditor*>(viewport->parentWidget()) : nullptr;
    if (!editor) return QObject::eventFilter(watched, event);
    const long position = editor->byteAtPoint(mouse->position().toPoint());
    // A press outside the text passes on, as an ordinary click.
    if (position < 0) return QObject::eventFilter(watched, event);
    goToDefinition(editor, position);
    // The press is consumed whether or not a definition is found, so a Ctrl+click never moves the
    // caret or starts a selection.
    return true;
}

IndexWiring* createIndexWindows(MainWindow& main) {
    auto* wiring = new IndexWiring(main);
    // The insight needs the finished wiring, so it is set after construction; until then insight_
    // stays null.
    wiring->setInsight(new CodeInsight(main, *wiring));
    return wiring;
}

} // namespace wertan
