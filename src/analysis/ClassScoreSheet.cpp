#include "analysis/ClassScoreSheet.h"

#include "analysis/ReportListView.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/NumberText.h"
#include "shell/QueryValue.h"

#include <cmath>

namespace {

constexpr int kColumnWidth = 800;

// The subjects with scores, in the server's order of the groups, joined after a "|" each.
// A subject name holding "|" thereby becomes two columns.
QStringList sheetSubjects(const QString& where)
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 科目名称 From dbo.viw成绩 WHERE ") + where + QStringLiteral(" GROUP BY 科目名称 "),
        CursorType::Keyset, LockType::Optimistic);
    QString joined;
    const int count = rs->RecordCount();
    for (int i = 0; i < count; ++i) {
        joined += u'|' + Value::text(rs->value(0));
        rs->MoveNext();
    }
    rs->Close();
    QStringList subjects = joined.split(u'|');
    subjects.removeFirst(); // the piece before the first "|" is always empty
    return subjects;
}

// A cell of the sheet: the score rounded to a whole number (halves to the even neighbour), 0 where
// there is none. A stored value that is no finite number stays what it is, and so does the total.
double sheetScore(const QVariant& stored)
{
    if (Value::isNumber(stored))
        return std::nearbyint(stored.toDouble());
    return double(ValToLong(stored));
}

QString sheetScoreText(double score) { return Value::text(QVariant(score)); }

double cellScore(
    const QString& className, const QString& subject, const QString& term, const QString& number, const QString& name)
{
    return sheetScore(QueryValue(QStringLiteral("select 分数 from [viw成绩] where 所属班级=") + SqlText(className)
        + QStringLiteral(" and 科目名称=") + SqlText(subject) + QStringLiteral(" and 学期信息=") + SqlText(term)
        + QStringLiteral(" and 学号=") + SqlText(number) + QStringLiteral("and 姓名=") + SqlText(name)));
}

} // namespace

void buildClassScoreSheet(ReportListView* list, const QString& className, const QString& term)
{
    const QString where
        = QStringLiteral("(所属班级=") + SqlText(className) + QStringLiteral(" and 学期信息=") + SqlText(term) + u')';
    const QStringList subjects = sheetSubjects(where);
    RecordsetPtr students = gCurrentDb->OpenRecordset(
        QStringLiteral("SELECT 学号, 姓名 From dbo.viw成绩 WHERE ") + where + QStringLiteral(" GROUP BY 学号, 姓名 "),
        CursorType::Keyset, LockType::Optimistic);

    list->clearColumns();
    list->clearRows();
    list->setReportView();
    list->setFullRowSelect(true);
    list->setGridLines(true);
    list->addColumn(QStringLiteral("学号"), kColumnWidth);
    list->addColumn(QStringLiteral("姓名"), kColumnWidth);
    for (const QString& subject : subjects)
        list->addColumn(subject, kColumnWidth);
    const int totalColumn = list->addColumn(QStringLiteral("总分"), kColumnWidth);

    const int count = students->RecordCount();
    for (int i = 0; i < count; ++i) {
        const QString number = Value::text(students->value(0));
        const QString name = Value::text(students->value(1));
        QTreeWidgetItem* row = list->addRow(number);
        row->setText(1, name);
        double total = 0;
        for (int s = 0; s < subjects.size(); ++s) {
            const double score = cellScore(className, subjects[s], term, number, name);
            row->setText(2 + s, sheetScoreText(score));
            total += score;
        }
        row->setText(totalColumn, FigureText(total));
        students->MoveNext();
    }
    students->Close();
    list->keepSorted();
}
