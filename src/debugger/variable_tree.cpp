/*
 * Keeps the variables of a debugger stop as a tree model that is filled only on demand. The root
 * holds the locals, followed by one scope node each for superglobals and constants. Each request
 * goes through track(), which counts it and drops answers from before the last load() or clear().
 * Answers become nodes through begin/endInsertRows, then renumber() restores the row fields that
 * index() and parent() depend on. A variable's children arrive one page at a time: addChildren()
 * appends a page and then a trailing "more" row while fewer than the total are loaded, and
 * fetchNextPage() asks for page pagesLoaded.
 */
#include "debugger/variable_tree.h"

#include "debugger/debug_session.h"

namespace wertan {

namespace {
// Counted in QString characters, not bytes. Escaping runs after the cut, so each CR or LF within
// the kept 1000 becomes two characters and the row can exceed the limit.
constexpr int kLongestShownValue = 1000; // characters of a value in its row; the rest is "…"
}

// The result depends on the type alone. Arrays show their child count (numChildren 3 gives
// "array(3)"). A bool is "true" only for "1" or "true", and anything else reads "false". Other
// types are escaped onto one line and quoted only when they are strings, so the string "a\nb"
// becomes "a\nb" inside quotes with a literal backslash.
QString propertyValueText(const DbgpProperty& p) {
    const QString type = p.type;
    if (type == QLatin1String("array")) return QStringLiteral("array(%1)").arg(p.numChildren);
    if (type == QLatin1String("object"))
        return p.className.isEmpty() ? QStringLiteral("object") : p.className;
    if (type == QLatin1String("null")) return QStringLiteral("null");
    if (type == QLatin1String("uninitialized")) return QStringLiteral("(bez wartości)");
    if (type == QLatin1String("bool"))
        return p.value == "1" || p.value == "true" ? QStringLiteral("true") : QStringLiteral("false");
    QString text = QString::fromUtf8(p.value);
    // Starts from the engine's own cut flag, so a value the engine shortened gets the ellipsis
    // even when it is under the local limit.
    bool cut = p.valueCut();
    if (text.size() > kLongestShownValue) {
        text.truncate(kLongestShownValue);
        cut = true;
    }
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (cut) text += QStringLiteral("…");
    if (type == QLatin1String("string")) return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

// A negative size means the engine gave none, so the type stays bare. A size of 12 gives "string
// (12 B)".
QString propertyTypeText(const DbgpProperty& p) {
    if (p.type == QLatin1String("object") && !p.className.isEmpty())
        return QStringLiteral("object (%1)").arg(p.className);
    if (p.type == QLatin1String("string") && p.size >= 0) return QStringLiteral("string (%1 B)").arg(p.size);
    return p.type;
}

// The parents own the nodes through unique_ptr, and each child keeps a raw back pointer. row must
// equal the node's position in its parent's children, because model indexes are built from it.
// loading blocks a second request while one is in flight, and loaded ends canFetchMore().
struct VariableTreeModel::Node {
    Node* parent = nullptr;
    int row = 0;
    RowKind kind = RowKind::Variable;
    int contextId = kLocals;
    QString label; // a scope's name, a "more" row's text
    DbgpProperty property;
    std::vector<std::unique_ptr<Node>> children;
    // The next zero-based page to request. It is 1 once the first page has arrived, whether that
    // page was fetched or came along with its variable.
    int pagesLoaded = 0;
    bool loading = false;
    bool loaded = false; // a scope's variables, or a variable's first page

    // Leaves out a trailing "more" row. With 100 variables plus that row, children.size() is 101
    // and the result is 100.
    int loadedChildren() const {
        const int n = int(children.size());
        return n > 0 && children.back()->kind == RowKind::MoreRow ? n - 1 : n;
    }
    // Scopes can always be opened. A variable can be opened when the engine reports children,
    // either by flag or by count.
    bool expandable() const {
        if (kind == RowKind::Scope) return true;
        if (kind == RowKind::MoreRow) return false;
        return property.hasChildren || property.numChildren > 0;
    }
    void renumber() {
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i]->row = int(i);
    }
};

// The root has the default context id, kLocals, and stays empty until load() fills it.
VariableTreeModel::VariableTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(new Node) {
    root_->kind = RowKind::Scope;
}

VariableTreeModel::~VariableTreeModel() = default;

namespace {
// The built-in server's router runs each page in the global scope. Its own variable is unset before
// the page runs, yet the engine still lists it (as uninitialized) among the page's globals: it is
// not the user's, so it is not shown.
bool isServerRouterVariable(const QString& name) {
    return name.startsWith(QLatin1String("$wertan_router_"));
}
} // namespace

// clear() bumps the generation, so answers still due from the previous session are dropped.
void VariableTreeModel::setSession(DebugSession* session) {
    session_ = session;
    clear();
}

// Replacing root_ destroys every node that a pending callback may still point to. The generation
// bump makes track() discard those answers before they can touch freed nodes.
void VariableTreeModel::clear() {
    beginResetModel();
    ++generation_;
    root_ = std::make_unique<Node>();
    root_->kind = RowKind::Scope;
    endResetModel();
}

// A negative depth is clamped to 0. The two scope nodes are placed first and the model reset is
// finished. Then loadScope(root) inserts the locals at row 0 ahead of the scope nodes, and views
// see that as an ordinary row insertion.
void VariableTreeModel::load(int depth) {
    beginResetModel();
    ++generation_;
    depth_ = std::max(0, depth);
    root_ = std::make_unique<Node>();
    root_->kind = RowKind::Scope;
    root_->contextId = kLocals;
    const std::pair<int, QString> scopes[] = {{kSuperglobals, QStringLiteral("Superglobalne")},
                                              {kConstants, QStringLiteral("Stałe")}};
    for (const auto& [id, name] : scopes) {
        auto scope = std::make_unique<Node>();
        scope->parent = root_.get();
        scope->kind = RowKind::Scope;
        scope->contextId = id;
        scope->label = name;
        root_->children.push_back(std::move(scope));
    }
    root_->renumber();
    endResetModel();
    loadScope(root_.get());
}

// pending_ is decremented for every answer, including dropped ones, so pendingRequests() falls
// back to zero. A failed answer emits failed() and skips done, which means done never runs for it.
void VariableTreeModel::track(DbgpJob* job, std::function<void(const DbgpResult&)> done) {
    ++pending_;
    const int generation = generation_;
    job->then(this, [this, generation, done = std::move(done)](const DbgpResult& r) {
        --pending_;
        if (generation != generation_) return; // an answer about an earlier stop or frame
        if (!r.ok) {
            emit failed(r.error);
            return;
        }
        done(r);
    });
}

// The locals go before the scope nodes at the top; a scope node's variables become its children.
void VariableTreeModel::loadScope(Node* scope) {
    // Without a session there is nothing to ask. The loading flag keeps a repeated fetchMore from
    // sending a duplicate request.
    if (!session_ || scope->loading) return;
    scope->loading = true;
    track(session_->context(scope->contextId, depth_), [this, scope](const DbgpResult& r) {
        scope->loading = false;
        scope->loaded = true;
        QList<DbgpProperty> vars = r.response.properties;
        vars.removeIf([](const DbgpProperty& p) { return isServerRouterVariable(p.name); });
        if (!vars.isEmpty()) {
            // The root has no index of its own: its rows are the view's top level.
            const QModelIndex parent = scope == root_.get() ? QModelIndex() : indexOf(scope);
            beginInsertRows(parent, 0, int(vars.size()) - 1);
            std::vector<std::unique_ptr<Node>> made;
            for (DbgpProperty& p : vars) {
                auto node = std::make_unique<Node>();
                node->parent = scope;
                node->contextId = scope->contextId;
                // The variable's first page of children is parked in its property for now. Those
                // children can only become rows after the variable's own row has been inserted,
                // which happens in the loop after endInsertRows.
                const QList<DbgpProperty> children = std::exchange(p.children, {});
                node->property = p;
                made.push_back(std::move(node));
                // The first page of children may come with the variable.
                if (!children.isEmpty()) made.back()->property.children = children;
            }
            // Inserting at the front keeps the locals above the root's scope nodes. A scope node
            // has no earlier children, so for it this simply fills the node.
            scope->children.insert(scope->children.begin(), std::make_move_iterator(made.begin()),
                                   std::make_move_iterator(made.end()));
            scope->renumber();
            endInsertRows();
            // Children that came with their variables are shown without asking again.
            for (auto& child : scope->children)
                if (child->kind == RowKind::Variable && !child->property.children.isEmpty()) {
                    const QList<DbgpProperty> first = std::exchange(child->property.children, {});
                    child->pagesLoaded = 1;
                    child->loaded = true;
                    // The engine's count is the total, so a partial first page gets a "more" row
                    // right away.
                    addChildren(child.get(), first, child->property.numChildren);
                }
        }
        // Emitted even when no variables came. The root reports loaded(), while a scope node
        // reports pageLoaded() with its own index.
        if (scope == root_.get())
            emit loaded();
        else
            emit pageLoaded(indexOf(scope));
    });
}

// page is zero-based. fetchMore() asks for 0 and fetchNextPage() asks for pagesLoaded. If the
// response has no property, the node is marked loaded with no rows and no signal, and pagesLoaded
// stays as it was.
void VariableTreeModel::loadPage(Node* node, int page) {
    if (!session_ || node->loading) return;
    node->loading = true;
    track(session_->property(node->property.fullName, page, depth_, node->contextId),
          [this, node, page](const DbgpResult& r) {
              node->loading = false;
              node->loaded = true;
              if (r.response.properties.isEmpty()) return;
              const DbgpProperty& got = r.response.properties.first();
              node->pagesLoaded = page + 1;
              // Takes the larger of the new and the earlier child count, so an answer that reports
              // fewer children does not shrink the expected total.
              addChildren(node, got.children, std::max(got.numChildren, node->property.numChildren));
              emit pageLoaded(indexOf(node));
          });
}

// Removes the old "more" row, appends the page after the rows already there, then adds a new
// "more" row if needed. With a total of 250 and pages of 100, the first page leaves 100 rows plus
// a row offering 100 of the remaining 150.
void VariableTreeModel::addChildren(Node* node, const QList<DbgpProperty>& children, int total) {
    const QModelIndex parent = indexOf(node);
    // The "more" row must go first, so the new page lands after the earlier rows and not after
    // that row.
    if (!node->children.empty() && node->children.back()->kind == RowKind::MoreRow) {
        const int last = int(node->children.size()) - 1;
        beginRemoveRows(parent, last, last);
        node->children.pop_back();
        endRemoveRows();
    }
    if (!children.isEmpty()) {
        const int first = int(node->children.size());
        beginInsertRows(parent, first, first + int(children.size()) - 1);
        for (const DbgpProperty& p : children) {
            auto child = std::make_unique<Node>();
            child->parent = node;
            child->contextId = node->contextId;
            child->property = p;
            child->property.children.clear();
            node->children.push_back(std::move(child));
        }
        node->renumber();
        endInsertRows();
    }
    // A page with nothing in it ends the paging even if the count promised more.
    if (!children.isEmpty() && node->loadedChildren() < total) setMoreRow(node, total);
}

// rest is the number still missing. The label offers min(rest, pageSize) of rest: with 200 of 250
// loaded and a page size of 100, it offers 50 of 50. Without a session, the page size is taken to
// be rest.
void VariableTreeModel::setMoreRow(Node* node, int total) {
    const int rest = total - node->loadedChildren();
    auto more = std::make_unique<Node>();
    more->parent = node;
    more->kind = RowKind::MoreRow;
    const int pageSize = session_ ? session_->pageSize() : rest;
    more->label = QStringLiteral("… następne %1 z pozostałych %2 (kliknij dwukrotnie)")
                      .arg(std::min(rest, pageSize))
                      .arg(rest);
    const int row = int(node->children.size());
    beginInsertRows(indexOf(node), row, row);
    more->row = row;
    node->children.push_back(std::move(more));
    endInsertRows();
}

// parent is the variable whose children are paged, not the "more" row. Scopes arrive whole in a
// single answer and are never paged.
void VariableTreeModel::fetchNextPage(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    if (!node || node->kind != RowKind::Variable || !node->expandable()) return;
    loadPage(node, node->pagesLoaded);
}

// Replaces the cut value in place. When the engine reports no size, the length of the bytes
// received is used. All columns are refreshed, because both the value text and the type text
// depend on these fields.
void VariableTreeModel::fetchWhole(const QModelIndex& index) {
    Node* node = nodeOf(index);
    if (!session_ || !node || node->kind != RowKind::Variable) return;
    track(session_->propertyWhole(node->property.fullName, depth_, node->contextId),
          [this, node](const DbgpResult& r) {
              if (r.response.properties.isEmpty()) return;
              const DbgpProperty& got = r.response.properties.first();
              node->property.value = got.value;
              node->property.size = got.size >= 0 ? got.size : got.value.size();
              emit dataChanged(indexOf(node, 0), indexOf(node, ColumnCount - 1));
              emit wholeValueReady(node->property.fullName, got.value);
          });
}

// An invalid index stands for the root, which is a scope.
VariableTreeModel::RowKind VariableTreeModel::rowKind(const QModelIndex& index) const {
    const Node* node = nodeOf(index);
    return node ? node->kind : RowKind::Scope;
}

// Returns null for scope rows and "more" rows, because only variables carry a property.
const DbgpProperty* VariableTreeModel::property(const QModelIndex& index) const {
    const Node* node = nodeOf(index);
    return node && node->kind == RowKind::Variable ? &node->property : nullptr;
}

// Searches only the direct children of parent and returns the first variable with that name, in
// column 0.
QModelIndex VariableTreeModel::find(const QString& name, const QModelIndex& parent) const {
    const Node* node = parent.isValid() ? nodeOf(parent) : root_.get();
    if (!node) return {};
    for (const auto& child : node->children)
        if (child->kind == RowKind::Variable && child->property.name == name)
            return createIndex(child->row, 0, child.get());
    return {};
}

// The internal pointer is the Node that index(), indexOf() or find() put there.
VariableTreeModel::Node* VariableTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// The root maps to an invalid index, following Qt's convention for the top level.
QModelIndex VariableTreeModel::indexOf(Node* node, int column) const {
    if (!node || node == root_.get()) return {};
    return createIndex(node->row, column, node);
}

// Any row or column outside the node's children or the column count gives an invalid index.
QModelIndex VariableTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = parent.isValid() ? nodeOf(parent) : root_.get();
    if (!node || row < 0 || row >= int(node->children.size()) || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column, node->children[std::size_t(row)].get());
}

// Reads the parent's stored row. Top-level rows have the root as parent, so indexOf() returns an
// invalid index for them.
QModelIndex VariableTreeModel::parent(const QModelIndex& child) const {
    const Node* node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

// In a Qt tree only column 0 has children.
int VariableTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const Node* node = parent.isValid() ? nodeOf(parent) : root_.get();
    return node ? int(node->children.size()) : 0;
}

int VariableTreeModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

// A node that is expandable but not loaded yet claims children, so the view shows an expander
// before anything is fetched. Once loaded, only real rows count, so a variable whose page came
// back empty loses its expander.
bool VariableTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !root_->children.empty();
    const Node* node = nodeOf(parent);
    return node && (!node->children.empty() || (!node->loaded && node->expandable()));
}

// Covers only the first load of a node. Later pages come through the "more" row. The root's
// invalid index gives false, because load() fills the root.
bool VariableTreeModel::canFetchMore(const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    return node && node->expandable() && !node->loaded && !node->loading;
}

void VariableTreeModel::fetchMore(const QModelIndex& parent) {
    Node* node = nodeOf(parent);
    if (!node || !canFetchMore(parent)) return;
    if (node->kind == RowKind::Scope)
        loadScope(node);
    else
        loadPage(node, 0);
}

// A "more" row's tooltip repeats its label. A cut variable's tooltip compares the bytes received
// with the engine's full size.
QVariant VariableTreeModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeOf(index);
    if (!node) return {};
    if (role == Qt::ToolTipRole) {
        if (node->kind == RowKind::MoreRow) return node->label;
        if (node->kind == RowKind::Variable && node->property.valueCut())
            return QStringLiteral("Wartość skrócona: pokazano %1 z %2 bajtów. Całą pokaże polecenie „Pokaż "
                                  "całą wartość” z menu podręcznego.")
                .arg(node->property.value.size())
                .arg(node->property.size);
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    // Scope rows and "more" rows show their label in the name column only.
    if (node->kind != RowKind::Variable) return index.column() == NameColumn ? node->label : QVariant();
    switch (index.column()) {
    case NameColumn:
        return node->property.name;
    case ValueColumn:
        return propertyValueText(node->property);
    case TypeColumn:
        return propertyTypeText(node->property);
    default:
        return {};
    }
}

QVariant VariableTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nazwa");
    case ValueColumn:
        return QStringLiteral("Wartość");
    case TypeColumn:
        return QStringLiteral("Typ");
    default:
        return {};
    }
}

} // namespace wertan
