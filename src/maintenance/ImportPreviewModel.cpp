#include "maintenance/ImportPreviewModel.h"

#include "maintenance/ImportPlan.h"

#include <QBrush>
#include <QColor>

void ImportPreviewModel::setPlan(const ImportPlan* plan)
{
    beginResetModel();
    m_plan = plan;
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_plan ? 0 : int(m_plan->items().size());
}

namespace {
// Scores show their exam after the term; students have none.
bool withExam(const ImportPlan* plan)
{
    return plan && plan->kind() != ImportKind::Students && plan->kind() != ImportKind::Assignments;
}
// Teaching assignments: teacher, class, subject and term, no values.
bool assignments(const ImportPlan* plan) { return plan && plan->kind() == ImportKind::Assignments; }
} // namespace

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : assignments(m_plan) ? 7 : withExam(m_plan) ? 9 : 8;
}

QString ImportPreviewModel::statusText(int status)
{
    switch (status) {
    case ImportItem::New:
        return QStringLiteral("新增");
    case ImportItem::Change:
        return QStringLiteral("修改");
    case ImportItem::Unchanged:
        return QStringLiteral("不变");
    default:
        return QStringLiteral("拒绝");
    }
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!m_plan || !index.isValid() || index.row() >= rowCount())
        return {};
    const ImportItem i = m_plan->items().at(index.row());
    if (role == Qt::BackgroundRole) {
        switch (i.status) {
        case ImportItem::Refused:
            return QBrush(QColor(255, 190, 190));
        case ImportItem::New:
            return QBrush(QColor(210, 245, 210));
        case ImportItem::Change:
            return QBrush(QColor(255, 230, 170));
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    if (assignments(m_plan)) {
        const QVariant cells[]
            = { i.line, i.status == ImportItem::Unchanged ? QStringLiteral("已有") : statusText(i.status), i.number,
                  i.second, i.third, i.fourth, i.reason };
        return cells[index.column()];
    }
    const int column = !withExam(m_plan) && index.column() >= 5 ? index.column() + 1 : index.column();
    switch (column) {
    case 0:
        return i.line;
    case 1:
        return statusText(i.status);
    case 2:
        return i.number;
    case 3:
        return i.second;
    case 4:
        return i.third;
    case 5:
        return i.exam;
    case 6:
        return i.oldValue;
    case 7:
        return i.newValue;
    default:
        return i.reason;
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (assignments(m_plan))
        return QStringList { QStringLiteral("行"), QStringLiteral("结果"), QStringLiteral("教师"),
            QStringLiteral("班级"), QStringLiteral("科目"), QStringLiteral("学期"), QStringLiteral("原因") }
            .value(section);
    const bool students = m_plan && m_plan->kind() == ImportKind::Students;
    QStringList captions = { QStringLiteral("行"), QStringLiteral("结果"), QStringLiteral("学号"),
        students ? QStringLiteral("姓名") : QStringLiteral("科目名称"),
        students ? QStringLiteral("所属班级") : QStringLiteral("学期信息"), QStringLiteral("原值"),
        QStringLiteral("新值"), QStringLiteral("原因") };
    if (withExam(m_plan))
        captions.insert(5, QStringLiteral("考试"));
    return captions.value(section);
}
