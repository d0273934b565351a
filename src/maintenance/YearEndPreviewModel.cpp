#include "maintenance/YearEndPreviewModel.h"

#include "data/ClassHistory.h"

namespace {
enum Column { Number, Name, From, To, Reason, Columns };
}

void YearEndPreviewModel::setMoves(QList<StudentMove> moves)
{
    beginResetModel();
    m_moves = std::move(moves);
    endResetModel();
}

int YearEndPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_moves.size());
}

int YearEndPreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant YearEndPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_moves.size())
        return {};
    const StudentMove& m = m_moves[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Number:
            return m.number;
        case Name:
            return m.name;
        case From:
            return m.fromClass;
        case To:
            return ClassHistory::isLeaving(m.reason) ? QStringLiteral("（离校）") : m.toClass;
        case Reason:
            return m.reason;
        default:
            break;
        }
    }
    return {};
}

QVariant YearEndPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const headings[] = { "学号", "姓名", "原班级", "新班级", "变动" };
    return section >= 0 && section < Columns ? QString::fromUtf8(headings[section]) : QVariant();
}
