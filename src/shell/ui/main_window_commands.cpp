// The command set of the main window: the menus and pop-ups built from the command table, the
// handlers of the commands the main window answers itself, and the tool area.
#include "platform/program_files.h"
#include "shell/ui/main_window.h"

#include "editor/colouring_kind.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_environment.h"
#include "platform/launcher.h"
#include "platform/prompts.h"
#include "shell/ui/command_menus.h"
#include "shell/ui/documents/document_workspace.h"
#include "text/text_utils.h"
#include "text/win1250.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace wertan {

namespace {

// The colouring each item of the "Po&dświetlanie" menu applies.
const std::pair<CommandId, ColouringKind> kColourings[] = {{cmd::ColourPhp, ColouringKind::Php},
                                                           {cmd::ColourHtml, ColouringKind::Html},
                                                           {cmd::ColourSql, ColouringKind::Sql},
                                                           {cmd::ColourJavaScript, ColouringKind::JavaScript},
                                                           {cmd::ColourCss, ColouringKind::Css}};

// Maps a tool-button icon to a Qt standard pixmap. Paste, None and any value not listed fall
// through to the SP_DialogApplyButton returned after the switch.
QStyle::StandardPixmap standardPixmap(ToolIcon icon) {
    switch (icon) {
    case ToolIcon::NewFile:
        return QStyle::SP_FileIcon;
    case ToolIcon::Open:
        return QStyle::SP_DialogOpenButton;
    case ToolIcon::Save:
        return QStyle::SP_DialogSaveButton;
    case ToolIcon::Copy:
        return QStyle::SP_FileDialogContentsView;
    case ToolIcon::Cut:
        return QStyle::SP_DialogDiscardButton;
    case ToolIcon::Paste:
    case ToolIcon::None:
        break;
    }
    return QStyle::SP_DialogApplyButton;
}

} // namespace

// Returns null until buildCommands has made commandMenus_. Callers that dereference the result,
// such as reportMissingHandler and checkHighlighter, depend on that build having run.
QAction* MainWindow::action(CommandId id) const {
    return commandMenus_ ? commandMenus_->action(id) : nullptr;
}

QMenu* MainWindow::menu(MenuId id) const {
    return commandMenus_ ? commandMenus_->menu(id) : nullptr;
}

// The order matters: the menus and actions are built from the command table first, so that
// menu(menus::EditorPopup) and the actions the connect steps use already exist. workspace_ must
// already be set, because it is dereferenced here and captured by the handlers.
void MainWindow::buildCommands() {
    commandMenus_ = std::make_unique<CommandMenus>(mainWindowCommands(), registry_, this, menuBar());
    // Any command whose handler is never set reports through reportMissingHandler instead of doing
    // nothing.
    registry_.setMissingHandlerReport([this](CommandId id) { reportMissingHandler(id); });
    workspace_->setEditorPopupMenu(menu(menus::EditorPopup));
    connectDocumentCommands();
    connectViewCommands();
    connectEditorPopupCommands();
}

void MainWindow::reportMissingHandler(CommandId id) {
    // Only a main window made without the program's other windows (as tests make it) gets here.
    QString caption = action(id)->text();
    // Strips the mnemonic marker from the action's caption, so "&Zapisz" is shown as "Zapisz" in
    // the message.
    caption.remove(QLatin1Char('&'));
    services_.prompts.message(
        QStringLiteral("Polecenie \"%1\" nie jest jeszcze dostępne w tej wersji programu.").arg(caption));
}

void MainWindow::connectDocumentCommands() {
    DocumentWorkspace* w = workspace_;
    CommandRegistry& r = registry_;
    // Shared by FileOpen. It first switches the main page control to its first page, then runs the
    // workspace's open dialog.
    const auto openWithDialog = [this] {
        mainPages_->setCurrentIndex(0);
        workspace_->openWithDialog();
    };
    // These lambdas capture the workspace pointer by value at wiring time, so they keep using that
    // object even if workspace_ were later replaced.
    r.setHandler(cmd::FileNew, [w] { w->newPhpDocument(); });
    r.setHandler(cmd::FileNewSql, [w] { w->newSqlDocument(); });
    r.setHandler(cmd::FileOpen, openWithDialog);
    r.setHandler(cmd::FileSave, [w] { w->saveDocument(); });
    r.setHandler(cmd::FileSaveAll, [w] { w->saveAllDocuments(); });
    r.setHandler(cmd::FileSaveAs, [w] { w->saveDocumentAs(); });
    r.setHandler(cmd::FileClose, [w] { w->closeActive(); });
    r.setHandler(cmd::FileCloseAll, [w] { w->closeAll(); });
    r.setHandler(cmd::FileExit, [this] { close(); });
    r.setHandler(cmd::EditCopy, [this] { editorClipboard(ClipboardAction::Copy); });
    r.setHandler(cmd::EditCut, [this] { editorClipboard(ClipboardAction::Cut); });
    r.setHandler(cmd::EditPaste, [this] { editorClipboard(ClipboardAction::Paste); });
    r.setHandler(cmd::EditPasteNew, [w] { w->pasteIntoNewDocument(); });
    // Starts the presentation program from the program files, with the program directory as its
    // working directory. If the start fails, it shows the launcher's error text.
    r.setHandler(cmd::ToolsPresentation, [this] {
        const QString program = services_.paths.file(programfiles::kPresentationFolder);
        QString error;
        if (!services_.launcher.startProgram(program, {}, services_.paths.directory(), &error))
            services_.prompts.error(error);
    });
    // Opens a mailto link that has only a subject and no recipient, through the launcher. A
    // failure shows the launcher's error.
    r.setHandler(cmd::HelpMail, [this] {
        QString error;
        if (!services_.launcher.openDocument(QStringLiteral("mailto:?Subject=Wertan PHP"), &error))
            services_.prompts.error(error);
    });
}

void MainWindow::connectViewCommands() {
    CommandRegistry& r = registry_;
    r.setHandler(cmd::ViewDockingShow, [this] { toggleDockingArea(); });
    // Both the Left and Right items call the same toggle, so each flips the current side rather
    // than setting the named one.
    r.setHandler(cmd::ViewDockingLeft, [this] { switchDockingSide(); });
    r.setHandler(cmd::ViewDockingRight, [this] { switchDockingSide(); });
    r.setHandler(cmd::ViewTabsShow, [this] { toggleDocumentTabs(); });
    DocumentWorkspace* w = workspace_;
    r.setHandler(cmd::ViewSplitSideBySide, [w] { w->splitActiveView(Qt::Horizontal); });
    r.setHandler(cmd::ViewSplitAbove, [w] { w->splitActiveView(Qt::Vertical); });
    r.setHandler(cmd::ViewSplitOff, [w] { w->unsplitActiveView(); });
    // The four tab-position items share one method. Each lambda captures its own item by value, so
    // setDocumentTabPosition can tell which one was chosen.
    for (const CommandId item :
         {cmd::ViewTabsLeft, cmd::ViewTabsRight, cmd::ViewTabsTop, cmd::ViewTabsBottom})
        r.setHandler(item, [this, item] { setDocumentTabPosition(item); });
}

void MainWindow::connectEditorPopupCommands() {
    DocumentWorkspace* w = workspace_;
    CommandRegistry& r = registry_;
    // The pop-up clipboard items act directly on the active editor, unlike the Edit items, which
    // go through editorClipboard. With no active editor they do nothing.
    r.setHandler(cmd::PopupCopy, [w] {
        if (auto* e = w->activeEditor()) e->copy();
    });
    r.setHandler(cmd::PopupCut, [w] {
        if (auto* e = w->activeEditor()) e->cut();
    });
    r.setHandler(cmd::PopupPaste, [w] {
        if (auto* e = w->activeEditor()) e->paste();
    });
    for (const auto& [item, kind] : kColourings)
        r.setHandler(item, [w, kind = kind] {
            if (CodeEditor* editor = w->activeEditor()) w->applyKind(editor, kind);
        });
    r.setHandler(cmd::ColourOff, [this] {
        // This removes colouring through the editor environment, while the colour items above
        // apply it through the workspace.
        if (CodeEditor* editor = workspace_->activeEditor()) environment_->removeColouring(editor);
    });
    r.setHandler(cmd::PopupNewPhp, [w] { w->newPhpDocument(); });
    r.setHandler(cmd::PopupNewClean, [w] { w->newCleanDocument(); });
    // Behaves the same as the FileOpen handler.
    r.setHandler(cmd::PopupOpen, [this] {
        mainPages_->setCurrentIndex(0);
        workspace_->openWithDialog();
    });
    r.setHandler(cmd::PopupOpenAtCursor, [w] { w->openFileAtSelection(); });
    r.setHandler(cmd::PopupSave, [w] { w->saveDocument(); });
    r.setHandler(cmd::PopupSaveAs, [w] { w->saveDocumentAs(); });
    r.setHandler(cmd::PopupClose, [w] { w->closeActive(); });
    r.setHandler(cmd::PopupCloseAll, [w] { w->closeAll(); });
}

void MainWindow::checkHighlighter(ColouringKind kind) {
    // Checks every colouring item whose kind matches. A kind with no item in kColourings checks
    // nothing.
    for (const auto& [item, itemKind] : kColourings)
        if (itemKind == kind) action(item)->setChecked(true);
}

void MainWindow::syncHighlighterMenu() {
    CodeEditor* editor = workspace_->activeEditor();
    // For example, an active editor coloured as Sql checks ColourSql. With no active editor, or an
    // editor without colouring, ColourOff is checked instead.
    const auto kind = editor ? environment_->colouringOf(editor) : std::nullopt;
    if (kind)
        checkHighlighter(*kind);
    else
        action(cmd::ColourOff)->setChecked(true);
}

// The tool area: the six small buttons and the tool pages above, the lower row below.
void MainWindow::buildToolArea() {
    // The column holds two rows. The upper row has the small-button grid and the tool pages, which
    // take the stretch; the lower row is added below.
    auto* column = new QVBoxLayout(toolArea_);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(4);
    column->addLayout(upper);
    auto* small = new QWidget(toolArea_);
    auto* grid = new QGridLayout(small);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    upper->addWidget(small);
    upper->addWidget(buildToolPages(), 1);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(2);
    column->addLayout(lower);

    // Counts only the Small buttons and lays them out in a three-column grid. The fourth small
    // button (index 3) goes to row 1, column 0, so six buttons fill two rows of three.
    int smallIndex = 0;
    // HtmlPage maps to tab 0 and every other row to tab 1. The lambda is only called for the two
    // page rows. pageRow's static_cast relies on buildToolPages giving each page a QHBoxLayout.
    const auto page = [this](ToolRow row) { return toolPages_->widget(row == ToolRow::HtmlPage ? 0 : 1); };
    const auto pageRow = [page](ToolRow row) { return static_cast<QBoxLayout*>(page(row)->layout()); };
    for (const ToolButtonEntry& entry : mainWindowToolButtons()) {
        const bool onPage = entry.row == ToolRow::HtmlPage || entry.row == ToolRow::PhpPage;
        QWidget* parent = onPage ? page(entry.row) : entry.row == ToolRow::Small ? small : toolArea_;
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(entry.objectName));
        b->setText(QString::fromUtf8(entry.text));
        b->setAutoRaise(true);
        const QString hint = QString::fromUtf8(entry.hint);
        // The hint is split at its first '|': the part before it becomes the tooltip, and
        // everything after it, including any further '|', becomes the status tip. A hint with no
        // '|' serves as both.
        b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        b->setStatusTip(hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint);
        if (!entry.command.isNone())
            connect(b, &QToolButton::clicked, action(entry.command), &QAction::trigger);
        if (!entry.popup.isNone()) {
            b->setMenu(menu(entry.popup));
            // A button with only a menu opens it on any click. A button with both a command and a
            // menu runs the command from its body and opens the menu from its arrow.
            b->setPopupMode(entry.command.isNone() ? QToolButton::InstantPopup
                                                   : QToolButton::MenuButtonPopup);
        }
        // Collected here so that applyProjectCommandState, called at the end, can enable or
        // disable them.
        if (entry.projectOnly) projectButtons_ << b;
        switch (entry.row) {
        case ToolRow::Small:
            b->setIcon(style()->standardIcon(standardPixmap(entry.icon)));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setFixedSize(24, 24);
            grid->addWidget(b, smallIndex / 3, smallIndex % 3);
            ++smallIndex;
            break;
        case ToolRow::HtmlPage:
        case ToolRow::PhpPage:
            pageRow(entry.row)->addWidget(b);
            break;
        case ToolRow::Lower:
            lower->addWidget(b);
            break;
        case ToolRow::LowerRight:
            // Each LowerRight button gets a stretch before it, which pushes it, and anything added
            // after it, to the right end of the lower row.
            lower->addStretch(1);
            lower->addWidget(b);
            break;
        }
    }
    // The trailing stretches keep each page's buttons packed to the left.
    pageRow(ToolRow::HtmlPage)->addStretch(1);
    pageRow(ToolRow::PhpPage)->addStretch(1);
    menu(menus::Browse)->setDefaultAction(action(cmd::MiniBrowser));
    fillPhpVariables();
    // Runs only after projectButtons_ is complete, so the project buttons start out matching the
    // current project state.
    applyProjectCommandState();
}

// The tool pages: "HTML" with the generators and the style menu, "PHP" with the constants.
QWidget* MainWindow::buildToolPages() {
    toolPages_ = new QTabWidget(toolArea_);
    toolPages_->setObjectName(QStringLiteral("ToolPages"));
    // The fixed height keeps the tool area from growing with its pages.
    toolPages_->setFixedHeight(62);
    for (const QString& title : {QStringLiteral("HTML"), QStringLiteral("PHP")}) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        // Only the HTML page sets its own spacing; the PHP page keeps the layout's default
        // spacing.
        if (title == QStringLiteral("HTML")) row->setSpacing(2);
        toolPages_->addTab(page, title);
    }
    return toolPages_;
}

void MainWindow::fillPhpVariables() {
    QMenu* variables = menu(menus::PhpVariables);
    // Each nullptr entry becomes a separator in the menu instead of an item.
    const char* names[] = {
        "$QUERY_STRING", nullptr,      "$HTTP_GET_VARS",  "$HTTP_POST_VARS", "$HTTP_COOKIE_VARS",
        nullptr,         "$PHP_SELF",  "$HTTP_REFERER",   nullptr,           "$REMOTE_ADDR",
        "$REMOTE_HOST",  "$HTTP_HOST", "$HTTP_USER_AGENT"};
    for (const char* name : names) {
        if (!name) {
            variables->addSeparator();
            continue;
        }
        QAction* item = variables->addAction(QString::fromLatin1(name));
        item->setStatusTip(QStringLiteral("Wstawia"));
        connect(item, &QAction::triggered, this, [this, item] {
            // Takes the item's caption, drops every '&' from its Windows-1250 form, converts it
            // back, and inserts the result into the workspace.
            workspace_->insertText(fromWin1250(removeChar('&', toWin1250(item->text()))));
        });
    }
}

} // namespace wertan
