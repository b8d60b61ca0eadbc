/*
 * A widget for editing a table of text values held in `grid_`, with one column per header and
 * buttons to add, remove and clear rows. The QTableWidget only shows `grid_`. A typed cell goes
 * into `grid_` as Windows-1250 bytes. Every change of rows (add, remove, clear, drag) changes
 * `grid_` first, and then `refill` redraws the table from it. `refilling_` marks a redraw, so the
 * itemChanged signals it causes are not written back. `rowsEdited` follows add, remove, and focus
 * leaving the table for another control of the same window; `rowsCleared` follows clear.
 */
#include "generators/ui/value_grid_editor.h"

#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
QPushButton* gridButton(const QString& caption, const QString& hint, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    setHint(button, hint); // every hint of the grid's buttons has both parts
    // Turned off so the button does not become the default button whenever it takes focus.
    button->setAutoDefault(false);
    return button;
}
} // namespace

ValueGridEditor::ValueGridEditor(const QStringList& headers, const QString& objectName, QWidget* parent)
    : QWidget(parent), grid_(int(headers.size())) {
    // The table starts with one row; the `refill` below sets the real row count from `grid_`.
    table_ = new QTableWidget(1, int(headers.size()), this);
    table_->setObjectName(objectName);
    table_->setAccessibleName(QStringLiteral("Wartości"));
    table_->setHorizontalHeaderLabels(headers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Movable sections let a row be dragged by its number; the sectionMoved handler below turns
    // the drag into a move in `grid_`.
    table_->verticalHeader()->setSectionsMovable(true);
    // Rows are as tall as one line of the table's font plus 6 pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->verticalHeader()->setToolTip(QStringLiteral("Przeciągnij numer rzędu, aby przenieść rząd."));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table_->setTabKeyNavigation(true);
    table_->setMinimumSize(260, 150);

    add_ = gridButton(QStringLiteral("Dodaj rząd"), QStringLiteral("Dodaj rząd|Dodaje rząd do tabeli."),
                      QStringLiteral("BtnAddRow"), this);
    remove_ = gridButton(QStringLiteral("Usuń rząd"), QStringLiteral("Usuń rząd|Usuwa rząd z tabeli"),
                         QStringLiteral("BtnRemoveRow"), this);
    clear_ =
        gridButton(QStringLiteral("Wyczyść rzędy"), QStringLiteral("Wyczyść rzędy|Czyści zawartość tabeli."),
                   QStringLiteral("BtnClearRows"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Runs before any signal is connected, so creating the first items reaches no handler.
    refill();

    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (refilling_) return;
        // Only the edited cell is stored; the table is not refilled, and no signal is emitted
        // until focus leaves the table.
        grid_.setCell(item->column(), item->row(), toWin1250(item->text()));
    });
    // A row dragged by its number: the model moves it and the table shows the model again.
    connect(table_->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // `from` and `to` are the old and new visual positions. For a drag of row 0 below row 2,
        // `grid_` moves row 0 to position 2, and `refill` then puts the header back in 0, 1, 2
        // order and rewrites every cell.
        grid_.moveRow(from, to);
        refill();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        // The table is refilled only when `addRow` reports a new row, but `rowsEdited` is emitted
        // either way.
        if (grid_.addRow()) refill();
        emit rowsEdited();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        grid_.removeRow();
        refill();
        emit rowsEdited();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        grid_.clearRows();
        refill();
        emit rowsCleared();
    });
    // focusChanged is application-wide, so `onFocusChanged` itself filters for moves that leave
    // this table.
    connect(qApp, &QApplication::focusChanged, this, &ValueGridEditor::onFocusChanged);
}

std::vector<std::string> ValueGridEditor::column(int column) const {
    return grid_.column(column);
}

// Makes the table match `grid_`: first the header's visual order, then the row count, then each
// cell's text.
void ValueGridEditor::refill() {
    refilling_ = true;
    QHeaderView* header = table_->verticalHeader();
    // The header's visual order goes back to the model's order.
    {
        // Blocked so these moves do not reach the sectionMoved handler, which would move the rows
        // of `grid_` again.
        const QSignalBlocker blocker(header);
        // Brings logical row `visual` to position `visual`, one position at a time. For the order
        // [2,0,1], logical 0 moves from position 1 to 0, giving [0,2,1], and then logical 1 moves
        // from position 2 to 1, giving [0,1,2].
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (logical != visual) header->moveSection(header->visualIndex(visual), visual);
        }
    }
    // Drops the rows beyond `grid_`'s count or adds empty ones. Existing items are reused below,
    // and missing ones are created.
    table_->setRowCount(grid_.rowCount());
    for (int row = 0; row < grid_.rowCount(); ++row)
        for (int column = 0; column < grid_.columnCount(); ++column) {
            const QString text = fromWin1250(grid_.cell(column, row));
            if (QTableWidgetItem* item = table_->item(row, column))
                item->setText(text);
            else
                table_->setItem(row, column, new QTableWidgetItem(text));
        }
    refilling_ = false;
}

// Emits `rowsEdited` when focus leaves the table, or one of its cell editors (which `isAncestorOf`
// counts as inside), for another widget.
void ValueGridEditor::onFocusChanged(QWidget* old, QWidget* now) {
    auto inTable = [this](QWidget* w) { return w && (w == table_ || table_->isAncestorOf(w)); };
    // Only a move to another control of the same dialog counts, not a switch to another window.
    if (inTable(old) && now && !inTable(now) && now->window() == window()) emit rowsEdited();
}

} // namespace wertan
