#pragma once

#include "data/Recordset.h"

#include <QAbstractTableModel>

// The current view of a result set as a read-only table: one column per field, headed by
// its name, one row per record that passes the filter, in sort order. It follows every
// change of the view (filter, sort, close).
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRecordset(RecordsetPtr rs);
    RecordsetPtr recordset() const { return m_rs; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    RecordsetPtr m_rs;
};
