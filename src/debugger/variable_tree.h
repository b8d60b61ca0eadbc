#pragma once
// The variables of a stop as a tree for the "Zmienne" panel: the locals of the chosen stack frame
// at the top, then the superglobals and the constants as nodes of their own. Nothing is read
// before it is shown: an array's or object's children are asked of the engine when its node is
// first opened, one page at a time (a row at the end of a page asks for the next), so an array of
// 100,000 elements costs one page. A string the engine cut is marked, and its whole value can be
// asked for. Answers of an earlier stop or frame are dropped.
#include "debugger/dbgp_connection.h"
#include "debugger/dbgp_messages.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace wertan {

class DebugSession;

// A value as one line of text: "42", "\"abc\"", "array(3)", "Foo", "null", "true"; a cut string ends
// with "…".
QString propertyValueText(const DbgpProperty& property);
// The type as shown: "string", "array", "object (Foo)".
QString propertyTypeText(const DbgpProperty& property);

class VariableTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, TypeColumn, ColumnCount };
    // The engine's context ids of the scopes.
    static constexpr int kLocals = 0;
    static constexpr int kSuperglobals = 1;
    static constexpr int kConstants = 2;

    explicit VariableTreeModel(QObject* parent = nullptr);
    ~VariableTreeModel() override;

    void setSession(DebugSession* session);
    // Reads the variables of a stack frame (0: the innermost) anew.
    void load(int depth = 0);
    // Nothing to show (the page ran on or ended).
    void clear();
    int depth() const { return depth_; }
    // Requests sent and not answered yet.
    int pendingRequests() const { return pending_; }

    // What a row stands for.
    enum class RowKind { Scope, Variable, MoreRow };
    RowKind rowKind(const QModelIndex& index) const;
    const DbgpProperty* property(const QModelIndex& index) const;
    // The row of a top-level local, or of a child of parent, named name; invalid when absent.
    QModelIndex find(const QString& name, const QModelIndex& parent = {}) const;
    // Asks for the next page of a node's children (the "more" row's action).
    void fetchNextPage(const QModelIndex& parent);
    // Asks for a variable's whole value; wholeValueReady() brings it.
    void fetchWhole(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The locals of the frame have arrived.
    void loaded();
    // A node's page of children has arrived.
    void pageLoaded(const QModelIndex& parent);
    void wholeValueReady(const QString& fullName, const QByteArray& value);
    // A request failed (Polish, with the engine's words).
    void failed(const QString& message);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node, int column = 0) const;
    void track(DbgpJob* job, std::function<void(const DbgpResult&)> done);
    void loadScope(Node* scope);
    void loadPage(Node* node, int page);
    void addChildren(Node* node, const QList<DbgpProperty>& children, int total);
    void setMoreRow(Node* node, int total);

    QPointer<DebugSession> session_;
    std::unique_ptr<Node> root_;
    int depth_ = 0;
    int generation_ = 0;
    int pending_ = 0;
};

} // namespace wertan
