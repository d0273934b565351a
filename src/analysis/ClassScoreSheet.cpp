#include "analysis/ClassScoreSheet.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/ReportListView.h"
#include "analysis/ScoreFigures.h"
#include "data/FullMarks.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <cmath>

namespace {
constexpr int kColumnWidth = 800;

// A stored value that is no finite number shows as what it is.
QString scoreText(double score) { return std::isfinite(score) ? figureText(score) : Value::text(QVariant(score)); }

// Levels are read only where the sheet shows them.
struct SheetLevels
{
    LevelSchemes schemes;
    FullMarks fullMarks;
};

QString cellText(
    std::optional<double> score, ScoreMark mark, ScoreShown shown, const LevelScheme* scheme, double fullMark)
{
    if (!score)
        return ScoreMarks::word(mark);
    if (shown == ScoreShown::Score || !scheme || !std::isfinite(*score))
        return scoreText(*score);
    return shownScore(score, mark, fullMark, *scheme, shown);
}
} // namespace

QString buildClassScoreSheet(
    ReportListView* list, const QString& className, const QString& term, const ExamChoice& exam, ScoreShown shown)
{
    const ClassScoreSheetData sheet = queryClassScoreSheet(className, term, exam);
    std::optional<SheetLevels> levels;
    if (shown != ScoreShown::Score)
        levels = SheetLevels { LevelSchemes::read(reportDb()), FullMarks::read(reportDb()) };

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
        double summedFullMarks = 0;
        for (int s = 0; s < student.scores.size(); ++s) {
            const QString& subject = sheet.subjects[s];
            const double fullMark = levels ? levels->fullMarks.of(subject) : FullMarks::kDefault;
            if (student.scores[s])
                summedFullMarks += fullMark;
            row->setText(2 + s,
                cellText(student.scores[s], student.marks.value(s), shown,
                    levels ? &levels->schemes.forSubject(subject) : nullptr, fullMark));
        }
        if (student.scored == 0)
            continue;
        // A total that is no finite number says it cannot be computed.
        row->setText(totalColumn,
            levels && std::isfinite(student.total)
                ? shownScore(student.total, ScoreMark::None, summedFullMarks, levels->schemes.defaultScheme(), shown)
                : figureText(student.total));
    }
    list->keepSorted();
    return sheet.notice;
}
