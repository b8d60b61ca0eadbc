/*
 * Holds the user's watch expressions as a two-column table and evaluates each one through the
 * session's eval while stopped at a break. An answer finds its row by the index captured when it
 * was asked, so resets, removals and new refresh rounds bump a generation counter that makes older
 * answers be dropped. pending_ counts unanswered requests, and refreshed() fires when an accepted
 * answer brings it to zero.
 */
#include "debugger/watch_list.h"

#include "debugger/debug_session.h"
#include "debugger/variable_tree.h"

namespace wertan {

WatchListModel::WatchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void WatchListModel::setSession(DebugSession* session) {
    session_ = session;
}

QStringList WatchListModel::expressions() const {
    QStringList list;
    for (const Watch& w : watches_)
        list << w.expression;
    return list;
}

void WatchListModel::setExpressions(const QStringList& expressions) {
    beginResetModel();
    ++generation_;
    watches_.clear();
    for (const QString& e : expressions)
        if (!e.trimmed().isEmpty()) watches_.append({e.trimmed(), QString(), false, true});
    endResetModel();
}

void WatchListModel::add(const QString& expression) {
    const QString text = expression.trimmed();
    if (text.isEmpty()) return;
    const int row = int(watches_.size());
    beginInsertRows({}, row, row);
    watches_.append({text, QString(), false, true});
    endInsertRows();
    // Outside a break, the new row simply stays stale.
    if (session_ && session_->isAtBreak()) evaluate(row);
}

void WatchListModel::removeAt(int row) {
    if (row < 0 || row >= watches_.size()) return;
    beginRemoveRows({}, row, row);
    watches_.removeAt(row);
    endRemoveRows();
    // Row indexes shift after a removal. For example, with rows 0 to 2 pending and row 0 removed,
    // the answer for old row 2 would be written into row 1. The bump therefore drops every
    // outstanding answer, not only the one for the removed row.
    ++generation_; // answers still on their way would land on other rows
}

// The bump comes first, so answers from the previous round cannot overwrite this one. An empty
// list emits refreshed() at once, because no answer will arrive to emit it.
void WatchListModel::refresh() {
    ++generation_;
    if (!session_ || !session_->isAtBreak()) {
        markStale();
        return;
    }
    for (int row = 0; row < watches_.size(); ++row)
        evaluate(row);
    if (watches_.isEmpty()) emit refreshed();
}

// The values are kept as they are and only flagged stale.
void WatchListModel::markStale() {
    for (Watch& w : watches_)
        w.stale = true;
    if (!watches_.isEmpty()) emit dataChanged(index(0, 0), index(int(watches_.size()) - 1, ColumnCount - 1));
}

// Callers check that a session exists first. pending_ is decremented even for dropped answers. The
// row check covers a list that became shorter while the request was out.
void WatchListModel::evaluate(int row) {
    ++pending_;
    ++evaluations_;
    const int generation = generation_;
    session_->eval(watches_[row].expression)->then(this, [this, row, generation](const DbgpResult& r) {
        --pending_;
        if (generation != generation_ || row >= watches_.size()) return;
        Watch& w = watches_[row];
        w.stale = false;
        w.error = !r.ok;
        if (!r.ok)
            w.value = r.error;
        else
            w.value = r.response.properties.isEmpty() ? QStringLiteral("(brak wartości)")
                                                      : propertyValueText(r.response.properties.first());
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        // This also fires after the single evaluation done by add() or setData(), whenever it was
        // the last one outstanding.
        if (pending_ == 0) emit refreshed();
    });
}

QString WatchListModel::valueAt(int row) const {
    return row >= 0 && row < watches_.size() ? watches_[row].value : QString();
}

int WatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(watches_.size());
}

int WatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Display, edit and tooltip all return the same text. Any column other than the expression column
// shows the value.
QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= watches_.size()) return {};
    const Watch& w = watches_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return index.column() == ExpressionColumn ? w.expression : w.value;
    if (role == StaleRole) return w.stale;
    if (role == ErrorRole) return w.error;
    return {};
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == ExpressionColumn ? QStringLiteral("Wyrażenie") : QStringLiteral("Wartość");
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == ExpressionColumn) f |= Qt::ItemIsEditable;
    return f;
}

// Clearing the text removes the row. New text resets the row to stale with no value and evaluates
// it at once when stopped at a break.
bool WatchListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != ExpressionColumn || index.row() >= watches_.size())
        return false;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        removeAt(index.row());
        return true;
    }
    watches_[index.row()] = {text, QString(), false, true};
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    if (session_ && session_->isAtBreak()) evaluate(index.row());
    return true;
}

} // namespace wertan
