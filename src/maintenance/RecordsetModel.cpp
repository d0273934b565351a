#include "maintenance/RecordsetModel.h"

#include "data/Value.h"

void RecordsetModel::setRecordset(RecordsetPtr rs)
{
    beginResetModel();
    if (m_rs)
        disconnect(m_rs.get(), nullptr, this, nullptr);
    m_rs = std::move(rs);
    if (m_rs) {
        connect(m_rs.get(), &Recordset::viewAboutToChange, this, &RecordsetModel::beginResetModel);
        connect(m_rs.get(), &Recordset::viewChanged, this, &RecordsetModel::endResetModel);
    }
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->RecordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs)
        return 0;
    return m_rs->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return Value::text(m_rs->valueAt(index.row(), index.column()));
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_rs || section < 0
        || section >= m_rs->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_rs->field(section).name;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
