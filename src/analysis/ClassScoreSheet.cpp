#include "analysis/ClassScoreSheet.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ReportListView.h"
#include "analysis/ScoreFigures.h"
#include "data/Value.h"

#include <cmath>

namespace {
constexpr int kColumnWidth = 800;

// A stored value that is no finite number shows as what it is.
QString cellText(std::optional<double> score)
{
    if (!score)
        return QString();
    return std::isfinite(*score) ? figureText(score) : Value::text(QVariant(*score));
}
} // namespace

void buildClassScoreSheet(ReportListView* list, const QString& className, const QString& term)
{
    const ClassScoreSheetData sheet = queryClassScoreSheet(className, term);

    list->clearColumns();
    list->clearRows();
    list->setReportView();
    list->setFullRowSelect(true);
    list->setGridLines(true);
    list->addColumn(QStringLiteral("学号"), kColumnWidth);
    list->addColumn(QStringLiteral("姓名"), kColumnWidth);
    for (const QString& subject : sheet.subjects)
        list->addColumn(subject, kColumnWidth);
    const int totalColumn = list->addColumn(QStringLiteral("总分"), kColumnWidth);

    for (const ClassScoreSheetData::Student& student : sheet.students) {
        QTreeWidgetItem* row = list->addRow(student.number);
        row->setText(1, student.name);
        // An absent score stays blank; the total is the exact sum, rounded only as it is shown.
        for (int s = 0; s < student.scores.size(); ++s)
            row->setText(2 + s, cellText(student.scores[s]));
        row->setText(totalColumn, student.scored > 0 ? figureText(student.total) : QString());
    }
    list->keepSorted();
}
