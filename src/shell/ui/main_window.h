#pragma once
// The main window "Wertan PHP": tool area, docking area, the "Kod" and "Przeglądaj" pages, the
// status bar, the whole command set, view options, layout persistence and the closing check.
#include "settings/user_settings.h"
#include "shell/commands/command_registry.h"
#include "shell/status_panels.h"
#include "shell/ui/shell_services.h"
#include "shell/ui/wiring/program_parts.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace wertan {

class CommandMenus;
class DocumentWorkspace;
class EditorEnvironment;
enum class ColouringKind;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Runs the window's creation step; the saved layout is restored right after it.
    explicit MainWindow(ShellServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creates the program's other windows in their order; the editor options become ready and the
    // file named by the first argument (if any) is opened.
    void createOtherWindows(const QStringList& arguments);

    // The options the user set, as the current snapshot; `currentSettings()` replaces them and tells
    // of each change.
    const UserSettings& settings() const { return settings_.values(); }
    CurrentSettings& currentSettings() { return settings_; }
    ShellServices& services() { return services_; }
    DocumentWorkspace& workspace() { return *workspace_; }
    EditorEnvironment& editorEnvironment() { return *environment_; }

    // The action of a command and the menus of the command table, by id.
    QAction* action(CommandId id) const;
    QMenu* menu(MenuId id) const;
    // Where each subsystem gives the handlers of its commands as it is wired in.
    CommandRegistry& commands() { return registry_; }
    // The handles of the parts made at start-up (empty until they are made).
    ProgramParts& parts() { return parts_; }
    const ProgramParts& parts() const { return parts_; }
    QString statusPanelText(StatusPanel panel) const;
    // Writes a status panel; a panel widens to show its whole text.
    void setStatusPanel(StatusPanel panel, const QString& text);
    QTabWidget* mainPageControl() const { return mainPages_; }
    QTabWidget* documentTabs() const { return documentTabs_; }
    QTabWidget* toolPages() const { return toolPages_; }
    QWidget* dockingArea() const { return panelLeft_; }
    // An empty docking area takes no more than its narrowest width; a window docked in it gets the
    // width it had before again. Run when a docked window comes or goes, and when shown.
    void fitDockingArea();
    QSplitter* mainSplitter() const { return splitter_; }
    // The "Kod" page's split: the document tabs, then whatever stands beside them.
    QSplitter* codeSplitter() const { return codeSplitter_; }
    QToolButton* documentListButton() const { return documentListButton_; }

    // The docking area's side and visibility, and the document tabs' view options.
    bool dockingAreaOnLeft() const;
    // The closing check: asks about every changed document; true when the program may close.
    bool closingCheck();
    // The activation step (splitter colour, docking side, project commands).
    void activationStep();
    void deactivationStep();
    // Enables the project menu, its two file commands and the project tool buttons exactly while a
    // project is open.
    void applyProjectCommandState();
    // Refreshes the Insert, Caps Lock and Num Lock panels.
    void refreshKeyboardPanels();
    // Runs what the program does when it is idle.
    void idleStep();
    // Names the active document and its state in the window's title.
    void refreshTitle();

    void saveLayout();
    void restoreLayout();

    // The main window's settings-store key.
    static QString layoutKey();

signals:
    // The program is closing (after the closing check and the layout): windows run their destroy steps.
    void closing();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Uploads of remote documents the closing check started; the window closes after them.
    int pendingUploads_ = 0;
    bool closeAfterUploads_ = false;
    // The HTML5 option the style menu was read for.
    bool styleMenuHtml5_ = false;

    void buildLayout();
    void buildStatusBar();
    void buildCommands();
    void reportMissingHandler(CommandId id);
    void buildToolArea();
    QWidget* buildToolPages();
    void fillPhpVariables();
    bool buildTagMenus();
    // Appends a tag file's entries to a menu; html: the entries are HTML, written in lower case
    // while HTML5 is. False (after the error box) when the file cannot be read.
    bool fillTagMenu(const char* file, QMenu* target, bool html);
    // The style menu is read anew from the file of the HTML5 option when the option changes.
    void followHtml5Option();
    void connectDocumentCommands();
    void connectViewCommands();
    void connectEditorPopupCommands();

    void toggleDockingArea();
    void switchDockingSide();
    void placeDockingArea(bool left);
    void toggleDocumentTabs();
    void setDocumentTabPosition(CommandId item);
    void applyDocumentTabSize();
    void placeDocumentListButton();
    void syncHighlighterMenu();
    void checkHighlighter(ColouringKind kind);
    enum class ClipboardAction { Copy, Cut, Paste };
    void editorClipboard(ClipboardAction what);
    // Hands the keyboard to the active document when a button or tab bar holds it.
    void keepKeyboardInDocument();

    ShellServices services_;
    CurrentSettings settings_;
    std::unique_ptr<EditorEnvironment> environment_;
    DocumentWorkspace* workspace_ = nullptr;

    CommandRegistry registry_;
    std::unique_ptr<CommandMenus> commandMenus_;
    QList<QLabel*> panels_;
    QWidget* toolArea_ = nullptr;
    QTabWidget* toolPages_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSplitter* codeSplitter_ = nullptr;
    QWidget* panelLeft_ = nullptr;
    int dockWidth_ = 240; // the docking area's width while it holds a window
    QTabWidget* mainPages_ = nullptr;
    QTabWidget* documentTabs_ = nullptr;
    QToolButton* documentListButton_ = nullptr;
    // The tool buttons enabled only while a project is open.
    QList<QToolButton*> projectButtons_;
    bool documentTabsShown_ = true;
    int tabHeight_ = 0; // 0: natural size
    int tabWidth_ = 0;
    bool layoutRestorable_ = true;
    ProgramParts parts_;
};

} // namespace wertan
