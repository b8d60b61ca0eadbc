#pragma once
// The "Obserwowane" panel's expressions: PHP expressions the user keeps, each evaluated again at
// every stop in the scope of the stop; between stops their last values are shown greyed out as
// stale. An expression the engine cannot evaluate shows the engine's reason instead of a value.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace wertan {

class DebugSession;

class WatchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ExpressionColumn, ValueColumn, ColumnCount };
    // Whether a row's value is of an earlier stop, or the engine's reason for having none.
    enum Role { StaleRole = Qt::UserRole + 1, ErrorRole };
    explicit WatchListModel(QObject* parent = nullptr);

    void setSession(DebugSession* session);
    QStringList expressions() const;
    void setExpressions(const QStringList& expressions);
    // Adds an expression (evaluated at once when stopped); blank text is ignored.
    void add(const QString& expression);
    void removeAt(int row);
    // Evaluates every expression at the current stop; outside a stop the values become stale.
    void refresh();
    // The page ran on: the values are kept, marked stale.
    void markStale();
    QString valueAt(int row) const;
    // How many stops' evaluations have been asked for (each stop asks once per expression).
    int evaluations() const { return evaluations_; }
    int pendingRequests() const { return pending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // Every expression of a stop has its answer.
    void refreshed();

private:
    struct Watch {
        QString expression;
        QString value;
        bool error = false;
        bool stale = true;
    };
    void evaluate(int row);

    QPointer<DebugSession> session_;
    QList<Watch> watches_;
    int generation_ = 0;
    int pending_ = 0;
    int evaluations_ = 0;
};

} // namespace wertan
