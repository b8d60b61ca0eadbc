/*
 * Builds the three dock widgets over the debugger's models and session. VariablesPanel shows the
 * variable tree and asks the model for the next page when a "more" row is activated. Its context
 * menu fetches a value whole, shown later through the model's wholeValueReady, or emits
 * watchRequested. StackPanel keeps a copy of the frames it lists and emits frameChosen with the
 * chosen frame's place. WatchPanel adds and removes watched expressions in its model and evaluates
 * one expression through the session, showing only the latest answer.
 */
#include "debugger/ui/debugger_panels.h"

#include "debugger/debug_session.h"
#include "debugger/variable_tree.h"
#include "debugger/watch_list.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wertan {

namespace {
// Watched values of an earlier stop in grey, the engine's reasons in dark red.
class WatchValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The error colour takes precedence over the stale colour when a value has both.
        if (index.data(WatchListModel::ErrorRole).toBool())
            option->palette.setColor(QPalette::Text, Qt::darkRed);
        else if (index.data(WatchListModel::StaleRole).toBool())
            option->palette.setColor(QPalette::Text, Qt::gray);
    }
};

QVBoxLayout* tightColumn(QWidget* owner) {
    // The layout is installed on the owner, so callers only add widgets to it.
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    return column;
}
} // namespace

VariablesPanel::VariablesPanel(VariableTreeModel& model, QWidget* parent)
    : QWidget(parent), model_(model), message_(new QLabel(this)), tree_(new QTreeView(this)) {
    auto* column = tightColumn(this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The note line stays hidden until showMessage is given non-empty text.
    message_->hide();
    column->addWidget(message_);
    tree_->setModel(&model);
    tree_->setAccessibleName(QStringLiteral("Zmienne"));
    tree_->setUniformRowHeights(true);
    tree_->setAlternatingRowColors(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->header()->resizeSection(VariableTreeModel::NameColumn, 160);
    tree_->header()->resizeSection(VariableTreeModel::ValueColumn, 260);
    column->addWidget(tree_);
    connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // Activating a "more" row loads the next page of children into that row's parent.
        if (model_.rowKind(index) == VariableTreeModel::RowKind::MoreRow)
            model_.fetchNextPage(index.parent());
    });
    connect(tree_, &QTreeView::customContextMenuRequested, this, &VariablesPanel::showMenu);
    connect(&model, &VariableTreeModel::wholeValueReady, this, &VariablesPanel::showWhole);
}

void VariablesPanel::showMessage(const QString& text) {
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

QString VariablesPanel::message() const {
    return message_->text();
}

void VariablesPanel::showMenu(const QPoint& at) {
    const QModelIndex index = tree_->indexAt(at);
    const DbgpProperty* property = model_.property(index);
    // Rows without a property get no menu.
    if (!property) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A persistent index of column 0 keeps pointing at the right row if the model changes before
    // the action is chosen. isValid drops the request if the row has gone.
    const QPersistentModelIndex row(index.siblingAtColumn(0));
    menu->addAction(QStringLiteral("Pokaż całą wartość"), this,
                    [this, row] {
                        if (row.isValid()) model_.fetchWhole(row);
                    })
        ->setEnabled(!property->hasChildren);
    const QString name = property->fullName;
    menu->addAction(QStringLiteral("Obserwuj"), this, [this, name] { emit watchRequested(name); });
    menu->popup(tree_->viewport()->mapToGlobal(at));
}

// The whole value in a window of its own that stays open beside the panel (it is not modal).
void VariablesPanel::showWhole(const QString& name, const QByteArray& value) {
    // The text is kept for wholeValueShown. Each call opens a new window; its title shows the size
    // in bytes of the raw value, not in characters.
    wholeValue_ = QString::fromUtf8(value);
    auto* window = new QDialog(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Wartość %1 (%2 B)").arg(name).arg(value.size()));
    auto* text = new QPlainTextEdit(wholeValue_, window);
    text->setReadOnly(true);
    tightColumn(window)->addWidget(text);
    window->resize(640, 400);
    window->show();
}

StackPanel::StackPanel(QWidget* parent) : QWidget(parent), list_(new QTreeWidget(this)) {
    tightColumn(this)->addWidget(list_);
    list_->setRootIsDecorated(false);
    list_->setAccessibleName(QStringLiteral("Stos wywołań"));
    list_->setHeaderLabels({QStringLiteral("Funkcja"), QStringLiteral("Plik"), QStringLiteral("Wiersz")});
    list_->header()->resizeSection(0, 160);
    list_->header()->resizeSection(1, 220);
    // A frame chosen with the mouse or the keys.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item's row index is its depth. The bounds check ignores an item with no matching
        // entry in frames_.
        const int depth = item ? list_->indexOfTopLevelItem(item) : -1;
        if (depth < 0 || depth >= frames_.size()) return;
        emit frameChosen(depth, frames_[depth].filePath, frames_[depth].line);
    });
}

void StackPanel::setFrames(const QList<DbgpStackFrame>& frames) {
    frames_ = frames;
    // Signals are blocked while the list is refilled and frame 0 is selected. Otherwise the refill
    // would emit frameChosen for the frame that is already shown.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const DbgpStackFrame& f : frames) {
        auto* item =
            new QTreeWidgetItem(list_, {f.where, QFileInfo(f.filePath).fileName(), QString::number(f.line)});
        // The tooltip falls back to the engine's URI when there is no local path.
        item->setToolTip(1, QDir::toNativeSeparators(f.filePath.isEmpty() ? f.fileUri : f.filePath));
    }
    // The innermost frame is the one shown already.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

void StackPanel::clear() {
    frames_.clear();
    const QSignalBlocker quiet(list_);
    list_->clear();
}

int StackPanel::currentDepth() const {
    // With nothing selected, depth 0, the innermost frame, is returned.
    return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : 0;
}

WatchPanel::WatchPanel(WatchListModel& model, DebugSession& session, QWidget* parent)
    : QWidget(parent), model_(model), session_(&session), table_(new QTableView(this)),
      add_(new QLineEdit(this)), evaluate_(new QLineEdit(this)), result_(new QLabel(this)) {
    auto* column = tightColumn(this);
    table_->setModel(&model);
    table_->setAccessibleName(QStringLiteral("Obserwowane wyrażenia"));
    add_->setAccessibleName(QStringLiteral("Nowe wyrażenie do obserwowania"));
    evaluate_->setAccessibleName(QStringLiteral("Wyrażenie do obliczenia"));
    table_->setItemDelegate(new WatchValueDelegate(table_));
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(table_);
    add_->setPlaceholderText(QStringLiteral("Dodaj wyrażenie do obserwowania (Enter)"));
    column->addWidget(add_);
    evaluate_->setPlaceholderText(QStringLiteral("Oblicz wyrażenie PHP w miejscu zatrzymania (Enter)"));
    column->addWidget(evaluate_);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(result_);
    connect(add_, &QLineEdit::returnPressed, this, [this] {
        model_.add(add_->text());
        add_->clear();
    });
    connect(evaluate_, &QLineEdit::returnPressed, this, &WatchPanel::evaluate);
    auto* remove = new QAction(QStringLiteral("Usuń wyrażenie"), table_);
    remove->setShortcut(QKeySequence::Delete);
    // The Delete key acts only while the table has focus. ActionsContextMenu also offers the
    // action on a right click.
    remove->setShortcutContext(Qt::WidgetShortcut);
    table_->addAction(remove);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove, &QAction::triggered, this, [this] {
        if (table_->currentIndex().isValid()) model_.removeAt(table_->currentIndex().row());
    });
}

QString WatchPanel::evaluationResult() const {
    return result_->text();
}

void WatchPanel::evaluate() {
    const QString expression = evaluate_->text().trimmed();
    // session_ is a QPointer, so it becomes null if the session is destroyed, and nothing is
    // evaluated then.
    if (expression.isEmpty() || !session_) return;
    if (!session_->isAtBreak()) {
        result_->setText(QStringLiteral("Wyrażenie można obliczyć tylko wtedy, gdy strona jest zatrzymana."));
        return;
    }
    // Each evaluation takes a new ticket. An answer whose ticket is no longer the latest is
    // dropped: if A (ticket 1) answers after B (ticket 2), then 1 ≠ 2, so A does not overwrite B's
    // result.
    const int ticket = ++evaluation_;
    result_->setText(QStringLiteral("Obliczanie…"));
    session_->eval(expression)->then(this, [this, ticket, expression](const DbgpResult& r) {
        if (ticket != evaluation_) return;
        // Only the first property of the answer is shown, and an answer without properties gets
        // the "no value" text.
        if (!r.ok)
            result_->setText(r.error);
        else
            result_->setText(QStringLiteral("%1 = %2").arg(
                expression, r.response.properties.isEmpty()
                                ? QStringLiteral("(brak wartości)")
                                : propertyValueText(r.response.properties.first())));
    });
}

} // namespace wertan
