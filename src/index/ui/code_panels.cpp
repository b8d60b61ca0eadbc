/*
 * Builds the docking panels and the symbol search box that list CodePlaceRow values and report
 * which place the user chose. Each shown item carries its row's path, line and column in custom
 * data roles, so a click or Enter reads them back from the item and emits openRequested or
 * itemChosen. PlaceListPanel fills a three-column list with a summary line, and ReferencesPanel
 * and ProblemsPanel only choose its captions and summary texts. OutlinePanel keeps its items in
 * row order so a row index maps to a tree item, and it keeps the selection across refills.
 * SymbolSearchDialog runs the given search on each edit of its line and passes Up, Down and page
 * keys from the line to the list.
 */
#include "index/ui/code_panels.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace wertan {

namespace {
// Roles on column 0 of each item. kRowRole is set only by the outline and holds the row's index,
// which selectedItem returns.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kColumnRole = Qt::UserRole + 2;
constexpr int kRowRole = Qt::UserRole + 3;

// Stores where a row leads, so the activation handlers need only the item and not the rows vector.
void setPlace(QTreeWidgetItem* item, const CodePlaceRow& row) {
    item->setData(0, kPathRole, row.path);
    item->setData(0, kLineRole, row.line);
    item->setData(0, kColumnRole, row.column);
}
} // namespace

PlaceListPanel::PlaceListPanel(const QString& caption, const QStringList& columns, QWidget* dockingArea,
                               QWidget* owner)
    : DockableToolWindow(caption, dockingArea, owner) {
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    body()->addWidget(summary_);
    list_ = new QTreeWidget(this);
    list_->setAccessibleName(caption);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels(columns);
    list_->header()->setStretchLastSection(true);
    body()->addWidget(list_, 1);
    // A double click and Enter both activate a row.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item)
            emit openRequested(item->data(0, kPathRole).toString(), item->data(0, kLineRole).toInt(),
                               item->data(0, kColumnRole).toInt());
    });
}

int PlaceListPanel::rowCount() const {
    return list_->topLevelItemCount();
}

// An out-of-range row gives an empty string; otherwise every column is joined, even an empty one,
// e.g. "a.php|3|zapisz();".
QString PlaceListPanel::rowText(int row) const {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item) return {};
    QStringList parts;
    for (int c = 0; c < item->columnCount(); ++c)
        parts << item->text(c);
    return parts.join(u'|');
}

// Replaces every row: clear() deletes the old items, and the new ones are added in a single call.
// Only the path and line columns are sized to their contents; the last column stretches to fill
// the rest.
void PlaceListPanel::setRows(const std::vector<CodePlaceRow>& rows, const QString& summary) {
    summary_->setText(summary);
    list_->clear();
    QList<QTreeWidgetItem*> items;
    for (const CodePlaceRow& row : rows) {
        // The path column shows the short shownPath while its tooltip gives the full path; the
        // text tooltip shows a line that the column cuts off.
        auto* item = new QTreeWidgetItem(QStringList{row.shownPath, QString::number(row.line), row.text});
        item->setToolTip(0, row.path);
        item->setToolTip(2, row.text);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        setPlace(item, row);
        items << item;
    }
    list_->addTopLevelItems(items);
    list_->resizeColumnToContents(0);
    list_->resizeColumnToContents(1);
    // The first row becomes current, so the keyboard starts at the top of a fresh list.
    if (!items.isEmpty()) list_->setCurrentItem(items.front());
}

ReferencesPanel::ReferencesPanel(QWidget* dockingArea, QWidget* owner)
    : PlaceListPanel(QStringLiteral("Odwołania"),
                     {QStringLiteral("Plik"), QStringLiteral("Linia"), QStringLiteral("Tekst")}, dockingArea,
                     owner) {
    setObjectName(QStringLiteral("ReferencesPanel"));
}

void ReferencesPanel::showReferences(const QString& symbol, const std::vector<CodePlaceRow>& rows) {
    // For 4 rows of "zapisz" the summary reads "Odwołania do „zapisz”: 4"; an empty result names
    // the symbol that was searched.
    const QString summary =
        rows.empty() ? QStringLiteral("Nie znaleziono odwołań do „%1” w kodzie projektu.").arg(symbol)
                     : QStringLiteral("Odwołania do „%1”: %2").arg(symbol).arg(rows.size());
    setRows(rows, summary);
}

ProblemsPanel::ProblemsPanel(QWidget* dockingArea, QWidget* owner)
    : PlaceListPanel(QStringLiteral("Problemy"),
                     {QStringLiteral("Plik"), QStringLiteral("Linia"), QStringLiteral("Opis")}, dockingArea,
                     owner) {
    setObjectName(QStringLiteral("ProblemsPanel"));
    // Fills the summary at once, so a new panel says there are no problems instead of showing a
    // blank label.
    showProblems({});
}

void ProblemsPanel::showProblems(const std::vector<CodePlaceRow>& rows) {
    setRows(rows, rows.empty() ? QStringLiteral("Brak problemów w otwartych plikach PHP.")
                               : QStringLiteral("Problemy w otwartych plikach PHP: %1").arg(rows.size()));
}

OutlinePanel::OutlinePanel(QWidget* dockingArea, QWidget* owner)
    : DockableToolWindow(QStringLiteral("Struktura"), dockingArea, owner) {
    setObjectName(QStringLiteral("OutlinePanel"));
    summary_ = new QLabel(this);
    body()->addWidget(summary_);
    tree_ = new QTreeWidget(this);
    tree_->setAccessibleName(QStringLiteral("Struktura"));
    tree_->setHeaderHidden(true);
    // Always expanded: members sit indented under their class, with no branches to fold.
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    body()->addWidget(tree_, 1);
    // A single click or Enter both jump. Only the line and column are sent, because the outline
    // shows one document.
    auto choose = [this](QTreeWidgetItem* item) {
        if (item) emit itemChosen(item->data(0, kLineRole).toInt(), item->data(0, kColumnRole).toInt());
    };
    connect(tree_, &QTreeWidget::itemClicked, this, choose);
    connect(tree_, &QTreeWidget::itemActivated, this, choose);
    // Starts in the state with no document.
    showOutline(QString(), {});
}

void OutlinePanel::showOutline(const QString& document, const std::vector<CodePlaceRow>& rows) {
    // The selection is kept by index, read before the items are deleted.
    const int selected = selectedItem();
    // The tree emits no signals while it is rebuilt and reselected.
    const QSignalBlocker block(tree_);
    tree_->clear();
    items_.clear();
    rows_ = rows;
    QTreeWidgetItem* parent = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CodePlaceRow& row = rows[i];
        // A row of depth above 0 goes under the last row of depth 0; one that comes before any
        // such row becomes a top-level item. For rows A(0), m(1), f(0), m sits under A and f is
        // top level.
        auto* item = row.depth > 0 && parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        if (row.depth == 0) parent = item;
        item->setText(0, row.text);
        item->setToolTip(0, QStringLiteral("%1, linia %2").arg(row.text).arg(row.line));
        setPlace(item, row);
        // items_ is filled in the same order as rows, so this index also reaches the item through
        // items_.
        item->setData(0, kRowRole, int(i));
        items_.push_back(item);
    }
    tree_->expandAll();
    summary_->setText(document.isEmpty() ? QStringLiteral("Brak aktywnego dokumentu PHP.")
                      : rows.empty()     ? QStringLiteral("%1: brak klas i funkcji.").arg(document)
                                         : document);
    // If the new rows are fewer than the old index, nothing stays selected.
    if (selected >= 0 && selected < int(items_.size())) selectItem(selected);
}

// An index outside the items clears both the selection and the current item. A valid one becomes
// current and is scrolled into view, with the tree's signals blocked.
void OutlinePanel::selectItem(int index) {
    const QSignalBlocker block(tree_);
    if (index < 0 || index >= int(items_.size())) {
        tree_->clearSelection();
        tree_->setCurrentItem(nullptr);
        return;
    }
    tree_->setCurrentItem(items_[std::size_t(index)]);
    tree_->scrollToItem(items_[std::size_t(index)]);
}

int OutlinePanel::selectedItem() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    // A current item that is not selected counts as no selection (-1).
    return item && item->isSelected() ? item->data(0, kRowRole).toInt() : -1;
}

QString OutlinePanel::itemText(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)]->text(0) : QString();
}

SymbolSearchDialog::SymbolSearchDialog(Search search, QWidget* parent)
    : QDialog(parent), search_(std::move(search)) {
    setObjectName(QStringLiteral("SymbolSearchDialog"));
    setWindowTitle(QStringLiteral("Znajdź symbol"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Nazwa (jej część albo pierwsze litery jej członów):"), this);
    layout->addWidget(label);
    line_ = new QLineEdit(this);
    label->setBuddy(line_);
    // The line filters its own key presses through eventFilter below.
    line_->installEventFilter(this);
    layout->addWidget(line_);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Znalezione symbole"));
    list_->setFocusPolicy(Qt::NoFocus); // the keys stay in the line; Up and Down reach the list
    // Focusing the dialog focuses the line, so typing always goes there.
    setFocusProxy(line_);
    layout->addWidget(list_, 1);
    note_ = new QLabel(this);
    layout->addWidget(note_);
    connect(line_, &QLineEdit::textChanged, this, &SymbolSearchDialog::refresh);
    connect(line_, &QLineEdit::returnPressed, this, &SymbolSearchDialog::openCurrent);
    connect(list_, &QListWidget::itemActivated, this, &SymbolSearchDialog::openCurrent);
    resize(560, 380);
}

// refresh is called directly, so every start rebuilds the list from the search. raise and
// activateWindow bring an open box to the front, and selectAll lets new typing replace the old
// text.
void SymbolSearchDialog::start(const QString& text) {
    line_->setText(text);
    refresh();
    show();
    raise();
    activateWindow();
    line_->setFocus();
    line_->selectAll();
}

QStringList SymbolSearchDialog::shownTexts() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

void SymbolSearchDialog::refresh() {
    list_->clear();
    // Leading and trailing spaces are ignored. An empty line does not call the search and shows
    // the hint instead.
    const QString typed = line_->text().trimmed();
    rows_ = typed.isEmpty() ? std::vector<CodePlaceRow>() : search_(typed);
    for (const CodePlaceRow& row : rows_) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1    %2:%3").arg(row.text, row.shownPath).arg(row.line));
        item->setToolTip(row.path);
        list_->addItem(item);
    }
    // The first result, the closest one, becomes current, so Enter alone opens it.
    if (list_->count() > 0) list_->setCurrentRow(0);
    note_->setText(typed.isEmpty() ? QStringLiteral("Wpisz część nazwy funkcji, klasy, metody lub stałej.")
                   : rows_.empty()
                       ? QStringLiteral("Nie znaleziono symbolu „%1” w kodzie projektu.").arg(typed)
                       : QStringLiteral("Znaleziono: %1").arg(rows_.size()));
}

void SymbolSearchDialog::openCurrent() {
    const int row = list_->currentRow();
    // Nothing happens when no row is current or when it lies beyond rows_.
    if (row < 0 || row >= int(rows_.size())) return;
    // A copy is taken, so the values emitted stay valid even if a slot restarts the search and
    // replaces rows_.
    const CodePlaceRow chosen = rows_[std::size_t(row)];
    hide();
    emit openRequested(chosen.path, chosen.line, chosen.column);
}

// Up and down in the line move through the list, so the hands stay on the keys.
bool SymbolSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The same key event goes to the list, which moves its current row. Returning true
            // stops the line from also handling it; every other key reaches the line as usual.
            QCoreApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wertan
