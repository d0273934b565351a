#pragma once

#include "data/Recordset.h"

#include <QAbstractTableModel>

// A read-only table over a result set's current view: one column per field, headed by
// the field name, one row per record. A new filter, sort or Close on the result set
// shows at once without rebinding.
class QueryResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryResultModel(QObject* parent = nullptr);

    void setRecordset(RecordsetPtr rs);
    RecordsetPtr recordset() const { return m_rs; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    RecordsetPtr m_rs;
};
