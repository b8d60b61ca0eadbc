// The project index beside the editor: the references, outline and problems panels, the symbol
// search box and signature help, with their commands.
#include "shell/ui/wiring/code_insight_windows.h"

#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "index/project_index.h"
#include "index/source_text.h"
#include "index/symbol_scanner.h"
#include "index/ui/code_panels.h"
#include "platform/program_paths.h"
#include "platform/settings_store.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/shell_services.h"
#include "shell/ui/wiring/index_windows.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <map>

namespace wertan {

namespace {
// Connects the project index to the editors through one CodeInsight object, which the main window
// owns. It creates hidden references, outline and problems panels and a symbol search box, and
// hands each command to them. Every observed document keeps an edit count in edits_. A background
// check is sent with that count as its ticket, and the result is accepted only if the count has
// not changed; accepted problems go into found_ by path, become editor marks and fill the problems
// list. Signature help and reference searches run off the main thread with their own increasing
// tickets, and they deliver back through queued calls that drop stale answers.
const QString kIndexKey = QStringLiteral("\\Software\\Wertan PHP\\CodeIndex");
const QString kOutsideProject = QStringLiteral("ProblemsOutsideProject");
// The most rows workspaceSymbols may return for one typed query.
constexpr std::size_t kSymbolsShown = 100;
// Interval of the single-shot signature timer; each key within it restarts the wait, so a burst of
// keys sends one request.
constexpr int kSignatureDelayMs = 150;
// A trimmed reference line longer than this is cut to this many characters followed by an
// ellipsis.
constexpr int kLineTextLimit = 200;

// The size is passed explicitly, so a view that is not NUL-terminated converts correctly.
QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A local PHP document's file; empty for others.
QString phpPath(const Document* document) {
    // Untitled and remote documents, and local files without a PHP name, give an empty path, which
    // callers read as "not checked, not outlined".
    if (!document || !document->origin().isLocal()) return {};
    const QString path = document->origin().path();
    return !path.isEmpty() && index::isPhpFileName(path) ? path : QString();
}

// The line of a text that holds a byte offset, without its line end and leading blanks.
QString lineAround(std::string_view text, std::uint32_t offset) {
    // An offset equal to the size is allowed: it is a caret at the very end of the text.
    if (offset > text.size()) return {};
    // The search starts one byte before the offset, so an offset at a line's first byte finds the
    // previous line end. In "ab\ncd" offset 3 finds the '\n' at 2, so start is 3 and the line is
    // "cd".
    std::size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    start = start == std::string_view::npos || (offset == 0 && text[0] != '\n') ? 0 : start + 1;
    // Offset 0 always starts at the beginning, whatever the first byte is.
    if (offset == 0) start = 0;
    // If the offset lies on a '\n', this finds that byte, and the result is the line that ends
    // there.
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    QString line = utf8(text.substr(start, end - start)).trimmed();
    if (line.size() > kLineTextLimit) line = line.left(kLineTextLimit) + QStringLiteral("…");
    return line;
}

// "zapisz($plik, $dane) — funkcja", "Koszyk — klasa": a symbol as the lists show it.
QString symbolText(const index::Definition& d, bool qualified) {
    QString text = utf8(qualified ? d.qualifiedName : d.name);
    // Only functions and methods get a parameter list; classes and constants show just their name
    // and kind.
    if (d.kind == index::SymbolKind::Function || d.kind == index::SymbolKind::Method) {
        const std::size_t open = d.signature.find('(');
        if (open != std::string::npos) {
            // The list runs from the first '(' to the last ')', so brackets inside default values
            // stay and anything after the list is dropped. simplified() then folds line breaks, so
            // "($plik,\n  $dane)" becomes "($plik, $dane)".
            std::string_view parameters = std::string_view(d.signature).substr(open);
            const std::size_t close = parameters.rfind(')');
            if (close != std::string_view::npos) parameters = parameters.substr(0, close + 1);
            text += utf8(parameters).simplified();
        }
    }
    return text + QStringLiteral(" — ") + utf8(index::kindName(d.kind));
}
} // namespace

CodeInsight::CodeInsight(MainWindow& main, IndexWiring& wiring)
    : QObject(&main), main_(main), wiring_(wiring),
      references_(new ReferencesPanel(main.dockingArea(), &main)),
      outline_(new OutlinePanel(main.dockingArea(), &main)),
      problems_(new ProblemsPanel(main.dockingArea(), &main)),
      search_(new SymbolSearchDialog([this](const QString& typed) { return symbolRows(typed); }, &main)) {
    // All four stay hidden until their commands toggle them.
    references_->hide();
    outline_->hide();
    problems_->hide();
    search_->hide();
    // References and problems both report a path, line and column; the outline instead reports
    // line and column within outlineDocument_.
    for (PlaceListPanel* panel :
         {static_cast<PlaceListPanel*>(references_), static_cast<PlaceListPanel*>(problems_)})
        connect(panel, &PlaceListPanel::openRequested, this, &CodeInsight::openPlace);
    connect(search_, &SymbolSearchDialog::openRequested, this, &CodeInsight::openPlace);
    connect(outline_, &OutlinePanel::itemChosen, this, &CodeInsight::goToOutlineItem);
    signatureDelay_.setSingleShot(true);
    signatureDelay_.setInterval(kSignatureDelayMs);
    connect(&signatureDelay_, &QTimer::timeout, this, [this] {
        // A pending delayed request does nothing once the tip has been closed, so typing alone
        // never brings a tip up.
        if (signatureEditor_ && signatureEditor_->callTipShown()) updateSignature(signatureEditor_);
    });
    // The docking area makes room for a panel shown in it and gives it back when it is hidden.
    for (QWidget* panel : {static_cast<QWidget*>(references_), static_cast<QWidget*>(outline_),
                           static_cast<QWidget*>(problems_)})
        panel->installEventFilter(this);

    // The checker keeps its cache beside the index's.
    checker_.setCacheDirectory(wiring.index().cacheDirectory());
    const ProgramPaths& paths = main.services().paths;
    // Argument counts for calls are loaded from both function data files.
    checker_.loadArgumentCounts({paths.file(QStringLiteral("data\\functions.dat")),
                                 paths.file(QStringLiteral("data\\functions2.dat"))});
    connect(&checker_, &index::DocumentChecker::checked, this, &CodeInsight::checked);
    connect(&wiring.index(), &index::ProjectIndex::updated, this, &CodeInsight::indexUpdated);
    // The first finished build releases the checks that checkDocument held back while building.
    connect(&wiring.index(), &index::ProjectIndex::ready, this, [this] {
        checkAll();
        refreshOutline();
    });

    DocumentWorkspace& workspace = main.workspace();
    connect(&workspace, &DocumentWorkspace::pageCreated, this, &CodeInsight::observe);
    // Pages opened before this object existed are observed here; later ones arrive through
    // pageCreated.
    for (int i = 0; i < workspace.count(); ++i)
        observe(workspace.page(i));
    DocumentManager& documents = workspace.documents();
    connect(&documents, &DocumentManager::documentRemoved, this, &CodeInsight::documentRemoved);
    connect(&documents, &DocumentManager::activeChanged, this, &CodeInsight::activeChanged);

    CommandRegistry& commands = main.commands();
    commands.setHandler(cmd::EditReferences, [this] { showReferences(); });
    commands.setHandler(cmd::EditFindSymbol, [this] { findSymbol(); });
    commands.setHandler(cmd::ViewOutline, [this] { toggleOutline(); });
    commands.setHandler(cmd::ViewProblems, [this] { toggleProblems(); });
    commands.setHandler(cmd::ViewProblemsOutsideProject, [this] {
        setCheckingOutsideProject(main_.action(cmd::ViewProblemsOutsideProject)->isChecked());
    });
    outsideProject_ = main.services().settingsStore.readInt(kIndexKey, kOutsideProject).value_or(1) != 0;
    main.action(cmd::ViewProblemsOutsideProject)->setChecked(outsideProject_);
}

// Queued signature tasks are dropped and running ones awaited, because they capture this.
CodeInsight::~CodeInsight() {
    signatures_.clear();
    signatures_.waitForDone();
}

bool CodeInsight::eventFilter(QObject* watched, QEvent* event) {
    // The fit is queued so that it runs after the show or hide has taken effect.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        QMetaObject::invokeMethod(&main_, &MainWindow::fitDockingArea, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CodeInsight::setChecking(bool on) {
    checking_ = on;
    // With checking off, checkAll goes through checkDocument's "not checked" branch, clearing
    // every document's marks and list rows.
    checkAll();
}

void CodeInsight::setCheckingOutsideProject(bool on) {
    outsideProject_ = on;
    // Keeps the menu check in step when the switch is set from code rather than from the menu.
    main_.action(cmd::ViewProblemsOutsideProject)->setChecked(on);
    main_.services().settingsStore.writeInt(kIndexKey, kOutsideProject, on ? 1 : 0);
    checkAll();
}

bool CodeInsight::checksDone() const {
    // Done means no path awaits an answer and the checker has nothing running.
    return pending_.isEmpty() && checker_.isIdle();
}

std::vector<index::Diagnostic> CodeInsight::problemsOf(const QString& path) const {
    // A path without findings gives an empty vector.
    return found_.value(path);
}

// Editors are watched on every call, but each document is observed once; its contentsChanged
// raises the edit count that serves as its check ticket.
void CodeInsight::observe(DocumentPage* page) {
    if (!page) return;
    watchEditor(page->firstEditor());
    watchEditor(page->secondEditor());
    // UniqueConnection keeps a page that is observed twice from activating each editor twice.
    connect(page, &DocumentPage::editorActivated, this, &CodeInsight::watchEditor, Qt::UniqueConnection);
    Document* document = page->document();
    if (!document || observed_.contains(document)) return;
    observed_.insert(document);
    connect(document, &Document::contentsChanged, this, [this, document] { ++edits_[document]; });
    checkDocument(document);
}

void CodeInsight::watchEditor(CodeEditor* editor) {
    // watched_ prevents duplicate connections; an entry is removed on destruction, so a new editor
    // that reuses the address is watched again.
    if (!editor || watched_.contains(editor)) return;
    watched_.insert(editor);
    connect(editor, &QObject::destroyed, this, [this, editor] { watched_.remove(editor); });
    connect(editor, &CodeEditor::caretMoved, this, [this, editor] { caretMoved(editor); });
    // A call's opening bracket or a comma between its arguments brings the signature up.
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, [this, editor](int ch) {
        // These three characters ask at once; any other character only delays an update, and only
        // while a tip is shown.
        if (ch == '(' || ch == ',' || ch == ')')
            updateSignature(editor);
        else if (editor->callTipShown())
            laterSignature(editor);
    });
}

void CodeInsight::documentRemoved(Document* document) {
    const QString path = phpPath(document);
    observed_.remove(document);
    edits_.remove(document);
    // The file's findings are kept while another open document still shows the same path, for
    // example the same file in two pages.
    if (!path.isEmpty() && !documentOf(path, document)) {
        checker_.forget(path);
        pending_.remove(path);
        found_.remove(path);
        listProblems();
    }
    // The outline is rebuilt if it showed the removed document or showed nothing.
    if (outlineDocument_ == document || !outlineDocument_) refreshOutline();
}

void CodeInsight::activeChanged() {
    refreshOutline();
}

void CodeInsight::indexUpdated(const QString& path) {
    // A definition changed in one file may settle or raise problems in every other.
    checkAll();
    // The outline follows the active document, so only a change to that document's file rebuilds
    // it.
    const Document* active = main_.workspace().documents().active();
    if (active && phpPath(active) == path) refreshOutline();
}

// Returns the first open document with this path, skipping except; null when none is found.
Document* CodeInsight::documentOf(const QString& path, const Document* except) const {
    const DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (Document* document = workspace.page(i)->document();
            document && document != except && phpPath(document) == path)
            return document;
    return nullptr;
}

bool CodeInsight::shouldCheck(const Document* document) const {
    const QString path = phpPath(document);
    if (!checking_ || path.isEmpty() || wiring_.tooLargeToIndex(document)) return false;
    if (outsideProject_) return true;
    const QString root = wiring_.root();
    // The trailing '/' keeps root "C:/www/app" from matching "C:/www/app2/x.php". With no root,
    // only checking outside the project lets anything through.
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

void CodeInsight::checkDocument(Document* document) {
    const QString path = phpPath(document);
    if (path.isEmpty()) return;
    if (!shouldCheck(document)) {
        checker_.forget(path);
        pending_.remove(path);
        // remove() returns how many entries it dropped, so marks and list are redrawn only when
        // findings existed.
        if (found_.remove(path) > 0) {
            applyMarks(document);
            listProblems();
        }
        return;
    }
    // Before the first build ends every project name would look unknown.
    if (wiring_.index().isBuilding() || wiring_.root().isEmpty()) return;
    // The ticket is the document's edit count at the time of the request; it is 0 before the first
    // edit.
    const quint64 ticket = edits_.value(document);
    pending_[path] = ticket;
    checker_.check(path, document->textCopy(), wiring_.index().snapshot(), ticket);
}

void CodeInsight::checkAll() {
    const DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (Document* document = workspace.page(i)->document()) checkDocument(document);
}

void CodeInsight::checked(const QString& path, quint64 ticket, const std::vector<index::Diagnostic>& found) {
    // The default ticket + 1 never equals ticket, so a missing entry is left alone, and so is a
    // newer pending request. With 5 pending, a late answer for 4 keeps 5.
    if (pending_.value(path, ticket + 1) == ticket) pending_.remove(path);
    Document* document = documentOf(path);
    // Findings of a text edited since are dropped: the next pause in the typing checks it again.
    if (!document || edits_.value(document) != ticket || !shouldCheck(document)) return;
    found_[path] = found;
    applyMarks(document);
    listProblems();
}

void CodeInsight::applyMarks(Document* document) {
    DocumentPage* page = main_.workspace().pageOf(document);
    if (!page) return;
    std::vector<CodeEditor::ProblemMark> marks;
    for (const index::Diagnostic& d : found_.value(phpPath(document)))
        marks.push_back({long(d.place.offset), long(std::max<std::uint32_t>(d.length, 1)), d.message});
    for (CodeEditor* editor : {page->firstEditor(), page->secondEditor()})
        if (editor) editor->setProblemMarks(marks);
}

// A path under the root is shown relative to it in native form: root "C:/www" and
// "C:/www/lib/a.php" give "lib\a.php"; other paths are shown in full.
QString CodeInsight::shownPath(const QString& path) const {
    const QString root = wiring_.root();
    if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
        return QDir::toNativeSeparators(path.mid(root.size() + 1));
    return QDir::toNativeSeparators(path);
}

void CodeInsight::listProblems() {
    std::vector<CodePlaceRow> rows;
    // Rows are ordered by path; within a file they keep the checker's order.
    QStringList paths = found_.keys();
    paths.sort();
    for (const QString& path : paths)
        for (const index::Diagnostic& d : found_.value(path))
            rows.push_back({path, shownPath(path), int(d.place.line), int(d.place.column), d.message, 0});
    problems_->showProblems(rows);
}

void CodeInsight::toggleProblems() {
    // The list is rebuilt first, so a panel being shown is never stale.
    listProblems();
    problems_->toggleShown();
}

void CodeInsight::toggleOutline() {
    // The toggle comes first because refreshOutline does nothing while the panel is hidden.
    outline_->toggleShown();
    refreshOutline();
}

// The outline is made from the active document's text when it is shown, after a pause in the
// typing (the index's update) and when another document becomes active; never on a keystroke.
void CodeInsight::refreshOutline() {
    if (!outline_->isVisible()) return;
    Document* document = main_.workspace().documents().active();
    outlineDocument_ = document;
    outlineItems_.clear();
    outlineSymbols_.reset();
    if (!document) {
        outline_->showOutline(QString(), {});
        return;
    }
    // A document too large to index shows its caption over an empty outline, without being
    // scanned.
    if (wiring_.tooLargeToIndex(document, true)) {
        outlineText_.clear();
        outline_->showOutline(document->caption(), {});
        return;
    }
    // The text is kept for followCaret's byte lookups, and the symbols stay alive in a shared
    // pointer because each outline item reaches its definition through a pointer.
    outlineText_ = std::string(document->text().utf8());
    outlineSymbols_ = std::make_shared<const index::FileSymbols>(index::scanText(outlineText_));
    outlineItems_ = index::outline(*outlineSymbols_);
    std::vector<CodePlaceRow> rows;
    for (const index::OutlineItem& item : outlineItems_) {
        const index::Definition& d = *item.definition;
        rows.push_back({phpPath(document), QString(), int(d.place.line), int(d.place.column),
                        symbolText(d, false), item.depth});
    }
    outline_->showOutline(document->caption(), rows);
    followCaret();
}

void CodeInsight::followCaret() {
    // The caret is followed only while the outline's document is on the active page.
    if (!outline_->isVisible() || !outlineDocument_) return;
    DocumentPage* page = main_.workspace().pageOf(outlineDocument_);
    if (!page || page != main_.workspace().activePage() || !page->editor()) return;
    const std::string_view text = outlineText_;
    // Caret bytes are looked up against the text from the last rebuild, which can lag the editor
    // until the next refresh.
    outline_->selectItem(
        index::outlineItemAt(outlineItems_, text, std::uint32_t(page->editor()->caretByte())));
}

void CodeInsight::goToOutlineItem(int line, int column) {
    // Jumps only while the outline's document is still open and has an editor.
    DocumentPage* page = outlineDocument_ ? main_.workspace().pageOf(outlineDocument_) : nullptr;
    if (!page || !page->editor()) return;
    DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (workspace.page(i) == page) workspace.activate(i);
    CodeEditor* editor = page->editor();
    // Line and column from the row are turned into a byte offset, and the view is centred on it.
    editor->gotoByteCentred(editor->byteOfLineCharacter(line, column));
    editor->setFocus();
}

void CodeInsight::caretMoved(CodeEditor* editor) {
    // Any caret move delays a tip refresh, even in an inactive editor; the outline and status note
    // follow only the active one.
    if (editor->callTipShown()) laterSignature(editor);
    if (editor != main_.workspace().activeEditor()) return;
    followCaret();
    // The problem under the caret is told in the status bar.
    const long caret = editor->caretByte();
    QString message = editor->problemAt(caret);
    // A caret just past a mark still reports it: with marked bytes 10..14 and the caret at 15,
    // byte 14 is asked.
    if (message.isEmpty() && caret > 0) message = editor->problemAt(caret - 1);
    // One message is noted once while the caret stays on it; leaving clears lastProblemNote_, so
    // coming back notes it again.
    if (!message.isEmpty() && message != lastProblemNote_) wiring_.note(message);
    lastProblemNote_ = message;
}

// Other keys and caret moves while a tip is shown update it once the typing pauses a moment, so a
// burst of keys asks once.
void CodeInsight::laterSignature(CodeEditor* editor) {
    signatureEditor_ = editor;
    signatureDelay_.start();
}

void CodeInsight::updateSignature(CodeEditor* editor) {
    // A direct request replaces any delayed one.
    signatureDelay_.stop();
    const DocumentPage* page = wiring_.pageOfEditor(editor);
    if (!page || !page->document()) return;
    Document* document = page->document();
    const long caret = editor->caretByte();
    if (caret < 0 || wiring_.tooLargeToIndex(document)) return;
    // The search reads the whole text (for a large file, seconds); the key that asked for it waits
    // only for the copy.
    const quint64 ticket = ++signatureTicket_;
    const quint64 revision = document->revision();
    // The text copy and index snapshot are taken on the main thread; the task only reads them.
    std::shared_ptr<const std::string> text = document->textCopy();
    std::shared_ptr<const index::IndexSnapshot> snapshot = wiring_.index().snapshot();
    // Guarded pointers let a delivery notice that the editor or document was closed in the
    // meantime.
    QPointer<CodeEditor> asker(editor);
    QPointer<Document> asked(document);
    signatures_.start([this, ticket, revision, caret, text, snapshot, asker, asked] {
        if (ticket != signatureTicket_) return;
        std::optional<index::SignatureHelp> help;
        // A caret beyond the copied text yields no help, and the delivered empty result hides the
        // tip.
        if (std::size_t(caret) <= text->size())
            help = index::signatureAt(*snapshot, *text, std::uint32_t(caret));
        // The result is shown on the main thread through a queued call.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, revision, caret, help = std::move(help), asker, asked] {
                if (ticket != signatureTicket_ || !asker || !asked) return;
                // Typed on meanwhile: asked again for the text as it is now. A caret moved by other
                // means leaves the tip as it was (moving into a call's arguments brings none up).
                if (asked->revision() != revision) {
                    // The new request takes a fresh ticket and reads the current text.
                    updateSignature(asker);
                    return;
                }
                if (asker->caretByte() != caret) return;
                showSignature(asker, caret, help);
            },
            Qt::QueuedConnection);
    });
}

void CodeInsight::showSignature(CodeEditor* editor, long caret,
                                const std::optional<index::SignatureHelp>& help) {
    if (!help) {
        // No help hides a tip already shown; without one there is nothing to do.
        if (editor->callTipShown()) editor->hideCallTip();
        return;
    }
    const index::SignatureTip tip = index::signatureTip(help->definition, help->argument);
    // The tip highlights the current argument's range within the signature text.
    editor->showCallTip(caret, utf8(tip.text), {int(tip.highlightStart), int(tip.highlightEnd)});
}

// The search box calls this for each typed query; each row shows the qualified name and a
// root-relative path.
std::vector<CodePlaceRow> CodeInsight::symbolRows(const QString& typed) const {
    std::vector<CodePlaceRow> rows;
    const auto snapshot = wiring_.index().snapshot();
    const QByteArray query = typed.toUtf8();
    for (const index::SymbolRef& ref : index::workspaceSymbols(
             *snapshot, std::string_view(query.constData(), std::size_t(query.size())), kSymbolsShown)) {
        const index::Definition& d = snapshot->definition(ref);
        const QString& path = snapshot->pathOf(ref);
        rows.push_back(
            {path, shownPath(path), int(d.place.line), int(d.place.column), symbolText(d, true), 0});
    }
    return rows;
}

void CodeInsight::findSymbol() {
    // Without a root there is nothing indexed to search, so a note is shown instead of the box.
    if (wiring_.root().isEmpty()) {
        wiring_.note(
            QStringLiteral("Nie ma kodu do przeszukania: otwórz projekt albo ustaw katalog główny serwera."));
        return;
    }
    search_->start();
}

void CodeInsight::openPlace(const QString& path, int line, int column) {
    if (path.isEmpty()) return;
    // From a floating panel or the search box the main window takes the keys again.
    main_.activateWindow();
    // Line and column come from the panels' rows and are passed to the index wiring unchanged.
    wiring_.openAt(path, std::uint32_t(line), std::uint32_t(column));
}

void CodeInsight::showReferences() {
    CodeEditor* editor = main_.workspace().activeEditor();
    const DocumentPage* page = editor ? wiring_.pageOfEditor(editor) : nullptr;
    if (!page || !page->document() || wiring_.tooLargeToIndex(page->document(), true)) return;
    const std::string_view text = page->document()->text().utf8();
    const long caret = editor->caretByte();
    const auto snapshot = wiring_.index().snapshot();
    // A caret outside the text gives an empty name, which the note below reports.
    const std::string name = caret < 0 || std::size_t(caret) > text.size()
                                 ? std::string()
                                 : index::symbolNameAt(*snapshot, text, std::uint32_t(caret));
    if (name.empty()) {
        // While the index is still building, an empty name can simply mean the name is not known
        // yet, so the note says to try again.
        wiring_.note(wiring_.index().isBuilding()
                         ? QStringLiteral("Indeks kodu jeszcze się buduje; spróbuj za chwilę.")
                         : QStringLiteral("Pod kursorem nie stoi nazwa funkcji, klasy, metody ani stałej."));
        return;
    }
    // The open documents' texts stand for their files: the index holds their places.
    auto texts = std::make_shared<std::map<QString, std::string>>();
    const DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (const Document* document = workspace.page(i)->document(); !phpPath(document).isEmpty())
            (*texts)[phpPath(document)] = std::string(document->text().utf8());
    // Only the latest run's results are listed; an earlier search still running is discarded on
    // delivery.
    const int run = ++referenceRun_;
    // The global pool is not waited for on destruction, so the task holds a guarded pointer
    // instead of this.
    QPointer<CodeInsight> self(this);
    QThreadPool::globalInstance()->start([self, run, name, snapshot, texts] {
        auto rows = std::make_shared<std::vector<std::pair<index::Location, QString>>>();
        for (const index::Location& place : index::referencesOf(*snapshot, name)) {
            // Each file that is not open is read once and cached for its later references; a
            // failed read leaves an empty text, whose lines are empty.
            auto it = texts->find(place.path);
            if (it == texts->end()) {
                std::string read;
                QString error;
                if (!index::readPhpSource(place.path, &read, &error)) read.clear();
                it = texts->emplace(place.path, std::move(read)).first;
            }
            rows->emplace_back(place, lineAround(it->second, place.place.offset));
        }
        // When this object is gone, the results are dropped.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, run, name, rows] {
                    if (self && run == self->referenceRun_) self->listReferences(utf8(name), *rows);
                },
                Qt::QueuedConnection);
    });
}

void CodeInsight::listReferences(const QString& name,
                                 const std::vector<std::pair<index::Location, QString>>& found) {
    std::vector<CodePlaceRow> rows;
    for (const auto& [place, line] : found)
        rows.push_back(
            {place.path, shownPath(place.path), int(place.place.line), int(place.place.column), line, 0});
    references_->showReferences(name, rows);
    // The panel is shown when hidden; a panel already shown stays open, because toggling would
    // close it.
    if (!references_->isVisible()) references_->toggleShown();
    // Emitted only after the rows are in place and the panel is visible.
    emit referencesShown();
}

} // namespace wertan
