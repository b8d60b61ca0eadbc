/*
 * Keeps one list of recently saved documents, stored in the file at listPath_, shown in two
 * places: as actions at the top of a menu and as rows of a three-column grid. addRecentDocument
 * and clearList change the file through the reopen-list functions, and then refresh rebuilds both
 * views from what the file now holds. The grid's current row is kept in lastSelectedRow_, and
 * selectedPath reads the path from that row. A path reaches the rest of the program only through
 * openDocument_, from a menu action, a double click or "&Otwórz". Each failure goes to
 * prompts_.error and ends that step.
 */
#include "settings/ui/reopen_list_dialog.h"

#include "platform/prompts.h"
#include "settings/reopen_list.h"
#include "text/win1250.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
// Column 1 of the grid holds the path, since refresh fills each row as number, path, saved-at.
constexpr int kPathColumn = 1;
} // namespace

// The window stays above the others. The menu is not parented to the dialog; refresh only adds
// actions to it and removes the ones it added.
ReopenListDialog::ReopenListDialog(Prompts& prompts, QString listPath, QMenu* menu,
                                   std::function<void(const QString&)> openDocument, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), prompts_(prompts),
      listPath_(std::move(listPath)), menu_(menu), openDocument_(std::move(openDocument)) {
    setObjectName(QStringLiteral("FormReOpenMore"));
    setWindowTitle(QStringLiteral("Otwórz ponownie"));
    resize(460, 320);

    // The grid starts with one empty row, and refresh later sets the real row count. The headings
    // arrive as Windows-1250 bytes and pass through fromWin1250.
    grid_ = new QTableWidget(1, 3, this);
    grid_->setObjectName(QStringLiteral("GridDocuments"));
    grid_->setAccessibleName(QStringLiteral("Ostatnio zapisane dokumenty"));
    QStringList headings;
    for (const std::string& h : recentGridHeadings())
        headings << fromWin1250(h);
    grid_->setHorizontalHeaderLabels(headings);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 40);
    grid_->setColumnWidth(1, 250);
    grid_->setColumnWidth(2, 120);
    // Only whole single rows can be selected and no cell can be edited, so the path that
    // selectedPath reads is always the text that refresh wrote.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows); // whole rows
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    open_ = new QPushButton(QStringLiteral("&Otwórz"), this);
    open_->setObjectName(QStringLiteral("BtnOpen"));
    clear_ = new QPushButton(QStringLiteral("&Wyczyść"), this);
    clear_->setObjectName(QStringLiteral("BtnClear"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    buttons->addWidget(open_);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(grid_, 1);
    column->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(open_, &QPushButton::clicked, this, &ReopenListDialog::openSelected);
    connect(clear_, &QPushButton::clicked, this, &ReopenListDialog::clearList);
    // The lambda takes only the new current row, which is -1 when no cell is current. During
    // refresh the signal blocker holds this back, so lastSelectedRow_ keeps its old value, and
    // selectedPath checks that value against the new row count.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { lastSelectedRow_ = row; });
    // A double click opens the document but leaves the dialog open. A row without a path opens
    // nothing.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        lastSelectedRow_ = row;
        const QString path = selectedPath();
        if (!path.isEmpty()) openDocument_(path);
        grid_->setFocus(); // the dialog stays open
    });
}

void ReopenListDialog::addRecentDocument(const QString& documentPath) {
    QString error;
    // The qualified name calls the free function that edits the file, not this member of the same
    // name. currentRecentTime supplies the saved-at stamp.
    if (!wertan::addRecentDocument(listPath_, documentPath, currentRecentTime(), &error)) {
        prompts_.error(error);
        return;
    }
    refresh();
}

void ReopenListDialog::refresh() {
    // The actions added by the previous refresh are removed before the file is read. If the read
    // then fails, the menu is left without recent items while the grid keeps its old rows.
    for (QAction* item : items_) {
        menu_->removeAction(item);
        item->deleteLater();
    }
    items_.clear();
    RecentList list;
    QString error;
    if (!refreshRecentDocuments(listPath_, &list, &error)) {
        prompts_.error(error);
        return;
    }
    if (!list.fileExists) return; // the submenu keeps its fixed items and the grid stays as it was

    // value(0) gives null for an empty menu, and insertAction(nullptr, …) appends. Every new
    // action goes in before the same first action, so the list's order is kept: with fixed items
    // [A] and paths x, y, the menu becomes [x, y, A].
    QAction* before = menu_->actions().value(0);
    for (const RecentMenuItem& m : recentMenuItems(list.documents)) {
        const QString path = fromWin1250(m.path);
        const QString hint = fromWin1250(m.hint);
        QString caption = path;
        // In an action's text, '&' marks the shortcut letter, so a doubled '&' shows as one:
        // "C:/a&b.php" becomes "C:/a&&b.php".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // a path shows as it is written
        auto* item = new QAction(caption, menu_);
        item->setToolTip(path);
        // The hint's long part: after the path and its bar (a path may itself hold a bar).
        item->setStatusTip(hint.mid(path.size() + 1));
        item->setData(path);
        // The path is captured by value, so each action opens its own document after the loop has
        // moved on.
        connect(item, &QAction::triggered, this, [this, path] { openDocument_(path); });
        menu_->insertAction(before, item);
        items_ << item;
    }

    // Signals stay blocked until refresh returns, so filling the grid and clearing its current
    // cell do not reach the currentCellChanged lambda.
    const QSignalBlocker block(grid_);
    const std::vector<RecentGridRow> rows = recentGridRows(list.documents);
    // clearContents deletes the items but keeps the headings. An empty list leaves zero rows.
    grid_->clearContents();
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const RecentGridRow& row = rows[std::size_t(r)];
        const QString cells[] = {fromWin1250(row.number), fromWin1250(row.path), fromWin1250(row.savedAt)};
        for (int c = 0; c < 3; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // After a rebuild no row is current, so nothing appears selected.
    grid_->setCurrentCell(-1, -1);
}

// show() returns at once, unlike exec(), but application modality keeps input away from the other
// windows while the dialog is visible.
void ReopenListDialog::open() {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

QString ReopenListDialog::selectedPath() const {
    // An empty result means there is nothing to open: no row was chosen, or the stored row is past
    // the end of the grid.
    if (lastSelectedRow_ < 0 || lastSelectedRow_ >= grid_->rowCount()) return {};
    const QTableWidgetItem* cell = grid_->item(lastSelectedRow_, kPathColumn);
    return cell ? cell->text() : QString();
}

// The dialog closes even when no row was chosen.
void ReopenListDialog::openSelected() {
    const QString path = selectedPath();
    if (!path.isEmpty()) openDocument_(path);
    accept();
}

// The views are rebuilt only after the file has been cleared; on failure both keep what they
// showed.
void ReopenListDialog::clearList() {
    QString error;
    if (!clearRecentDocuments(listPath_, &error)) {
        prompts_.error(error);
        return;
    }
    refresh();
}

} // namespace wertan
