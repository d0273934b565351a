#pragma once

#include "data/Recordset.h"

#include <QAbstractTableModel>
#include <QTimer>

// The current view of a result set as a read-only table: one column per field, headed by
// its name, one row per record that passes the filter, in sort order. It follows every
// change of the view (filter, sort, close).
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(RecordsetPtr rs);
    // A result whose first rows are the ones shown now (the whole result of the first screen's
    // statement): it takes their place without a reset, and its other rows are added in steps, one
    // a turn of the event loop. A view lays out every row it is told of at once, which at ten
    // million rows held the window for tens of milliseconds.
    void growInto(RecordsetPtr rs);
    bool isGrowing() const { return m_shown >= 0; }
    // Adds the rows still to come at once.
    void finishGrowing();
    // The rows added a step (tests make it small).
    void setGrowthStep(int rows) { m_step = rows; }

    RecordsetPtr recordset() const { return m_rs; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Every row of the result is shown (after growInto).
    void grown();

private:
    void follow(const RecordsetPtr& rs);
    void growStep();
    void grow(int rows);
    int viewRows() const;

    RecordsetPtr m_rs;
    int m_shown = -1; // while growing, the rows shown so far; -1 when every row is
    int m_step = 1000000;
    QTimer m_growth;
};
