#pragma once
// "Znajdź w plikach" in the program: the dialog, the results panel docked under the editor, the
// search of the folder the program works in (the project index's folder) or a chosen one with the
// open documents' texts in place of their files, and the replacement: open documents through their
// text (one undo step each), other files written in the background.
#include "search/find_in_files.h"

#include <QObject>

class QDockWidget;

namespace wertan {

class MainWindow;

namespace search {
class FindInFilesDialog;
class FindResultsPanel;
} // namespace search

class FindInFilesWiring : public QObject {
    Q_OBJECT
public:
    explicit FindInFilesWiring(MainWindow& main);

    search::FindInFilesDialog* dialog() const { return dialog_; }
    search::FindResultsPanel* panel() const { return panel_; }
    QDockWidget* dock() const { return dock_; }
    search::FindInFiles& search() { return search_; }
    bool isReplacing() const { return replace_.isRunning(); }

    // The command: the dialog with the editor's selection as the text to find.
    void showDialog();

signals:
    // The checked changes were applied (documents changed, files written or reported).
    void changesApplied();

private:
    void startSearch(bool replacing);
    void applyChanges();
    void filesReplaced(const std::vector<search::ReplaceOutcome>& outcomes);
    void openPlace(const QString& path, int line, int column, int length);
    QString workFolder() const;

    MainWindow& main_;
    search::FindInFiles search_;
    search::ReplaceInFiles replace_;
    search::FindInFilesDialog* dialog_ = nullptr;
    search::FindResultsPanel* panel_ = nullptr;
    QDockWidget* dock_ = nullptr;
    // What the open documents' part of an application did, until the files' part reports.
    std::size_t documentsReplaced_ = 0;
    int documentsChanged_ = 0;
    QStringList documentProblems_;
};

} // namespace wertan
