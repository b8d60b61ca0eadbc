/*
 * Connects the PHP debugger to the main window. It owns a breakpoint model, a debug session, a
 * launcher that prepares the page to run, and the variable and watch models, and it builds three
 * bottom docks for variables, call stack and watches. Each page's editors are watched: margin
 * clicks and menus set breakpoints or their conditions, edits move the breakpoints below them, and
 * a resting mouse asks a paused session for a value. A break shows its place in an editor, fills
 * the stack, loads frame 0 and refreshes the watches. Breakpoints are loaded when the project
 * changes and saved shortly after each change.
 */
#include "shell/ui/wiring/debugger_windows.h"

#include "debugger/breakpoints.h"
#include "debugger/debug_launch.h"
#include "debugger/debug_launcher.h"
#include "debugger/debug_places.h"
#include "debugger/debug_session.h"
#include "debugger/ui/debugger_panels.h"
#include "debugger/variable_tree.h"
#include "debugger/watch_list.h"
#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "projects/ui/project_windows.h"
#include "servers/server_control.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/program_parts.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/document_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

namespace wertan {

namespace {
// Changes to the breakpoints that come within 300 ms of each other are written once, because each
// change restarts the single-shot timer set up in the constructor.
constexpr int kSaveDelayMs = 300;

// Canonical paths resolve links and dots, so two spellings of one file match. For a file that does
// not exist, canonicalFilePath is empty, and the breakpointPath forms are compared instead. An
// empty path never matches, so an unsaved document is never taken for the stopped file.
bool samePlace(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return ca.isEmpty() || cb.isEmpty() ? breakpointPath(a) == breakpointPath(b) : ca == cb;
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The hint of a dock's own button in Polish.
void polishHint(QAbstractButton* button) {
    // The float button is told apart by "float" in its object name; any other button gets the
    // close hint.
    const QString hint = button->objectName().contains(QLatin1String("float"))
                             ? QStringLiteral("Odłącz panel albo dołącz go z powrotem")
                             : QStringLiteral("Zamknij panel");
    // QWidget::setToolTip sends a ToolTipChange event. eventFilter calls this function on that
    // event, so setting an equal text again would loop without end.
    if (button->toolTip() != hint) button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
}

// The caption is parented to the dock and deleted with it. The title stretches (factor 1) and
// pushes the × button to the right edge. The close button's accessible name carries the title, so
// the three close buttons can be told apart.
QWidget* panelCaption(const QString& title, QDockWidget* dock) {
    auto* caption = new QWidget(dock);
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(4, 1, 1, 1);
    auto* label = new QLabel(title, caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label, 1);
    auto* close = new QToolButton(caption);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Zamknij panel"));
    close->setAccessibleName(QStringLiteral("Zamknij panel %1").arg(title));
    QObject::connect(close, &QToolButton::clicked, dock, &QDockWidget::close);
    row->addWidget(close);
    return caption;
}
} // namespace

DebuggerWiring::DebuggerWiring(MainWindow& main)
    : QObject(&main), main_(main), breakpoints_(new BreakpointModel(this)), session_(new DebugSession(this)),
      launcher_(new DebugLauncher(*session_, this)), variables_(new VariableTreeModel(this)),
      watches_(new WatchListModel(this)) {
    setObjectName(QStringLiteral("DebuggerWiring"));
    // The session gets the breakpoint model, and the variable and watch models get the session,
    // before any signal below can reach them.
    session_->setBreakpoints(breakpoints_);
    variables_->setSession(session_);
    watches_->setSession(session_);
    saveDelay_.setSingleShot(true);
    saveDelay_.setInterval(kSaveDelayMs);
    connect(&saveDelay_, &QTimer::timeout, this, &DebuggerWiring::saveBreakpoints);
    // The panels must exist before anything calls note, which writes into variablesPanel_.
    // keepBreakpointsWith at the end may call note.
    buildPanels();
    registerCommands();

    DocumentWorkspace& workspace = main.workspace();
    connect(&workspace, &DocumentWorkspace::pageCreated, this, &DebuggerWiring::observe);
    // Pages open before the wiring existed are treated like those created later.
    for (int i = 0; i < workspace.count(); ++i)
        observe(workspace.page(i));
    // observed_ and sizes_ are keyed by pointer. Without this removal, a new document at a freed
    // address would be taken as already observed and would never be connected.
    connect(&workspace.documents(), &DocumentManager::documentRemoved, this, [this](Document* document) {
        observed_.remove(document);
        sizes_.remove(document);
    });
    // Each change redraws the marks and copies the stop-on-errors state into its action. While
    // keepBreakpointsWith is loading a file, no save is scheduled, so a file read in is not
    // written straight back.
    connect(breakpoints_, &BreakpointModel::changed, this, [this] {
        refreshMarks();
        main_.action(cmd::DebugStopOnErrors)->setChecked(breakpoints_->stopOnExceptions());
        if (!loadingBreakpoints_) saveDelay_.start();
    });

    connect(session_, &DebugSession::breakAt, this, &DebuggerWiring::onBreak);
    // Once the page runs on, the values of the old stop no longer hold. They are cleared, and the
    // watches are marked stale until the next break.
    connect(session_, &DebugSession::running, this, [this] {
        clearExecutionMarks();
        variables_->clear();
        stackPanel_->clear();
        watches_->markStale();
    });
    connect(session_, &DebugSession::pageEnded, this, &DebuggerWiring::onPageEnded);
    connect(session_, &DebugSession::connectionLost, this, [this](const QString& message) {
        clearExecutionMarks();
        note(message);
    });
    connect(session_, &DebugSession::errorOccurred, this, &DebuggerWiring::note);
    connect(variables_, &VariableTreeModel::failed, this, &DebuggerWiring::note);
    connect(launcher_, &DebugLauncher::failed, this, &DebuggerWiring::note);
    connect(launcher_, &DebugLauncher::note, this, &DebuggerWiring::note);
    // Without a server part, the note names the built-in PHP server; the browser part, if there is
    // one, loads the address the launcher reports.
    connect(launcher_, &DebugLauncher::ready, this, [this](const QUrl& address) {
        const ServerControl* servers = main_.parts().servers;
        note(debugRunReadyNote(fileName(runPage_),
                               servers ? servers->http().type : HttpServerType::BuiltInPhp,
                               session_->port()));
        if (BrowserWiring* browser = main_.parts().browser) loadDebugPage(*browser, address.toString());
    });
    // After a project command, the breakpoint file is chosen again; keepBreakpointsWith returns
    // early when it stays the same.
    if (ProjectWindows* projects = main.parts().projects)
        connect(projects, &ProjectWindows::projectCommandDone, this, &DebuggerWiring::keepBreakpointsWith);
    // The pending breakpoint list is written at once, before the session and the launcher's server
    // go down.
    connect(&main, &MainWindow::closing, this, [this] {
        saveBreakpoints();
        session_->close();
        launcher_->stopServer();
    });
    // The first file is loaded after the changed handler is connected, so its breakpoints are
    // marked in the editors already open.
    keepBreakpointsWith();
}

// A change not written yet is written now (the program may end without closing its window).
DebuggerWiring::~DebuggerWiring() {
    // An active timer means a change came after the last write. Errors are dropped (nullptr)
    // because nothing is left to show them.
    if (!saveDelay_.isActive() || breakpointFile_.isEmpty()) return;
    QDir().mkpath(QFileInfo(breakpointFile_).absolutePath());
    breakpoints_->save(breakpointFile_, baseFolder_, nullptr);
}

void DebuggerWiring::buildPanels() {
    // The panels are made without a parent; setWidget below gives each one to its dock.
    variablesPanel_ = new VariablesPanel(*variables_);
    stackPanel_ = new StackPanel;
    watchPanel_ = new WatchPanel(*watches_, *session_);
    // Each entry holds the dock's shown title, its object name and its content widget.
    const std::tuple<QString, QString, QWidget*> panels[] = {
        {QStringLiteral("Zmienne"), QStringLiteral("DebugVariables"), variablesPanel_},
        {QStringLiteral("Stos wywołań"), QStringLiteral("DebugStack"), stackPanel_},
        {QStringLiteral("Obserwowane"), QStringLiteral("DebugWatches"), watchPanel_},
    };
    for (const auto& [title, name, widget] : panels) {
        auto* dock = new QDockWidget(title, &main_);
        dock->setObjectName(name);
        // Moved and closed, not floated: a panel belongs beside the editor it explains. Its caption
        // is the program's own, with a Polish close button.
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        dock->setTitleBarWidget(panelCaption(title, dock));
        // The dock's own buttons stay hidden under the caption; their hints are Polish too, also
        // when the dock sets its own again.
        for (QAbstractButton* button : dock->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            button->installEventFilter(this);
            polishHint(button);
        }
        dock->setWidget(widget);
        main_.addDockWidget(Qt::BottomDockWidgetArea, dock);
        // The docks start hidden; showDocks opens all three.
        dock->hide();
        docks_ << dock;
    }
    // Splitting 0|1 and then 1|2 places the docks left to right as variables, stack, watches.
    // showDocks sizes them in that order.
    main_.splitDockWidget(docks_[0], docks_[1], Qt::Horizontal);
    main_.splitDockWidget(docks_[1], docks_[2], Qt::Horizontal);
    connect(variablesPanel_, &VariablesPanel::watchRequested, watches_, &WatchListModel::add);
    // Choosing a frame moves the editor to it without taking focus, and loads that depth's
    // variables.
    connect(stackPanel_, &StackPanel::frameChosen, this, [this](int depth, const QString& path, int line) {
        showPlace(path, line, false); // the keys stay in the list, to choose the next frame
        variables_->load(depth);
    });
}

void DebuggerWiring::registerCommands() {
    CommandRegistry& commands = main_.commands();
    // Each command id gets a handler. The step commands pass a DebugSession member function, which
    // step calls only at a break.
    commands.setHandler(cmd::DebugStart, [this] { startOrContinue(); });
    commands.setHandler(cmd::DebugChoosePage, [this] { chooseAndStart(); });
    commands.setHandler(cmd::DebugStepOver, [this] { step(&DebugSession::stepOver); });
    commands.setHandler(cmd::DebugStepInto, [this] { step(&DebugSession::stepInto); });
    commands.setHandler(cmd::DebugStepOut, [this] { step(&DebugSession::stepOut); });
    commands.setHandler(cmd::DebugRunToCaret, [this] { runToCaret(); });
    commands.setHandler(cmd::DebugStop, [this] {
        // A starting, running or paused session is stopped. Failing that, a launcher still
        // preparing has its server stopped. Otherwise there is nothing to stop.
        if (session_->state() == DebugSession::State::Break ||
            session_->state() == DebugSession::State::Running ||
            session_->state() == DebugSession::State::Starting) {
            session_->stop();
            note(QStringLiteral("Debugowanie przerwane."));
        } else if (launcher_->isPreparing()) {
            launcher_->stopServer();
            note(QStringLiteral("Debugowanie przerwane."));
        } else {
            note(QStringLiteral("Żadna strona nie jest teraz debugowana."));
        }
    });
    commands.setHandler(cmd::DebugToggleBreakpoint, [this] {
        if (CodeEditor* editor = main_.workspace().activeEditor()) toggleAt(editor, editor->caretLine() - 1);
    });
    commands.setHandler(cmd::DebugBreakpointCondition, [this] {
        if (CodeEditor* editor = main_.workspace().activeEditor())
            askCondition(editor, editor->caretLine() - 1);
    });
    commands.setHandler(cmd::DebugStopOnErrors, [this] {
        // The action has already changed its checked state when this runs; the model's changed
        // signal then writes the same state back.
        breakpoints_->setStopOnExceptions(main_.action(cmd::DebugStopOnErrors)->isChecked());
    });
    commands.setHandler(cmd::DebugRemoveBreakpoints, [this] { breakpoints_->clear(); });
    commands.setHandler(cmd::DebugPanels, [this] { showDocks(); });
}

bool DebuggerWiring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTipChange)
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) polishHint(button);
    return QObject::eventFilter(watched, event);
}

// ---- breakpoints in the editors ------------------------------------------------------------

void DebuggerWiring::observe(DocumentPage* page) {
    // UniqueConnection keeps a page observed twice (once by the loop and once by pageCreated) from
    // getting two connections. Each document is connected once, and its size is recorded so its
    // first edit has a "before".
    if (!page) return;
    watchEditor(page->firstEditor());
    watchEditor(page->secondEditor());
    connect(page, &DocumentPage::editorActivated, this, &DebuggerWiring::watchEditor, Qt::UniqueConnection);
    Document* document = page->document();
    if (document && !observed_.contains(document)) {
        observed_.insert(document);
        sizes_.insert(document, {document->text().lineCount(), document->text().length()});
        connect(document, &Document::contentsChanged, this,
                [this, document](long position, long removed, long) {
                    documentEdited(document, position, removed);
                });
        connect(document, &Document::originChanged, this, [this] { refreshMarks(); });
    }
    refreshMarks(page);
}

void DebuggerWiring::watchEditor(CodeEditor* editor) {
    // Each editor is connected once. Its entry is removed on destruction, so a later editor at the
    // same address is watched again.
    if (!editor || watchedEditors_.contains(editor)) return;
    watchedEditors_.insert(editor);
    connect(editor, &QObject::destroyed, this, [this, editor] { watchedEditors_.remove(editor); });
    // Hover reports are switched on, and a rest of the mouse leads to showValueAt.
    editor->setHoverReports(true);
    connect(editor, &CodeEditor::marginLineClicked, this,
            [this, editor](int line) { toggleAt(editor, line); });
    connect(editor, &CodeEditor::marginLineMenuRequested, this,
            [this, editor](int line, const QPoint& at) { marginMenu(editor, line, at); });
    connect(editor, &CodeEditor::hoverRested, this,
            [this, editor](long position, const QPoint& at) { showValueAt(editor, position, at); });
    connect(editor, &CodeEditor::hoverEnded, this, [] { QToolTip::hideText(); });
    // A whole text read in (a file opened or reloaded) is not reported as an edit, and the editor
    // clears its marks: the size is taken anew and the marks set again on the lines now there.
    connect(editor, &CodeEditor::textReset, this, [this, editor] {
        DocumentPage* page = pageOfEditor(editor);
        if (!page) return;
        if (Document* document = page->document(); document && observed_.contains(document))
            sizes_.insert(document, {document->text().lineCount(), document->text().length()});
        refreshMarks(page);
    });
}

// The breakpoints below an edit move with their lines. A change of the whole text (a file read
// into the document) moves nothing: the lines are those the breakpoints were set on.
void DebuggerWiring::documentEdited(Document* document, long position, long removed) {
    // The line count before and after, the line of the edit and whether the edit began at that
    // line's start are handed to lineShiftOfEdit. A shift it returns moves the model's breakpoints
    // from firstLine by count.
    const TextSize before = sizes_.value(document);
    const TextBuffer& text = document->text();
    const TextSize after{text.lineCount(), text.length()};
    sizes_.insert(document, after);
    // A removal from position 0 of the whole previous length counts as a replaced text: for
    // example, removing 500 characters at 0 from a 500-character document.
    if (position == 0 && removed == before.length) {
        refreshMarks(); // the marks go on the lines now there
        return;
    }
    const QString path = pathOf(document);
    // An unsaved document, or a file with no breakpoints, has nothing to move, so the line is not
    // even computed.
    if (path.isEmpty() || breakpoints_->breakpointsIn(path).isEmpty()) return;
    const int line = text.lineAt(position);
    const auto shift = lineShiftOfEdit(before.lines, after.lines, line, text.lineStart(line) == position);
    if (shift) breakpoints_->linesChanged(path, shift->firstLine, shift->count);
}

// Only a local origin with an absolute path gives a breakpoint path; every caller reads the empty
// string as "no file on disk".
QString DebuggerWiring::pathOf(const Document* document) const {
    if (!document || !document->origin().isLocal()) return {};
    const QString path = document->origin().path();
    return QFileInfo(path).isAbsolute() ? breakpointPath(path) : QString();
}

void DebuggerWiring::refreshMarks() {
    for (int i = 0; i < main_.workspace().count(); ++i)
        refreshMarks(main_.workspace().page(i));
}

void DebuggerWiring::refreshMarks(DocumentPage* page) {
    QList<int> plain;
    QList<int> conditional;
    for (const Breakpoint& b : breakpoints_->breakpointsIn(pathOf(page->document())))
        (b.condition.isEmpty() ? plain : conditional) << b.line - 1;
    for (CodeEditor* editor : {page->firstEditor(), page->secondEditor()})
        if (editor) editor->setBreakpointMarks(plain, conditional);
}

// A linear search over the pages; it returns nullptr for an editor that belongs to no page.
DocumentPage* DebuggerWiring::pageOfEditor(const CodeEditor* editor) const {
    const DocumentWorkspace& workspace = main_.workspace();
    for (int i = 0; i < workspace.count(); ++i)
        if (DocumentPage* page = workspace.page(i);
            page->firstEditor() == editor || page->secondEditor() == editor)
            return page;
    return nullptr;
}

// line is 0-based as the margin reports it; the model stores it 1-based.
void DebuggerWiring::toggleAt(CodeEditor* editor, int line) {
    const DocumentPage* page = pageOfEditor(editor);
    const QString path = page ? pathOf(page->document()) : QString();
    if (path.isEmpty()) {
        note(QStringLiteral("Punkt przerwania można ustawić tylko w dokumencie zapisanym na dysku: zapisz go "
                            "najpierw."));
        return;
    }
    breakpoints_->toggle(path, line + 1);
}

// The current condition is offered for editing. A cancelled prompt gives no value and changes
// nothing. The answer is trimmed, and an empty one is drawn by refreshMarks as a plain breakpoint.
void DebuggerWiring::askCondition(CodeEditor* editor, int line) {
    const DocumentPage* page = pageOfEditor(editor);
    const QString path = page ? pathOf(page->document()) : QString();
    if (path.isEmpty()) {
        toggleAt(editor, line); // says why
        return;
    }
    const Breakpoint* existing = breakpoints_->find(path, line + 1);
    const auto answer = main_.services().prompts.inputText(
        QStringLiteral("Warunek punktu przerwania"),
        QStringLiteral(
            "Wyrażenie PHP: strona zatrzyma się w wierszu %1 tylko wtedy, gdy będzie ono prawdziwe "
            "(puste: zawsze).")
            .arg(line + 1),
        existing ? existing->condition : QString());
    if (answer) breakpoints_->set(path, line + 1, answer->trimmed());
}

// The menu deletes itself when closed. The editor is held through a QPointer, so an action fired
// after the editor is gone does nothing. The context `this` disconnects the actions if the wiring
// goes first.
void DebuggerWiring::marginMenu(CodeEditor* editor, int line, const QPoint& at) {
    auto* menu = new QMenu(editor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CodeEditor> target(editor);
    menu->addAction(QStringLiteral("Punkt przerwania"), this, [this, target, line] {
        if (target) toggleAt(target, line);
    });
    menu->addAction(QStringLiteral("Warunek punktu przerwania..."), this, [this, target, line] {
        if (target) askCondition(target, line);
    });
    menu->popup(at);
}

// ---- runs and stops ------------------------------------------------------------------------

void DebuggerWiring::startOrContinue() {
    // F5 has three meanings: continue from a break, say that a run is already under way, or start
    // the active page.
    if (session_->isAtBreak()) {
        session_->run();
        return;
    }
    const DebugSession::State state = session_->state();
    if (state == DebugSession::State::Running || state == DebugSession::State::Starting ||
        state == DebugSession::State::Stopping || launcher_->isPreparing()) {
        note(QStringLiteral("Strona jest już wykonywana pod debugerem; zatrzyma się w najbliższym punkcie "
                            "przerwania."));
        return;
    }
    DocumentPage* page = main_.workspace().activePage();
    const QString path = page ? pathOf(page->document()) : QString();
    // The path must name an existing file, not only be set.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        main_.services().prompts.message(QStringLiteral("Debugować można tylko stronę zapisaną na dysku. "
                                                        "Zapisz dokument i uruchom debugowanie ponownie."));
        return;
    }
    // The page runs as the editor shows it: its text is written first (a failed write said why).
    if (!main_.workspace().writeActiveForPreview()) return;
    startPage(path);
}

void DebuggerWiring::chooseAndStart() {
    const DebugSession::State state = session_->state();
    // A new page can be chosen only while the session is off or listening. The dialog opens in the
    // document root, and only the first chosen file is used.
    if (state != DebugSession::State::Off && state != DebugSession::State::Listening) {
        note(QStringLiteral("Strona jest już wykonywana pod debugerem; zakończ ją (Shift+F5), aby uruchomić "
                            "inną."));
        return;
    }
    FileDialogRequest request;
    request.filter = QStringLiteral("Strony PHP (*.php *.php3 *.php4 *.phtml *.inc);;Wszystkie pliki (*)");
    request.directory = main_.settings().documentRoot;
    const QStringList chosen = main_.services().prompts.openFiles(request);
    if (chosen.isEmpty()) return;
    const QString path = QFileInfo(chosen.first()).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        note(QStringLiteral("Nie ma takiej strony: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A page open in the editor runs as the editor shows it.
    DocumentPage* active = main_.workspace().activePage();
    // The editor's text is written only when the chosen file is the active page; a failed write
    // cancels the start.
    if (active && pathOf(active->document()) == path && !main_.workspace().writeActiveForPreview()) return;
    startPage(path);
}

void DebuggerWiring::startPage(const QString& path) {
    QString projectDir;
    // A project folder is passed only while a project is open. Without a server part, phpProgram
    // stays empty.
    if (const ProjectWindows* projects = main_.parts().projects; projects && projects->project().isOpen())
        projectDir = projects->project().state().projectDir;
    DebugLauncher::Request request;
    if (ServerControl* servers = main_.parts().servers)
        request.phpProgram = QString::fromStdString(servers->http().phpProgram);
    request.pagePath = path;
    request.servedFolder = debugServedFolder(path, main_.settings().documentRoot, projectDir);
    request.routerScript = main_.services().paths.file(programfiles::kServerRouter);
    // runPage_ names the page in the ready note and in the end note of onPageEnded.
    runPage_ = path;
    // The docks are shown before the launch, so the preparation notes are seen in the variables
    // panel.
    showDocks();
    note(QStringLiteral("Przygotowanie debugowania strony %1…").arg(fileName(path)));
    launcher_->prepare(request);
}

void DebuggerWiring::step(bool (DebugSession::*how)()) {
    // The step functions return a bool, which is not used here.
    if (!session_->isAtBreak()) {
        note(QStringLiteral(
            "Debuger nie jest zatrzymany w żadnym wierszu. Uruchom debugowanie klawiszem F5."));
        return;
    }
    (session_->*how)();
}

void DebuggerWiring::runToCaret() {
    CodeEditor* editor = main_.workspace().activeEditor();
    const DocumentPage* page = editor ? pageOfEditor(editor) : nullptr;
    const QString path = page ? pathOf(page->document()) : QString();
    // Unlike toggleAt, runToLine gets the caret line as it is, 1-based.
    if (!session_->isAtBreak() || path.isEmpty()) {
        note(QStringLiteral("Wykonać do kursora można wtedy, gdy strona jest zatrzymana, a kursor stoi w "
                            "pliku zapisanym na dysku."));
        return;
    }
    session_->runToLine(path, editor->caretLine());
}

void DebuggerWiring::onBreak(const QString& path, int line, const QString& reason) {
    // Only trailing frames whose canonical path equals the router's are removed. For frames
    // [function, page, router], the panel gets [function, page].
    showPlace(path, line);
    // The outermost frame is the built-in server's router, which runs the page: not the user's code.
    QList<DbgpStackFrame> frames = session_->stackFrames();
    const QString router =
        QFileInfo(main_.services().paths.file(programfiles::kServerRouter)).canonicalFilePath();
    while (!frames.isEmpty() && QFileInfo(frames.last().filePath).canonicalFilePath() == router)
        frames.removeLast();
    stackPanel_->setFrames(frames);
    variables_->load(0);
    watches_->refresh();
    // A break with no reason names only the file and the line.
    note(reason.isEmpty()
             ? QStringLiteral("Zatrzymano: %1, wiersz %2.").arg(fileName(path)).arg(line)
             : QStringLiteral("Zatrzymano: %1 (%2, wiersz %3).").arg(reason, fileName(path)).arg(line));
    emit stopShown(path, line);
}

// The editor shows the file at the line, marked; a file not open yet (an included one) is opened.
void DebuggerWiring::showPlace(const QString& path, int line, bool focusEditor) {
    // Old marks are cleared first, so at most one execution line is shown. An open page is
    // searched with samePlace before a file is opened, so one file is never opened twice under two
    // spellings.
    clearExecutionMarks();
    DocumentWorkspace& workspace = main_.workspace();
    int found = -1;
    for (int i = 0; i < workspace.count() && found < 0; ++i)
        if (samePlace(pathOf(workspace.page(i)->document()), path)) found = i;
    // Tab 0 of the main page control is made current before a page is activated or opened.
    main_.mainPageControl()->setCurrentIndex(0);
    if (found >= 0) {
        workspace.activate(found);
    } else if (!QFileInfo(path).isFile() || !workspace.openDocument(path, upperExtension(path))) {
        note(QStringLiteral("Strona zatrzymała się w pliku %1 (wiersz %2), którego nie można otworzyć.")
                 .arg(QDir::toNativeSeparators(path))
                 .arg(line));
        return;
    }
    CodeEditor* editor = workspace.activeEditor();
    if (!editor) return;
    editor->gotoLineColumn(std::max(1, line), 1);
    editor->setExecutionLine(line - 1);
    if (focusEditor) editor->setFocus();
}

void DebuggerWiring::clearExecutionMarks() {
    // Only editors that show a mark are touched.
    for (int i = 0; i < main_.workspace().count(); ++i)
        for (CodeEditor* editor :
             {main_.workspace().page(i)->firstEditor(), main_.workspace().page(i)->secondEditor()})
            if (editor && editor->executionLine() >= 0) editor->setExecutionLine(-1);
}

void DebuggerWiring::onPageEnded(bool reachedBreak) {
    clearExecutionMarks();
    variables_->clear();
    stackPanel_->clear();
    watches_->markStale();
    // The browser part, if there is one, shows the page as is; the note depends on whether the run
    // reached a break.
    if (BrowserWiring* browser = main_.parts().browser) showBrowserPageAsIs(*browser);
    note(reachedBreak ? QStringLiteral("Strona %1 została wykonana do końca.").arg(fileName(runPage_))
                      : pageEndedWithoutBreakMessage(fileName(runPage_)));
}

void DebuggerWiring::showValueAt(CodeEditor* editor, long position, const QPoint& globalPosition) {
    // position is a byte offset. Its column within the line is its distance from the line's start
    // byte, and that column picks the expression.
    if (!session_->isAtBreak() || !editor) return;
    const int line = editor->lineOfByte(position);
    const QString expression =
        hoverExpressionAt(editor->lineText(line), position - editor->lineStartByte(line));
    if (expression.isEmpty()) return;
    // Each hover takes a new ticket, and a reply that carries an older ticket is dropped. If hover
    // 5 is answered after hover 6 began, its value is not shown.
    const int ticket = ++hoverTicket_;
    QPointer<CodeEditor> target(editor);
    session_->property(expression)
        ->then(this, [this, ticket, target, expression, globalPosition](const DbgpResult& r) {
            if (ticket != hoverTicket_ || !r.ok || r.response.properties.isEmpty()) return;
            lastHover_ =
                QStringLiteral("%1 = %2").arg(expression, propertyValueText(r.response.properties.first()));
            // lastHover_ keeps the text even when the editor is gone and no tooltip is shown.
            if (target) QToolTip::showText(globalPosition, lastHover_, target);
        });
}

void DebuggerWiring::showDocks() {
    // Sizes are set only when no dock was visible, so widths the user chose later are kept. A
    // window 1200 wide gives 600, 300 and 300.
    const bool first =
        std::none_of(docks_.begin(), docks_.end(), [](QDockWidget* d) { return d->isVisible(); });
    for (QDockWidget* dock : std::as_const(docks_))
        dock->show();
    // The variables take the most of the width, the stack and the watches the rest.
    if (first)
        main_.resizeDocks(docks_, {main_.width() / 2, main_.width() / 4, main_.width() / 4}, Qt::Horizontal);
}

// The panel gets the whole text and the status bar only its first line: "A\nB" shows "A".
void DebuggerWiring::note(const QString& text) {
    lastMessage_ = text;
    variablesPanel_->showMessage(text);
    main_.setStatusPanel(StatusPanel::Hint, text.section(QLatin1Char('\n'), 0, 0));
}

// ---- where the breakpoints are kept --------------------------------------------------------

void DebuggerWiring::keepBreakpointsWith() {
    // Without an open project, projectDir and projectName stay empty. breakpointFileFor chooses
    // the file from them and from the user file. An unchanged file means nothing to do.
    QString projectDir;
    QString projectName;
    if (const ProjectWindows* projects = main_.parts().projects; projects && projects->project().isOpen()) {
        projectDir = projects->project().state().projectDir;
        projectName = projects->project().state().projectName;
    }
    const QString file = breakpointFileFor(projectDir, projectName,
                                           main_.services().paths.userFile(programfiles::kBreakpoints));
    if (file == breakpointFile_) return;
    // The old list is written to the old file before the new one replaces it in the model.
    if (!breakpointFile_.isEmpty()) saveBreakpoints(); // the list goes to its own place first
    breakpointFile_ = file;
    baseFolder_ = projectDir;
    // The flag keeps the changed handler from scheduling a save while the load fills the model.
    // Skipped entries are reported even when the load succeeds.
    loadingBreakpoints_ = true;
    QString error;
    QString skipped;
    if (!breakpoints_->load(file, baseFolder_, &error, &skipped))
        note(error);
    else if (!skipped.isEmpty())
        note(skipped);
    loadingBreakpoints_ = false;
}

void DebuggerWiring::saveBreakpoints() {
    // Stopping the timer first keeps a pending save from running again, and lets the destructor
    // see that nothing is left.
    saveDelay_.stop();
    if (breakpointFile_.isEmpty()) return;
    // Nothing to keep and no file yet: none is made.
    if (breakpoints_->breakpoints().isEmpty() && !breakpoints_->stopOnExceptions() &&
        !QFileInfo::exists(breakpointFile_))
        return;
    QDir().mkpath(QFileInfo(breakpointFile_).absolutePath());
    QString error;
    if (!breakpoints_->save(breakpointFile_, baseFolder_, &error)) note(error);
}

// The wiring is parented to the main window in its constructor, and the window owns it.
DebuggerWiring* createDebuggerWindows(MainWindow& main) {
    return new DebuggerWiring(main);
}

} // namespace wertan
