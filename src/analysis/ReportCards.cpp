#include "analysis/ReportCards.h"

#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "data/FullMarks.h"
#include "data/SubjectOrder.h"

#include <QMap>

#include <algorithm>

namespace {

// The subjects of the class in the term with each student's score in them.
struct ClassScores
{
    QStringList subjects;
    QMap<QString, QMap<QString, QString>> cells; // student number -> subject -> score text
};

ClassScores classScores(
    const SelectionScores& grade, const QString& className, const QString& term, const SubjectOrder& order)
{
    ClassScores out;
    for (const SelectionScores::Score& s : grade.scores()) {
        const SelectionScores::Student& student = grade.students()[s.student];
        if (s.term != term || student.className != className)
            continue;
        if (!out.subjects.contains(s.subject))
            out.subjects << s.subject;
        // The first row with a score counts, as in every other figure of the selection.
        QString& cell = out.cells[student.number][s.subject];
        if (s.score && cell.isEmpty())
            cell = figureText(s.score);
    }
    out.subjects = order.arranged(out.subjects);
    return out;
}

} // namespace

PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order)
{
    const ClassScores scores = classScores(grade, className, term, order);
    // Cards in the order of the students' numbers, as they are handed out.
    QList<TotalRankingRow> ranked = rankTotals(grade.results(term, QString(), FullMarks {}), className);
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const TotalRankingRow& a, const TotalRankingRow& b) { return a.result.number < b.result.number; });

    PrintDocument doc;
    for (const TotalRankingRow& row : ranked) {
        const StudentResult& r = row.result;
        if (!doc.blocks.isEmpty())
            doc.blocks << PrintBlock::pageBreak();
        if (!schoolName.isEmpty())
            doc.blocks << PrintBlock::title(schoolName);
        doc.blocks << PrintBlock::title(QStringLiteral("学生成绩单"))
                   << PrintBlock::line(QStringLiteral("班级：%1    学期：%2").arg(className, term))
                   << PrintBlock::line(QStringLiteral("学号：%1    姓名：%2").arg(r.number, r.name));
        QList<QStringList> rows;
        for (const QString& subject : scores.subjects) {
            const QString cell = scores.cells.value(r.number).value(subject);
            rows << QStringList { subject, cell.isEmpty() ? QStringLiteral("缺考") : cell };
        }
        rows << QStringList { QStringLiteral("总分"), totalText(r) };
        doc.blocks
            << PrintBlock::table({ QStringLiteral("科目"), QStringLiteral("分数") }, rows)
            << PrintBlock::line(
                   QStringLiteral("班级排名：%1    年级排名：%2").arg(rankText(row.classRank), rankText(row.gradeRank)))
            << PrintBlock::fillIn(QStringLiteral("评语：")) << PrintBlock::fillIn(QString())
            << PrintBlock::fillIn(QStringLiteral("班主任签字：")) << PrintBlock::fillIn(QStringLiteral("家长签字："));
    }
    return doc;
}
