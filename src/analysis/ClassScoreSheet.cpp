#include "analysis/ClassScoreSheet.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ReportListView.h"
#include "data/Value.h"
#include "shell/NumberText.h"

namespace {
constexpr int kColumnWidth = 800;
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
        for (int s = 0; s < student.scores.size(); ++s)
            row->setText(2 + s, Value::text(QVariant(student.scores[s])));
        row->setText(totalColumn, FigureText(student.total));
    }
    list->keepSorted();
}
