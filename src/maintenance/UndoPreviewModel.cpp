#include "maintenance/UndoPreviewModel.h"

#include <QBrush>
#include <QColor>

namespace {

QString shown(const QString& value) { return value.isEmpty() ? QStringLiteral("（无）") : value; }

} // namespace

UndoPreviewModel::UndoPreviewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void UndoPreviewModel::setPlan(const ScoreUndoPlan& plan)
{
    beginResetModel();
    m_plan = plan;
    m_ticked.clear();
    endResetModel();
}

int UndoPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_plan.items.size());
}

int UndoPreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool UndoPreviewModel::tickable(int row) const
{
    const ScoreUndoItem& item = m_plan.items.at(row);
    return item.conflict && item.leftAlone.isEmpty();
}

QVariant UndoPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_plan.items.size())
        return {};
    const ScoreUndoItem& item = m_plan.items.at(index.row());
    const bool undone = item.undoneWhen(m_ticked.contains(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return item.key.number;
        case Name:
            return item.name;
        case Subject:
            return item.key.subject;
        case Term:
            return item.key.term;
        case Exam:
            return item.examName.isEmpty() ? QStringLiteral("（已删除）") : item.examName;
        case Now:
            return shown(item.now);
        case After:
            return shown(undone ? item.restores : item.now);
        case Conflict:
            if (!item.leftAlone.isEmpty())
                return item.leftAlone;
            if (item.conflict)
                return QStringLiteral("已再次修改");
            return item.alreadyRestored() ? QStringLiteral("已是原值") : QString();
        }
        break;
    case Qt::CheckStateRole:
        if (index.column() == Conflict && tickable(index.row()))
            return m_ticked.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::ToolTipRole:
        if (index.column() == Conflict && item.conflict)
            return QStringLiteral("此批次写入 %1，现在为 %2。%3")
                .arg(shown(item.written), shown(item.now),
                    tickable(index.row()) ? QStringLiteral("勾选则改回 %1。").arg(shown(item.restores))
                                          : QStringLiteral("不撤销。"));
        break;
    case Qt::ForegroundRole:
        if (index.column() == After && !undone)
            return QBrush(QColor(Qt::gray)); // stays as it is
        break;
    case Qt::BackgroundRole:
        if (item.conflict)
            return QBrush(QColor(255, 243, 205));
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == Now || index.column() == After)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant UndoPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions
        = { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("科目"), QStringLiteral("学期"),
              QStringLiteral("考试"), QStringLiteral("现在"), QStringLiteral("撤销后"), QStringLiteral("冲突") };
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
        return captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags UndoPreviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Conflict && tickable(index.row()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool UndoPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != Conflict || !tickable(index.row()))
        return false;
    if (value.toInt() == Qt::Checked)
        m_ticked.insert(index.row());
    else
        m_ticked.remove(index.row());
    emit dataChanged(this->index(index.row(), After), this->index(index.row(), Conflict));
    return true;
}
