#include "shell/ui/main_window.h"

#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_environment.h"
#include "platform/keyboard_toggles.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "projects/ui/project_windows.h"
#include "shell/document_names.h"
#include "shell/tag_menus.h"
#include "shell/ui/command_menus.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/shell_commands.h"
#include "shell/ui/wiring/program_windows.h"
#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wertan {

namespace {
// Ordinals of the enumerations stored in the layout.
enum WindowStateOrdinal { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
enum AlignOrdinal { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };
enum TabPositionOrdinal { tpTop = 0, tpBottom = 1, tpLeft = 2, tpRight = 3 };
constexpr int kPositionDesktopCenter = 5;
// The narrowest the editor area beside the docking area may become through a stored width.
constexpr int kEditorRoom = 200;
// What a window manager's frame and title bar may add to the window's inside.
constexpr QSize kFrameRoom(16, 40);

// Where each "Zakładki dokumentów" item puts the document tabs.
const std::pair<CommandId, QTabWidget::TabPosition> kTabPositions[] = {
    {cmd::ViewTabsLeft, QTabWidget::West},
    {cmd::ViewTabsRight, QTabWidget::East},
    {cmd::ViewTabsTop, QTabWidget::North},
    {cmd::ViewTabsBottom, QTabWidget::South}};
// The tool rows in a strip that scrolls sideways when the window is narrower than they are (a
// small screen, a large scale), so that they never make the window wider than the screen. The
// strip is as tall as the rows, and taller by the scroll bar while that is shown.
class ToolStrip : public QScrollArea {
public:
    ToolStrip(QWidget* rows, QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("ToolStrip"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setWidget(rows);
        horizontalScrollBar()->installEventFilter(this);
    }
    QSize sizeHint() const override {
        const QSize rows = widget()->sizeHint();
        return {rows.width(), rows.height() + barHeight()};
    }
    QSize minimumSizeHint() const override {
        return {kNarrowest, widget()->minimumSizeHint().height() + barHeight()};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The bar came or went: the strip's height follows.
        if (watched == horizontalScrollBar() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    static constexpr int kNarrowest = 120;
    int barHeight() const {
        return horizontalScrollBar()->isVisibleTo(this) ? horizontalScrollBar()->sizeHint().height() : 0;
    }
};
} // namespace

MainWindow::MainWindow(ShellServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), registry_(mainWindowCommands()) {
    setObjectName(QStringLiteral("FormMainPHP"));
    setWindowTitle(QStringLiteral("Wertan PHP"));
    environment_ = std::make_unique<EditorEnvironment>(services_.settingsStore, services_.prompts);

    buildLayout();
    buildStatusBar();
    buildCommands();
    buildToolArea();

    // The creation step.
    statusBar()->setStatusTip(QString()); // the single-text line is kept but the bar stays in panel mode
    qApp->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainWindow::idleStep);
    settings_.change([this](UserSettings& s) {
        s.documentRoot = defaultDocumentRoot();
        s.testUrl = defaultTestUrl();
        s.newDocumentsInUtf8 = storedNewDocumentsInUtf8(services_.settingsStore);
    });
    workspace_->createStartupDocument();
    // The tag menus; a missing file ends the creation step here: the menus stay empty, the
    // completion lists unattached and the saved layout is not restored for this run.
    layoutRestorable_ = buildTagMenus();
    if (layoutRestorable_) environment_->enableCompletion();

    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1024, 768);
    // The size is the window's inside: room is left for the frame and the title bar, so that the
    // whole window is on the screen.
    resize(std::min(1000, screen.width() - kFrameRoom.width()),
           std::min(720, screen.height() - kFrameRoom.height()));
    move(screen.center() - rect().center());
    if (layoutRestorable_) restoreLayout();
    // A damaged settings file was set aside when the store opened it: said once, at start.
    if (const QString damage = services_.settingsStore.takeDamageReport(); !damage.isEmpty())
        services_.prompts.error(damage);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::buildLayout() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolArea_ = new QWidget;
    toolArea_->setObjectName(QStringLiteral("PanelTools"));
    column->addWidget(new ToolStrip(toolArea_, central));

    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName(QStringLiteral("SplitterMain"));
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(4);
    panelLeft_ = new QWidget(splitter_);
    panelLeft_->setObjectName(QStringLiteral("PanelLeft"));
    panelLeft_->setMinimumWidth(40);
    auto* dockLayout = new QVBoxLayout(panelLeft_);
    dockLayout->setContentsMargins(0, 0, 0, 0);

    mainPages_ = new QTabWidget(splitter_);
    mainPages_->setObjectName(QStringLiteral("MainPageControl"));
    mainPages_->setTabPosition(QTabWidget::West);
    auto* codePage = new QWidget;
    codePage->setObjectName(QStringLiteral("TabSheetCode"));
    auto* codeLayout = new QVBoxLayout(codePage);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    // The documents, with room on their right for the live preview beside them.
    codeSplitter_ = new QSplitter(Qt::Horizontal, codePage);
    codeSplitter_->setObjectName(QStringLiteral("SplitterCode"));
    codeSplitter_->setChildrenCollapsible(false);
    codeSplitter_->setHandleWidth(4);
    documentTabs_ = new QTabWidget(codeSplitter_);
    documentTabs_->setObjectName(QStringLiteral("PageControl"));
    documentTabs_->setDocumentMode(true);
    documentTabs_->setMovable(false);
    documentTabs_->installEventFilter(this);
    codeSplitter_->addWidget(documentTabs_);
    codeSplitter_->setStretchFactor(0, 1);
    codeLayout->addWidget(codeSplitter_);
    auto* browsePage = new QWidget;
    browsePage->setObjectName(QStringLiteral("TabSheetBrowse"));
    mainPages_->addTab(codePage, QStringLiteral("Kod"));
    mainPages_->addTab(browsePage, QStringLiteral("Przeglądaj"));
    connect(mainPages_, &QTabWidget::currentChanged, this, [this](int index) {
        // Back on the "Kod" page the keyboard goes to the document again.
        if (index == 0 && workspace_) workspace_->focusActiveEditor();
    });

    documentListButton_ = new QToolButton(documentTabs_);
    documentListButton_->setObjectName(QStringLiteral("BtnDocumentList"));
    documentListButton_->setText(QStringLiteral("Z"));
    documentListButton_->setAutoRaise(true);
    documentListButton_->setFixedSize(18, 15);
    // The button has its own corner beside the tabs; many tabs scroll instead of running under it.
    documentTabs_->tabBar()->setUsesScrollButtons(true);
    documentTabs_->setCornerWidget(documentListButton_, Qt::TopRightCorner);

    splitter_->addWidget(panelLeft_);
    splitter_->addWidget(mainPages_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({180, 800});
    column->addWidget(splitter_, 1);
    setCentralWidget(central);

    workspace_ = new DocumentWorkspace(documentTabs_, *environment_, settings_, services_.prompts, this);
    connect(workspace_, &DocumentWorkspace::foregroundWanted, this, [this] {
        raise();
        activateWindow();
    });
    connect(workspace_, &DocumentWorkspace::statusText, this, &MainWindow::setStatusPanel);
    // The title follows the active document: a tab switch, and a change of any document's name or
    // of its unsaved state.
    connect(documentTabs_, &QTabWidget::currentChanged, this, &MainWindow::refreshTitle);
    connect(&workspace_->documents(), &DocumentManager::activeChanged, this, &MainWindow::refreshTitle);
    connect(&workspace_->documents(), &DocumentManager::documentAdded, this, [this](Document* document) {
        connect(document, &Document::changedChanged, this, &MainWindow::refreshTitle);
        connect(document, &Document::captionChanged, this, &MainWindow::refreshTitle);
    });
    connect(workspace_, &DocumentWorkspace::colouringApplied, this, &MainWindow::checkHighlighter);
    connect(workspace_, &DocumentWorkspace::userSwitchedTab, this, &MainWindow::syncHighlighterMenu);
    connect(documentListButton_, &QToolButton::clicked, this,
            [this] { workspace_->documentList()->popup(documentListButton_->mapToGlobal(QPoint(18, 0))); });
    placeDocumentListButton();
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // The panels' widths, widened where the font would cut their longest text.
    const int widths[7] = {50, 50, 60, 35, 35, 35, 50};
    const char* longest[7] = {"Lin 00000", "Kol 0000", "Zmieniony", "Nadp.", "CAP", "NUM", ""};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        const int needed = panel->fontMetrics().horizontalAdvance(QString::fromLatin1(longest[i])) + 10;
        panel->setMinimumWidth(std::max(widths[i], needed));
        if (i < 6) panel->setFixedWidth(std::max(widths[i], needed));
        panel->setStatusTip(
            QStringLiteral("Lini, Kolumn, Wstawiaj/Nadpisuj, CapsLock, NumLock, Ścieżka pliku"));
        bar->addWidget(panel, i == 6 ? 1 : 0);
        panels_ << panel;
    }
}

QString MainWindow::statusPanelText(StatusPanel panel) const {
    const int index = int(panel);
    return index < panels_.size() ? panels_[index]->text() : QString();
}

void MainWindow::setStatusPanel(StatusPanel panel, const QString& text) {
    const int index = int(panel);
    if (index >= panels_.size()) return;
    QLabel* label = panels_[index];
    label->setText(text);
    // A note longer than the hint panel is read whole in its tool tip.
    if (panel == StatusPanel::Hint) label->setToolTip(text);
    // A panel of fixed width widens rather than cut its text (a line number past a million); the
    // hint panel takes the rest of the bar.
    const int needed = label->fontMetrics().horizontalAdvance(text) + 10;
    if (panel != StatusPanel::Hint && needed > label->maximumWidth()) label->setFixedWidth(needed);
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StatusTip:
        // The long hint of the control or menu item under the mouse goes to the last panel.
        setStatusPanel(StatusPanel::Hint, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::Show:
        // Once the splitter has its sizes, an empty docking area gives its room to the editor.
        QMetaObject::invokeMethod(this, &MainWindow::fitDockingArea, Qt::QueuedConnection);
        break;
    case QEvent::WindowActivate:
        activationStep();
        // Once the window system has given the focus back (to the control that had it, or to the
        // first control that takes it), a button or a tab bar hands it on to the document.
        QMetaObject::invokeMethod(this, &MainWindow::keepKeyboardInDocument, Qt::QueuedConnection);
        break;
    case QEvent::WindowDeactivate:
        deactivationStep();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void MainWindow::keepKeyboardInDocument() {
    if (!isActiveWindow() || mainPages_->currentIndex() != 0) return;
    QWidget* focus = QApplication::focusWidget();
    // A page whose editor was made while the window was in the background can hold the focus
    // itself (the tab set hands it the focus of the page before it).
    const bool inDocumentArea =
        focus && documentTabs_->isAncestorOf(focus) && !qobject_cast<CodeEditor*>(focus);
    if (!focus || focus->window() != this || inDocumentArea || qobject_cast<QTabBar*>(focus) ||
        qobject_cast<QAbstractButton*>(focus))
        workspace_->focusActiveEditor();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        services_.keyboard.insertPressed();
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && watched == QApplication::focusWidget()) {
        // Key presses in the window refresh the toggle panels after the key has had its effect.
        QMetaObject::invokeMethod(this, &MainWindow::refreshKeyboardPanels, Qt::QueuedConnection);
    }
    if (watched == documentTabs_ && event->type() == QEvent::Resize) placeDocumentListButton();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    refreshKeyboardPanels();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::refreshKeyboardPanels() {
    setStatusPanel(StatusPanel::InsertMode,
                   services_.keyboard.insertOn() ? QStringLiteral("Wst.") : QStringLiteral("Nadp."));
    setStatusPanel(StatusPanel::CapsLock,
                   services_.keyboard.capsLockOn() ? QStringLiteral("CAP") : QString());
    setStatusPanel(StatusPanel::NumLock, services_.keyboard.numLockOn() ? QStringLiteral("NUM") : QString());
}

void MainWindow::idleStep() {
    refreshKeyboardPanels();
    refreshTitle();
    action(cmd::PopupOpenAtCursor)->setEnabled(workspace_->canOpenFileAtSelection());
}

void MainWindow::refreshTitle() {
    const DocumentPage* page = workspace_ ? workspace_->activePage() : nullptr;
    const QString title =
        page ? mainWindowTitle(page->document()->caption(), page->isChanged()) : mainWindowTitle({}, false);
    if (title != windowTitle()) setWindowTitle(title);
}

void MainWindow::activationStep() {
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                                 .arg(palette().color(QPalette::Active, QPalette::Highlight).name()));
    placeDockingArea(action(cmd::ViewDockingLeft)->isChecked());
    applyProjectCommandState();
}

void MainWindow::deactivationStep() {
    splitter_->setStyleSheet(
        QStringLiteral("QSplitter::handle { background: %1; }").arg(palette().color(QPalette::Mid).name()));
}

void MainWindow::applyProjectCommandState() {
    const ProjectWindows* projects = parts_.projects;
    const bool open = projects && projects->project().isOpen();
    menu(menus::Project)->menuAction()->setEnabled(open);
    for (const CommandId id : {cmd::FileCloseProject, cmd::FileSaveProject})
        action(id)->setEnabled(open);
    for (QToolButton* b : projectButtons_)
        b->setEnabled(open);
}

bool MainWindow::buildTagMenus() {
    styleMenuHtml5_ = settings().html5;
    const struct {
        const char* file;
        MenuId menu;
        bool html;
    } tagMenus[] = {{styleMenuFile(styleMenuHtml5_), menus::Styles, true},
                    {"data/zkphptags.dat", menus::InsertTagTemplates, false}};
    for (const auto& m : tagMenus)
        if (!fillTagMenu(m.file, menu(m.menu), m.html)) return false;
    connect(&settings_, &CurrentSettings::changed, this, &MainWindow::followHtml5Option);
    return true;
}

bool MainWindow::fillTagMenu(const char* file, QMenu* target, bool html) {
    TagMenu tags;
    QString error;
    if (!loadTagMenu(services_.paths.file(QString::fromLatin1(file)), &tags, &error)) {
        services_.prompts.error(error);
        return false;
    }
    for (const TagMenuEntry& entry : tags.entries) {
        if (entry.isSeparator()) {
            target->addSeparator();
            continue;
        }
        QAction* item = target->addAction(fromWin1250(entry.caption));
        item->setToolTip(fromWin1250(entry.shortHint()));
        item->setStatusTip(fromWin1250(entry.longHint()));
        connect(item, &QAction::triggered, this, [this, entry, html] {
            const bool lower = settings().lowerCaseTags || (html && settings().html5);
            workspace_->insertText(entry.insertText(lower));
        });
    }
    return true;
}

void MainWindow::followHtml5Option() {
    if (settings().html5 == styleMenuHtml5_) return;
    styleMenuHtml5_ = settings().html5;
    QMenu* styles = menu(menus::Styles);
    styles->clear();
    fillTagMenu(styleMenuFile(styleMenuHtml5_), styles, true);
}

bool MainWindow::dockingAreaOnLeft() const {
    return splitter_->indexOf(panelLeft_) == 0;
}

void MainWindow::placeDockingArea(bool left) {
    if (dockingAreaOnLeft() == left) return;
    const QList<int> sizes = splitter_->sizes();
    splitter_->insertWidget(left ? 0 : 1, panelLeft_);
    QList<int> swapped = sizes;
    std::reverse(swapped.begin(), swapped.end());
    splitter_->setSizes(swapped);
}

void MainWindow::fitDockingArea() {
    bool holdsWindow = false;
    for (QWidget* child : panelLeft_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        holdsWindow = holdsWindow || child->isVisibleTo(panelLeft_);
    QList<int> sizes = splitter_->sizes();
    const int dock = splitter_->indexOf(panelLeft_);
    if (sizes.size() != 2 || dock < 0) return;
    const int total = sizes[0] + sizes[1];
    const int narrowest = panelLeft_->minimumWidth();
    if (total <= narrowest) return;
    if (!holdsWindow && sizes[dock] > narrowest) {
        dockWidth_ = sizes[dock];
        sizes[dock] = narrowest;
    } else if (holdsWindow && sizes[dock] <= narrowest) {
        sizes[dock] =
            std::clamp(dockWidth_, std::min(150, total / 2), std::max(narrowest, total - kEditorRoom));
    } else {
        return;
    }
    sizes[1 - dock] = total - sizes[dock];
    splitter_->setSizes(sizes);
}

void MainWindow::toggleDockingArea() {
    panelLeft_->setVisible(action(cmd::ViewDockingShow)->isChecked());
}

void MainWindow::switchDockingSide() {
    // One action for both items: the area moves to the other side, whichever item was chosen.
    const bool toLeft = !dockingAreaOnLeft();
    placeDockingArea(toLeft);
    action(cmd::ViewDockingLeft)->setChecked(toLeft);
    action(cmd::ViewDockingRight)->setChecked(!toLeft);
}

void MainWindow::toggleDocumentTabs() {
    documentTabsShown_ = action(cmd::ViewTabsShow)->isChecked();
    tabHeight_ = documentTabsShown_ ? 0 : 1;
    tabWidth_ = documentTabsShown_ ? 0 : 1;
    applyDocumentTabSize();
}

void MainWindow::applyDocumentTabSize() {
    // One pixel high and wide hides the tabs; 0 is their natural size.
    QTabBar* bar = documentTabs_->tabBar();
    if (tabHeight_ == 1 && tabWidth_ == 1) {
        bar->setStyleSheet(
            QStringLiteral("QTabBar::tab { height: 1px; width: 1px; padding: 0; margin: 0; border: 0; }"));
        bar->setMaximumSize(1, 1);
    } else {
        bar->setStyleSheet(QString());
        bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    documentTabs_->updateGeometry();
    placeDocumentListButton();
}

void MainWindow::setDocumentTabPosition(CommandId item) {
    for (const auto& [id, position] : kTabPositions) {
        action(id)->setChecked(id == item);
        if (id == item) documentTabs_->setTabPosition(position);
    }
    placeDocumentListButton();
}

void MainWindow::placeDocumentListButton() {
    const QTabWidget::TabPosition position = documentTabs_->tabPosition();
    if (position == QTabWidget::North || position == QTabWidget::South) {
        // The tab set's right corner: beside the tabs on top, or at the bottom with the tabs there.
        if (!documentTabs_->styleSheet().isEmpty()) documentTabs_->setStyleSheet(QString());
        if (documentTabs_->cornerWidget(Qt::TopRightCorner) != documentListButton_)
            documentTabs_->setCornerWidget(documentListButton_, Qt::TopRightCorner);
        return;
    }
    // Tabs at a side get no corner from the tab set: the tab column starts below the button,
    // which heads the column.
    if (documentTabs_->cornerWidget(Qt::TopRightCorner) == documentListButton_) {
        documentTabs_->setCornerWidget(nullptr, Qt::TopRightCorner);
        documentListButton_->setParent(documentTabs_);
    }
    const QString sheet =
        QStringLiteral("QTabWidget::tab-bar { top: %1px; }").arg(documentListButton_->height() + 2);
    if (documentTabs_->styleSheet() != sheet) documentTabs_->setStyleSheet(sheet);
    const QTabBar* bar = documentTabs_->tabBar();
    const int columnWidth = std::max(bar->isVisible() ? bar->width() : 0, documentListButton_->width());
    const int x = position == QTabWidget::West
                      ? (columnWidth - documentListButton_->width()) / 2
                      : documentTabs_->width() - (columnWidth + documentListButton_->width()) / 2;
    documentListButton_->move(x, 0);
    documentListButton_->show();
    documentListButton_->raise();
}

namespace {
// Runs a clipboard action on a control that has it; false for one without.
template <typename Control> bool clipboardOn(QWidget* widget, int what) {
    auto* control = qobject_cast<Control*>(widget);
    if (!control) return false;
    if (what == 0)
        control->copy();
    else if (what == 1)
        control->cut();
    else
        control->paste();
    return true;
}
} // namespace

void MainWindow::editorClipboard(ClipboardAction what) {
    // The clipboard commands act on the focused text control; the active editor when no other has it.
    const int which = what == ClipboardAction::Copy ? 0 : what == ClipboardAction::Cut ? 1 : 2;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this &&
        (clipboardOn<QsciScintilla>(focus, which) || clipboardOn<QLineEdit>(focus, which) ||
         clipboardOn<QTextEdit>(focus, which) || clipboardOn<QPlainTextEdit>(focus, which)))
        return;
    if (CodeEditor* editor = workspace_->activeEditor()) clipboardOn<QsciScintilla>(editor, which);
}

void MainWindow::createOtherWindows(const QStringList& arguments) {
    createProgramWindows(*this, arguments);
    // Every window is made: the fields of their editable lists get names a screen reader says.
    nameEditableListFields(this);
    // The keyboard belongs to the document: typing after start-up goes into its text.
    workspace_->focusActiveEditor();
}

bool MainWindow::closingCheck() {
    bool cancelled = false;
    bool refused = false; // the user cancelled, or a local save failed
    if (pendingUploads_ == 0) closeAfterUploads_ = true;
    for (Document* document : workspace_->documents().documents()) {
        DocumentPage* p = workspace_->pageOf(document);
        if (!p || !p->isChanged()) continue;
        switch (services_.prompts.confirm(DocumentWorkspace::changedQuestion(p->document()->caption()),
                                          Buttons::YesNoCancel)) {
        case Answer::Yes:
            if (p->document()->isRemote()) {
                // The program waits for the server: it closes once every upload has succeeded; a
                // failed one keeps it open, so no text is lost.
                cancelled = true;
                ++pendingUploads_;
                workspace_->saveDocument(p, [this](bool saved) {
                    closeAfterUploads_ = closeAfterUploads_ && saved;
                    if (--pendingUploads_ == 0 && closeAfterUploads_)
                        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                });
                break;
            }
            // A save that was cancelled or failed keeps the program open, so no text is lost.
            if (!workspace_->saveDocument(p)) cancelled = refused = true;
            break;
        case Answer::No:
            break;
        default:
            cancelled = refused = true; // the remaining documents are still asked about
            break;
        }
    }
    if (refused) closeAfterUploads_ = false;
    return !cancelled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closingCheck()) {
        event->ignore();
        return;
    }
    saveLayout();
    emit closing();
    environment_->save();
    event->accept();
}

QString MainWindow::layoutKey() {
    return QStringLiteral("\\Software\\Wertan PHP\\Main\\FormMainPHP");
}

void MainWindow::saveLayout() {
    SettingsStore& store = services_.settingsStore;
    const QString key = layoutKey();
    auto put = [&](const char* name, int value) {
        store.writeText(key, QString::fromLatin1(name), QString::number(value));
    };
    // An item's check is stored under its stored name.
    auto putChecked = [&](CommandId id) {
        store.writeText(key, id.name() + QStringLiteral(".Checked"),
                        QString::number(action(id)->isChecked() ? 1 : 0));
    };
    const int state = isMaximized() ? wsMaximized : (isMinimized() ? wsMinimized : wsNormal);
    const bool left = dockingAreaOnLeft();
    const QRect panel = panelLeft_->geometry();
    put("FormMainPHP.WindowState", state);
    put("FormMainPHP.Position", kPositionDesktopCenter);
    put("PanelLeft.Left", panel.left());
    put("PanelLeft.Top", panel.top());
    put("PanelLeft.Width",
        panelLeft_->isVisible() ? splitter_->sizes().value(left ? 0 : 1) : panelLeft_->width());
    put("PanelLeft.Height", panel.height());
    putChecked(cmd::ViewDockingShow);
    putChecked(cmd::ViewDockingLeft);
    putChecked(cmd::ViewDockingRight);
    put("PanelLeft.Align", left ? alLeft : alRight);
    putChecked(cmd::ViewTabsLeft);
    putChecked(cmd::ViewTabsRight);
    putChecked(cmd::ViewTabsTop);
    putChecked(cmd::ViewTabsBottom);
    putChecked(cmd::ViewTabsShow);
    int position = tpTop;
    switch (documentTabs_->tabPosition()) {
    case QTabWidget::South:
        position = tpBottom;
        break;
    case QTabWidget::West:
        position = tpLeft;
        break;
    case QTabWidget::East:
        position = tpRight;
        break;
    default:
        break;
    }
    put("PageControl.TabPosition", position);
    put("PageControl.TabHeight", tabHeight_);
    put("PageControl.TabWidth", tabWidth_);
    putChecked(cmd::ViewHelpInBrowser);
    putChecked(cmd::ViewHelpInDockingArea);
    put("PanelLeft.Visible", panelLeft_->isVisibleTo(this) ? 1 : 0);
    putChecked(cmd::ViewHelpInWindow);
    put("SplitterMain.Visible", panelLeft_->isVisibleTo(this) ? 1 : 0);
    put("SplitterMain.Align", left ? alLeft : alRight);
    const QString failure = store.sync();
    if (!failure.isEmpty()) services_.prompts.error(failure);
}

void MainWindow::restoreLayout() {
    SettingsStore& store = services_.settingsStore;
    const QString key = layoutKey();
    // A value missing from the store (or not a number) leaves the property as it is.
    auto getNamed = [&](const QString& name) -> std::optional<int> {
        const auto text = store.readText(key, name);
        if (!text) return std::nullopt;
        bool ok = false;
        const int value = text->toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    auto get = [&](const char* name) { return getNamed(QString::fromLatin1(name)); };
    // An item's check is stored under its stored name.
    auto check = [&](CommandId id) {
        if (const auto v = getNamed(id.name() + QStringLiteral(".Checked"))) action(id)->setChecked(*v != 0);
    };
    if (const auto state = get("FormMainPHP.WindowState")) {
        if (*state == wsMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        else if (*state == wsMinimized)
            setWindowState(windowState() | Qt::WindowMinimized);
    }
    if (auto width = get("PanelLeft.Width"); width && *width > 0) {
        // Kept on the screen, with room for the editor beside it, like the editor options are.
        const QRect screen = QApplication::primaryScreen()
                                 ? QApplication::primaryScreen()->availableGeometry()
                                 : QRect(0, 0, 1024, 768);
        const int widest = std::max(panelLeft_->minimumWidth(), screen.width() - kEditorRoom);
        width = std::clamp(*width, panelLeft_->minimumWidth(), widest);
        QList<int> sizes = splitter_->sizes();
        const int total = std::max(sizes.value(0) + sizes.value(1), *width + 100);
        if (dockingAreaOnLeft())
            splitter_->setSizes({*width, total - *width});
        else
            splitter_->setSizes({total - *width, *width});
    }
    check(cmd::ViewDockingShow);
    check(cmd::ViewDockingLeft);
    check(cmd::ViewDockingRight);
    if (const auto align = get("PanelLeft.Align"); align && (*align == alLeft || *align == alRight)) {
        placeDockingArea(*align == alLeft);
    }
    check(cmd::ViewTabsLeft);
    check(cmd::ViewTabsRight);
    check(cmd::ViewTabsTop);
    check(cmd::ViewTabsBottom);
    check(cmd::ViewTabsShow);
    if (const auto position = get("PageControl.TabPosition")) {
        const QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South, QTabWidget::West,
                                                     QTabWidget::East};
        if (*position >= 0 && *position <= 3) documentTabs_->setTabPosition(positions[*position]);
    }
    // 1 hides the tabs; any other value is their natural size.
    if (const auto h = get("PageControl.TabHeight")) tabHeight_ = *h == 1 ? 1 : 0;
    if (const auto w = get("PageControl.TabWidth")) tabWidth_ = *w == 1 ? 1 : 0;
    documentTabsShown_ = action(cmd::ViewTabsShow)->isChecked();
    applyDocumentTabSize();
    check(cmd::ViewHelpInBrowser);
    check(cmd::ViewHelpInDockingArea);
    if (const auto visible = get("PanelLeft.Visible")) panelLeft_->setVisible(*visible != 0);
    check(cmd::ViewHelpInWindow);
    if (const auto align = get("SplitterMain.Align"); align && (*align == alLeft || *align == alRight))
        placeDockingArea(*align == alLeft);
}

} // namespace wertan
