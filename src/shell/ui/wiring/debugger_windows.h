#pragma once
// The step debugger in the program: the breakpoints shown in the editors' margins (F9, a click in
// the margin, a condition from the margin's menu or a command), moving with the edited lines and
// kept with the project or the last session; the "Debugowanie" commands; a debug run of the active
// page through a built-in PHP server with Xdebug, loaded in the browser page with the trigger; at a
// stop the file opened at the marked line, the panels "Zmienne", "Stos wywołań" and "Obserwowane"
// filled, and values shown under the mouse. Messages of the engine go to the variables panel and
// the status bar, never into a box from a socket's answer.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QDockWidget;

namespace wertan {

class BreakpointModel;
class CodeEditor;
class DebugLauncher;
class DebugSession;
class Document;
class DocumentPage;
class MainWindow;
class StackPanel;
class VariableTreeModel;
class VariablesPanel;
class WatchListModel;
class WatchPanel;

class DebuggerWiring : public QObject {
    Q_OBJECT
public:
    explicit DebuggerWiring(MainWindow& main);
    ~DebuggerWiring() override;

    BreakpointModel& breakpoints() { return *breakpoints_; }
    DebugSession& session() { return *session_; }
    DebugLauncher& launcher() { return *launcher_; }
    VariableTreeModel& variables() { return *variables_; }
    WatchListModel& watches() { return *watches_; }
    VariablesPanel* variablesPanel() const { return variablesPanel_; }
    StackPanel* stackPanel() const { return stackPanel_; }
    WatchPanel* watchPanel() const { return watchPanel_; }
    QList<QDockWidget*> docks() const { return docks_; }
    // The file the breakpoints are kept in now.
    QString breakpointFile() const { return breakpointFile_; }
    // The last message shown (Polish) and the last value shown under the mouse.
    QString lastMessage() const { return lastMessage_; }
    QString lastHoverText() const { return lastHover_; }
    // Shows the value of what stands at a byte of an editor, as resting the mouse there does.
    void showValueAt(CodeEditor* editor, long position, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The page stopped and the editor shows the line (the panels fill in after).
    void stopShown(const QString& path, int line);

private:
    void buildPanels();
    void registerCommands();
    void observe(DocumentPage* page);
    void watchEditor(CodeEditor* editor);
    void documentEdited(Document* document, long position, long removed);
    void refreshMarks();
    void refreshMarks(DocumentPage* page);
    QString pathOf(const Document* document) const;
    DocumentPage* pageOfEditor(const CodeEditor* editor) const;
    void toggleAt(CodeEditor* editor, int line);
    void askCondition(CodeEditor* editor, int line);
    void marginMenu(CodeEditor* editor, int line, const QPoint& at);
    void startOrContinue();
    // Asks for a page on the disk and runs it under the debugger.
    void chooseAndStart();
    void startPage(const QString& path);
    void step(bool (DebugSession::*how)());
    void runToCaret();
    void onBreak(const QString& path, int line, const QString& reason);
    void onPageEnded(bool reachedBreak);
    void showPlace(const QString& path, int line, bool focusEditor = true);
    void clearExecutionMarks();
    void showDocks();
    void note(const QString& text);
    void keepBreakpointsWith();
    void saveBreakpoints();

    MainWindow& main_;
    BreakpointModel* breakpoints_;
    DebugSession* session_;
    DebugLauncher* launcher_;
    VariableTreeModel* variables_;
    WatchListModel* watches_;
    VariablesPanel* variablesPanel_ = nullptr;
    StackPanel* stackPanel_ = nullptr;
    WatchPanel* watchPanel_ = nullptr;
    QList<QDockWidget*> docks_;
    QSet<const Document*> observed_;
    QSet<const QObject*> watchedEditors_;
    struct TextSize {
        int lines = 1;
        long length = 0;
    };
    QHash<const Document*, TextSize> sizes_;
    QTimer saveDelay_;
    QString breakpointFile_;
    QString baseFolder_;
    QString lastMessage_;
    QString lastHover_;
    QString runPage_;
    int hoverTicket_ = 0;
    bool loadingBreakpoints_ = false;
};

} // namespace wertan
