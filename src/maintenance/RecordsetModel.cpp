#include "maintenance/RecordsetModel.h"

#include "data/Value.h"

#include <algorithm>

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_growth.setSingleShot(true);
    m_growth.setInterval(0);
    connect(&m_growth, &QTimer::timeout, this, &RecordsetModel::growStep);
}

void RecordsetModel::setRecordset(RecordsetPtr rs)
{
    beginResetModel();
    m_growth.stop();
    m_shown = -1;
    follow(rs);
    m_rs = std::move(rs);
    endResetModel();
}

void RecordsetModel::follow(const RecordsetPtr& rs)
{
    if (m_rs)
        disconnect(m_rs.get(), nullptr, this, nullptr);
    if (!rs)
        return;
    // A new filter or sort shows its whole view at once (the user asked for it, under the busy
    // cursor); the rows still to come are then shown too.
    connect(rs.get(), &Recordset::viewAboutToChange, this, [this] {
        beginResetModel();
        const bool wasGrowing = isGrowing();
        m_growth.stop();
        m_shown = -1;
        if (wasGrowing)
            QMetaObject::invokeMethod(this, &RecordsetModel::grown, Qt::QueuedConnection);
    });
    connect(rs.get(), &Recordset::viewChanged, this, &RecordsetModel::endResetModel);
}

void RecordsetModel::growInto(RecordsetPtr rs)
{
    const int shown = rowCount();
    const int shownColumns = columnCount();
    const int total = rs && rs->isOpen() ? rs->RecordCount() : 0;
    m_growth.stop();
    if (!rs || shownColumns != rs->fieldCount() || shown > total) { // not the rows shown: show it afresh
        beginResetModel();
        follow(rs);
        m_rs = std::move(rs);
        m_shown = std::min(shown, total);
        endResetModel();
    } else {
        follow(rs);
        m_rs = std::move(rs);
        m_shown = shown;
        if (shown > 0 && shownColumns > 0)
            emit dataChanged(index(0, 0), index(shown - 1, shownColumns - 1)); // the same rows, read again
    }
    growStep();
}

void RecordsetModel::growStep()
{
    if (!isGrowing())
        return;
    grow(m_step);
    if (isGrowing())
        m_growth.start();
}

void RecordsetModel::finishGrowing()
{
    m_growth.stop();
    if (isGrowing())
        grow(viewRows() - m_shown);
}

void RecordsetModel::grow(int rows)
{
    const int total = viewRows();
    const int upTo = std::min(total, m_shown + std::max(rows, 1));
    if (upTo > m_shown) {
        beginInsertRows(QModelIndex(), m_shown, upTo - 1);
        m_shown = upTo;
        endInsertRows();
    }
    if (m_shown >= total) {
        m_shown = -1;
        emit grown();
    }
}

int RecordsetModel::viewRows() const { return m_rs && m_rs->isOpen() ? m_rs->RecordCount() : 0; }

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return isGrowing() ? m_shown : viewRows();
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
