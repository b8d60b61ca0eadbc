#pragma once
// The debugger's panels, each a widget the main window docks: "Zmienne" (the variable tree, read
// as its nodes open, with a note line for the debugger's messages), "Stos wywołań" (a click shows
// that frame's place and variables) and "Obserwowane" (the watched expressions and the evaluation
// line).
#include "debugger/dbgp_messages.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class QTreeView;
class QTreeWidget;

namespace wertan {

class DebugSession;
class VariableTreeModel;
class WatchListModel;

class VariablesPanel : public QWidget {
    Q_OBJECT
public:
    VariablesPanel(VariableTreeModel& model, QWidget* parent = nullptr);
    QTreeView* tree() const { return tree_; }
    // A message of the debugger above the tree; empty hides it.
    void showMessage(const QString& text);
    QString message() const;
    // The whole value of the last variable shown whole.
    QString wholeValueShown() const { return wholeValue_; }

signals:
    // "Obserwuj" on a variable.
    void watchRequested(const QString& expression);

private:
    void showMenu(const QPoint& at);
    void showWhole(const QString& name, const QByteArray& value);

    VariableTreeModel& model_;
    QLabel* message_;
    QTreeView* tree_;
    QString wholeValue_;
};

class StackPanel : public QWidget {
    Q_OBJECT
public:
    explicit StackPanel(QWidget* parent = nullptr);
    void setFrames(const QList<DbgpStackFrame>& frames);
    void clear();
    QTreeWidget* list() const { return list_; }
    int currentDepth() const;

signals:
    // A frame was chosen (0: the innermost).
    void frameChosen(int depth, const QString& path, int line);

private:
    QTreeWidget* list_;
    QList<DbgpStackFrame> frames_;
};

class WatchPanel : public QWidget {
    Q_OBJECT
public:
    WatchPanel(WatchListModel& model, DebugSession& session, QWidget* parent = nullptr);
    QTableView* table() const { return table_; }
    QLineEdit* evaluationLine() const { return evaluate_; }
    QString evaluationResult() const;

private:
    void evaluate();

    WatchListModel& model_;
    QPointer<DebugSession> session_;
    QTableView* table_;
    QLineEdit* add_;
    QLineEdit* evaluate_;
    QLabel* result_;
    int evaluation_ = 0;
};

} // namespace wertan
