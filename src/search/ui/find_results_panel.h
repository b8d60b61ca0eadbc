#pragma once
// The results of "Znajdź w plikach": one branch per file, filled as the files are found, with a
// line per match (its line and column, the line's text with the match marked); progress and a stop
// button above. A search for replacement shows each change as a preview (the old text struck out
// beside the new) with a check box per match and per file; nothing changes until the user applies
// the checked changes. A double click on a match opens its place.
#include "search/find_in_files.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace wertan::search {

class FindResultsPanel : public QWidget {
    Q_OBJECT
public:
    explicit FindResultsPanel(QWidget* parent = nullptr);

    // A new search in a folder; `replacing` shows the preview with its check boxes.
    void begin(const QString& folder, const QString& pattern, bool replacing);
    void addFile(const FileResult& file);
    void setProgress(int done, int total);
    void finish(const SearchSummary& summary);
    // After the changes were applied: what became of them; problems stay listed.
    void showApplied(std::size_t replaced, int files, const QStringList& problems);

    bool isReplacing() const { return replacing_; }
    // The checked matches of each file, in text order.
    std::vector<FileChange> checkedChanges() const;
    const std::vector<FileResult>& results() const { return results_; }

    QTreeWidget* tree() const { return tree_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* applyButton() const { return apply_; }

signals:
    void stopRequested();
    void applyRequested();
    // A match double-clicked: its file, line and column (from 1) and length in bytes.
    void openRequested(const QString& path, int line, int column, int length);

private:
    void activate(QTreeWidgetItem* item);
    void addProblems(const QString& title, const QStringList& problems);
    QString shownPath(const QString& path) const;
    void updateStatus();

    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* apply_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QString folder_;
    QString pattern_;
    bool replacing_ = false;
    bool running_ = false;
    std::vector<FileResult> results_;
    std::size_t matches_ = 0;
    int done_ = 0;
    int total_ = 0;
};

} // namespace wertan::search
