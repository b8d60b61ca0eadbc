/*
 * Shows a search's results in a two-column tree: a bold top-level row per file with a child row
 * per match, plus red groups listing files that could not be read or changed. Calls come in order:
 * begin, any number of addFile and setProgress, then finish, and showApplied once a preview's
 * changes have been applied. results_ keeps every FileResult as added, and the rows refer to it by
 * index through kResultRole and kMatchRole. So results_ is only appended to until the next begin
 * clears both it and the tree. checkedChanges reads the check boxes back through those indices,
 * and activate turns an activated row into openRequested.
 */
#include "search/ui/find_results_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wertan::search {

namespace {

// The roles of a match's line: the text before the match, the match, what replaces it (absent when
// only searching), the text after it.
constexpr int kResultRole = Qt::UserRole + 1; // index into the results (files and matches)
// A file row has -1 here; problem rows carry neither role, which is how checkedChanges, activate
// and addFile tell them apart.
constexpr int kMatchRole = Qt::UserRole + 2;  // index of a match within its file; -1 for a file
constexpr int kBeforeRole = Qt::UserRole + 3;
constexpr int kFoundRole = Qt::UserRole + 4;
constexpr int kReplacementRole = Qt::UserRole + 5;
constexpr int kAfterRole = Qt::UserRole + 6;

// Draws a match's line with the match on a coloured ground; in a preview the old text struck out
// on red, the new one on green.
class MatchLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only match rows in column 1 have kFoundRole; anything else is painted the usual way.
        if (!index.data(kFoundRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The row is drawn with its text cleared, so the style supplies background, selection and
        // focus and the pieces below are not drawn over plain text.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        QRect rect = opt.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        rect.adjust(2, 0, 0, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Each piece starts where the last ended and moves rect's left edge by its full width even
        // when clipped, so once the row is full the later pieces are skipped. With 300 px left and
        // a 280 px before-text, the match gets 20 px and nothing after it is drawn.
        auto piece = [&](const QString& text, const QColor& ground, bool struck) {
            if (text.isEmpty() || rect.width() <= 0) return;
            QFont font = opt.font;
            font.setStrikeOut(struck);
            painter->setFont(font);
            const int width = QFontMetrics(font).horizontalAdvance(text);
            const QRect box(rect.left(), rect.top(), std::min(width, rect.width()), rect.height());
            // No coloured ground on a selected row, so the selection colours stay readable.
            if (ground.isValid() && !selected) painter->fillRect(box, ground);
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
            rect.setLeft(rect.left() + width);
        };
        piece(index.data(kBeforeRole).toString(), {}, false);
        const QVariant replacement = index.data(kReplacementRole);
        // Searching: the match on yellow. Preview: the match struck out on red, then the
        // replacement on green.
        piece(index.data(kFoundRole).toString(),
              replacement.isValid() ? QColor(255, 200, 200) : QColor(255, 236, 140), replacement.isValid());
        if (replacement.isValid()) piece(replacement.toString(), QColor(190, 240, 190), false);
        piece(index.data(kAfterRole).toString(), {}, false);
        painter->restore();
    }
};

// "1 wystąpienie", "3 wystąpienia", "5 wystąpień" (and 12-14 take the third form).
QString counted(std::size_t n, const char* one, const char* few, const char* many) {
    // Only exactly 1 takes the first form. The few form needs a last digit of 2-4 with the last
    // two digits outside 12-14: 22 and 104 take it, 12, 112 and 25 do not, and 21 takes the many
    // form.
    const std::size_t tens = n % 100, units = n % 10;
    const char* form = n == 1 ? one : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few : many;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(form));
}

QString shownLine(const std::string& text) {
    // Tabs as spaces, so the line reads in one row.
    return QString::fromUtf8(text).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

// Progress and the apply button stay hidden, and stop disabled, until begin.
FindResultsPanel::FindResultsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindResultsPanel"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(180);
    progress_->setTextVisible(false);
    progress_->hide();
    stop_ = new QPushButton(QStringLiteral("Za&trzymaj"), this);
    stop_->setEnabled(false);
    apply_ = new QPushButton(QStringLiteral("Zastosuj zaznaczone &zmiany"), this);
    apply_->setObjectName(QStringLiteral("ApplyChanges"));
    apply_->hide();
    connect(stop_, &QPushButton::clicked, this, &FindResultsPanel::stopRequested);
    connect(apply_, &QPushButton::clicked, this, &FindResultsPanel::applyRequested);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Results"));
    tree_->setAccessibleName(QStringLiteral("Wyniki wyszukiwania"));
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("Miejsce"), QStringLiteral("Tekst")});
    tree_->setUniformRowHeights(true);
    // The tree owns the delegate; column 0 keeps the default painting.
    tree_->setItemDelegateForColumn(1, new MatchLineDelegate(tree_));
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(true);
    // itemActivated comes from a double click or the platform's activation key; activate ignores
    // rows that are neither files nor matches.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activate(item); });

    auto* top = new QHBoxLayout;
    top->addWidget(status_, 1);
    top->addWidget(progress_);
    top->addWidget(stop_);
    top->addWidget(apply_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(tree_);
}

void FindResultsPanel::begin(const QString& folder, const QString& pattern, bool replacing) {
    folder_ = folder;
    pattern_ = pattern;
    replacing_ = replacing;
    running_ = true;
    results_.clear();
    matches_ = 0;
    done_ = total_ = 0;
    tree_->clear();
    // A 0-0 range makes the bar a busy indicator until the first setProgress gives a total.
    progress_->setRange(0, 0);
    progress_->show();
    stop_->setEnabled(true);
    apply_->setVisible(replacing);
    // The apply button is shown for a preview but stays disabled until finish, since addFile
    // enables it only when no search runs.
    apply_->setEnabled(false);
    updateStatus();
}

QString FindResultsPanel::shownPath(const QString& path) const {
    // Paths inside the folder are shown relative to it; one whose relative form would begin with
    // ".." is shown whole. With folder /p, /p/a/b.php shows as a/b.php and /q/x.php as /q/x.php.
    const QString relative = QDir(folder_).relativeFilePath(path);
    return QDir::toNativeSeparators(relative.startsWith(QLatin1String("..")) ? path : relative);
}

// Files are kept in the order of their paths whatever order the workers find them in.
void FindResultsPanel::addFile(const FileResult& file) {
    // The index every row of this file will store, taken before the push.
    const int resultIndex = int(results_.size());
    results_.push_back(file);
    matches_ += file.matches.size();
    auto* fileItem = new QTreeWidgetItem;
    const QString name = shownPath(file.path);
    fileItem->setText(0, file.fromDocument
                             ? QStringLiteral("%1 (%2, otwarty dokument)").arg(name).arg(file.matches.size())
                             : QStringLiteral("%1 (%2)").arg(name).arg(file.matches.size()));
    fileItem->setToolTip(0, QDir::toNativeSeparators(file.path));
    fileItem->setData(0, kResultRole, resultIndex);
    fileItem->setData(0, kMatchRole, -1);
    fileItem->setFirstColumnSpanned(true);
    QFont bold = fileItem->font(0);
    bold.setBold(true);
    fileItem->setFont(0, bold);
    if (replacing_) {
        // Auto tristate ties the file's box to its matches: unchecking the file unchecks every
        // match, and a partial choice shows as partly checked.
        fileItem->setFlags(fileItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        fileItem->setCheckState(0, Qt::Checked);
    }
    for (std::size_t i = 0; i < file.matches.size(); ++i) {
        const FoundMatch& m = file.matches[i];
        auto* item = new QTreeWidgetItem(fileItem);
        item->setText(0, QStringLiteral("%1:%2").arg(m.line).arg(m.column));
        item->setData(0, kResultRole, resultIndex);
        item->setData(0, kMatchRole, int(i));
        // matchInLine and matchLength are byte offsets into the UTF-8 line, so the split is made
        // on the std::string before conversion.
        const std::string& line = m.lineText;
        // The line's indentation is left out; a cut line says so.
        QString before = shownLine(line.substr(0, m.matchInLine));
        if (m.lineCutBefore) {
            before.prepend(QStringLiteral("…"));
        } else {
            qsizetype indent = 0;
            while (indent < before.size() && before[indent].isSpace())
                ++indent;
            before = before.mid(indent);
        }
        item->setData(1, kBeforeRole, before);
        item->setData(1, kFoundRole, shownLine(line.substr(m.matchInLine, m.matchLength)));
        // The replacement is stored only in a preview; its presence is what makes the delegate
        // strike the match out.
        if (replacing_) item->setData(1, kReplacementRole, QString::fromUtf8(m.replacement));
        item->setData(1, kAfterRole,
                      shownLine(line.substr(m.matchInLine + m.matchLength)) +
                          (m.lineCutAfter ? QStringLiteral("…") : QString()));
        // The tooltip shows the full line as found, tabs and indentation included.
        item->setToolTip(1, QString::fromUtf8(line));
        if (replacing_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
    // A linear walk for the first file whose path sorts after this one. Equal paths go after the
    // earlier one, and a row without kResultRole also ends the walk. For example, with a.php and
    // c.php shown, b.php goes in at 1.
    int at = 0;
    while (at < tree_->topLevelItemCount()) {
        const QVariant index = tree_->topLevelItem(at)->data(0, kResultRole);
        if (!index.isValid() || results_[std::size_t(index.toInt())].path > file.path) break;
        ++at;
    }
    tree_->insertTopLevelItem(at, fileItem);
    fileItem->setExpanded(true);
    // While a search runs this keeps the button disabled; only a file added after finish could
    // enable it.
    if (replacing_) apply_->setEnabled(!running_);
    updateStatus();
}

void FindResultsPanel::setProgress(int done, int total) {
    done_ = done;
    total_ = total;
    // A range of at least 1 keeps a total of 0 from turning the bar back into a busy indicator.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(done);
    updateStatus();
}

// The counts are of files with matches (results_), not of files searched; finish adds the latter.
void FindResultsPanel::updateStatus() {
    const QString found = QStringLiteral("„%1”: %2 w %3")
                              .arg(pattern_, counted(matches_, "wystąpienie", "wystąpienia", "wystąpień"),
                                   counted(results_.size(), "pliku", "plikach", "plikach"));
    status_->setText(running_ ? QStringLiteral("Szukam w %1: %2 z %3 plików; %4")
                                    .arg(QDir::toNativeSeparators(folder_))
                                    .arg(done_)
                                    .arg(total_)
                                    .arg(found)
                              : found);
}

void FindResultsPanel::finish(const SearchSummary& summary) {
    running_ = false;
    progress_->hide();
    stop_->setEnabled(false);
    updateStatus();
    // Built on the text updateStatus has just set, so the final status keeps the pattern and
    // counts and adds files searched, binary files skipped and whether the search was stopped.
    QString end =
        status_->text() + QStringLiteral(" (przeszukano %1")
                              .arg(counted(std::size_t(summary.filesSearched), "plik", "pliki", "plików"));
    if (summary.binarySkipped > 0)
        end += QStringLiteral(", pominięto binarne: %1").arg(summary.binarySkipped);
    end += QStringLiteral(")");
    if (summary.stopped) end += QStringLiteral(" — przerwano");
    if (replacing_)
        end += results_.empty() ? QStringLiteral(".") : QStringLiteral(". Sprawdź zmiany i zatwierdź je.");
    status_->setText(end);
    // Apply is enabled only for a preview with at least one file of matches.
    apply_->setEnabled(replacing_ && !results_.empty());
    addProblems(QStringLiteral("Nie można odczytać"), summary.errors);
}

void FindResultsPanel::addProblems(const QString& title, const QStringList& problems) {
    // An empty list adds nothing; otherwise the group goes to the top, above the files, with
    // neither data role.
    if (problems.isEmpty()) return;
    auto* group = new QTreeWidgetItem;
    group->setText(0, QStringLiteral("%1 (%2)").arg(title).arg(problems.size()));
    group->setFirstColumnSpanned(true);
    group->setForeground(0, QColor(170, 0, 0));
    for (const QString& problem : problems) {
        auto* item = new QTreeWidgetItem(group);
        item->setText(0, problem);
        item->setFirstColumnSpanned(true);
        item->setForeground(0, QColor(170, 0, 0));
    }
    tree_->insertTopLevelItem(0, group);
    group->setExpanded(true);
}

void FindResultsPanel::showApplied(std::size_t replaced, int files, const QStringList& problems) {
    apply_->setEnabled(false);
    // The preview no longer stands for the files: its check boxes go.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* file = tree_->topLevelItem(i);
        // Both the flag and the check-state data go: a stored check state alone would still draw a
        // box.
        file->setFlags(file->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate));
        file->setData(0, Qt::CheckStateRole, QVariant());
        for (int j = 0; j < file->childCount(); ++j) {
            file->child(j)->setFlags(file->child(j)->flags() & ~Qt::ItemIsUserCheckable);
            file->child(j)->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    // This replaces the search status rather than appending to it; the problems get their own
    // group above the files.
    status_->setText(QStringLiteral("Zamieniono %1 w %2.")
                         .arg(counted(replaced, "wystąpienie", "wystąpienia", "wystąpień"),
                              counted(std::size_t(files), "pliku", "plikach", "plikach")) +
                     (problems.isEmpty()
                          ? QString()
                          : QStringLiteral(" Niektórych plików nie zmieniono (lista poniżej).")));
    addProblems(QStringLiteral("Nie zmieniono"), problems);
}

std::vector<FileChange> FindResultsPanel::checkedChanges() const {
    std::vector<FileChange> changes;
    // Walks the tree, so files come in path order and each file's matches in the order they were
    // added; problem groups are skipped.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fileItem = tree_->topLevelItem(i);
        const QVariant index = fileItem->data(0, kResultRole);
        if (!index.isValid()) continue;
        FileChange change;
        change.file = results_[std::size_t(index.toInt())];
        for (int j = 0; j < fileItem->childCount(); ++j) {
            const QTreeWidgetItem* item = fileItem->child(j);
            // Outside a preview, and after showApplied, rows carry no check state and count as
            // unchecked, so the result is empty.
            if (item->checkState(0) != Qt::Checked) continue;
            change.chosen.push_back(change.file.matches[std::size_t(item->data(0, kMatchRole).toInt())]);
        }
        // Files with nothing checked are left out; each change carries a copy of the whole
        // FileResult.
        if (!change.chosen.empty()) changes.push_back(std::move(change));
    }
    return changes;
}

void FindResultsPanel::activate(QTreeWidgetItem* item) {
    const QVariant index = item ? item->data(0, kResultRole) : QVariant();
    if (!index.isValid()) return;
    const FileResult& file = results_[std::size_t(index.toInt())];
    const int match = item->data(0, kMatchRole).toInt();
    // A file row opens its first match; a file with no matches opens nothing.
    if (match < 0) {
        if (!file.matches.empty())
            emit openRequested(file.path, file.matches[0].line, file.matches[0].column,
                               int(file.matches[0].end - file.matches[0].start));
        return;
    }
    const FoundMatch& m = file.matches[std::size_t(match)];
    emit openRequested(file.path, m.line, m.column, int(m.end - m.start));
}

} // namespace wertan::search
