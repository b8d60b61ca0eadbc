#pragma once
// The panels of the project's code in the docking area: "Odwołania" (the uses of a symbol),
// "Struktura" (the active document's classes, functions and constants) and "Problemy" (what the
// index finds wrong in the open documents), and the box that finds a symbol by part of its name.
// They show rows they are given and say which place the user chose.
#include "catalogue/ui/dockable_tool_window.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace wertan {

// A place in a file: its path, the 1-based line and character column, and what the row says.
struct CodePlaceRow {
    QString path;
    QString shownPath; // relative to the indexed folder where it lies in it
    int line = 0;
    int column = 0;
    QString text;  // the line's text, a problem's message, a symbol's name
    int depth = 0; // the outline: 0 top level, 1 a member
};

// Rows of a file and a line that open their place on a double click or Enter.
class PlaceListPanel : public DockableToolWindow {
    Q_OBJECT
public:
    PlaceListPanel(const QString& caption, const QStringList& columns, QWidget* dockingArea, QWidget* owner);

    QTreeWidget* list() const { return list_; }
    QLabel* summary() const { return summary_; }
    int rowCount() const;
    // The row's columns joined by "|" ("a.php|3|zapisz();"), for tests and the screen reader.
    QString rowText(int row) const;

signals:
    void openRequested(const QString& path, int line, int column);

protected:
    void setRows(const std::vector<CodePlaceRow>& rows, const QString& summary);

private:
    QLabel* summary_;
    QTreeWidget* list_;
};

class ReferencesPanel : public PlaceListPanel {
    Q_OBJECT
public:
    ReferencesPanel(QWidget* dockingArea, QWidget* owner);
    // The uses of `symbol`: each with its file, line and the line's text.
    void showReferences(const QString& symbol, const std::vector<CodePlaceRow>& rows);
};

class ProblemsPanel : public PlaceListPanel {
    Q_OBJECT
public:
    ProblemsPanel(QWidget* dockingArea, QWidget* owner);
    void showProblems(const std::vector<CodePlaceRow>& rows);
};

class OutlinePanel : public DockableToolWindow {
    Q_OBJECT
public:
    OutlinePanel(QWidget* dockingArea, QWidget* owner);

    // The items of a document (members with depth 1 under the class before them); `document`
    // names it in the title row.
    void showOutline(const QString& document, const std::vector<CodePlaceRow>& rows);
    // Selects the item at an index of the rows (-1: none) without jumping to it.
    void selectItem(int index);
    int selectedItem() const;
    int itemCount() const { return int(items_.size()); }
    QString itemText(int index) const;
    QTreeWidget* tree() const { return tree_; }

signals:
    // An item was clicked (or chosen with Enter).
    void itemChosen(int line, int column);

private:
    QLabel* summary_;
    QTreeWidget* tree_;
    std::vector<QTreeWidgetItem*> items_;
    std::vector<CodePlaceRow> rows_;
};

// "Znajdź symbol": a line to type part of a name (or its humps) and the symbols found, the closest
// first; Enter or a double click opens the chosen one.
class SymbolSearchDialog : public QDialog {
    Q_OBJECT
public:
    using Search = std::function<std::vector<CodePlaceRow>(const QString& typed)>;
    SymbolSearchDialog(Search search, QWidget* parent);

    // Shows the box with an empty line (or the text given), the line focused.
    void start(const QString& text = QString());
    QLineEdit* line() const { return line_; }
    QListWidget* list() const { return list_; }
    QStringList shownTexts() const;

signals:
    void openRequested(const QString& path, int line, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void openCurrent();

    Search search_;
    QLineEdit* line_;
    QLabel* note_;
    QListWidget* list_;
    std::vector<CodePlaceRow> rows_;
};

} // namespace wertan
