#include "analysis/QueryResultModel.h"

#include "data/Value.h"

QueryResultModel::QueryResultModel(QObject* parent) : QAbstractTableModel(parent) { }

void QueryResultModel::setRecordset(RecordsetPtr rs)
{
    beginResetModel();
    if (m_rs)
        disconnect(m_rs.get(), nullptr, this, nullptr);
    m_rs = std::move(rs);
    if (m_rs) {
        connect(m_rs.get(), &Recordset::viewAboutToChange, this, &QueryResultModel::beginResetModel);
        connect(m_rs.get(), &Recordset::viewChanged, this, &QueryResultModel::endResetModel);
    }
    endResetModel();
}

int QueryResultModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->RecordCount();
}

int QueryResultModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs)
        return 0;
    return m_rs->fieldCount();
}

QVariant QueryResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Value::text(m_rs->valueAt(index.row(), index.column()));
    return QVariant();
}

QVariant QueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? m_rs->field(section).name : QVariant();
    return section + 1;
}
