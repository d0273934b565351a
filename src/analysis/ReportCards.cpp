#include "analysis/ReportCards.h"

#include "analysis/RankChange.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"

#include <QMap>

#include <algorithm>

namespace {

// The class's subjects in the term for the read's choice, in the school's order.
QStringList classSubjects(const SelectionScores& grade, const QList<QMap<QString, SelectionScores::Cell>>& cells,
    const QString& className, const SubjectOrder& order)
{
    QStringList out;
    for (int i = 0; i < cells.size(); ++i)
        if (grade.students()[i].className == className)
            for (auto it = cells[i].cbegin(); it != cells[i].cend(); ++it)
                if (!out.contains(it.key()))
                    out << it.key();
    return order.arranged(out);
}

QString changeText(std::optional<int> change)
{
    const QString text = rankChangeText(change);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

PrintDocument reportCards(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options)
{
    const QList<QMap<QString, SelectionScores::Cell>> cells = grade.cells(term, grade.choice());
    const QStringList subjects = classSubjects(grade, cells, className, options.order);
    QHash<QString, int> studentAt;
    for (int i = 0; i < grade.students().size(); ++i) {
        const SelectionScores::Student& s = grade.students()[i];
        studentAt.insert(studentKey(s.number, s.name, s.className), i);
    }
    QList<TotalRankingRow> ranked = rankTotals(grade.results(term, QString(), options.marks), className);
    noteMarks(ranked, grade, term, grade.choice());
    const QHash<QString, RankMovement> moved = options.compared
        ? rankMovements(ranked,
            rankTotals(grade.results(term, QString(), options.marks, ExamChoice::of(options.compared->id)), className))
        : QHash<QString, RankMovement> {};
    // Cards in the order of the students' numbers, as they are handed out.
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const TotalRankingRow& a, const TotalRankingRow& b) { return a.result.number < b.result.number; });

    const QString scoreCaption = scoreShownChoices().value(int(options.shown));
    PrintDocument doc;
    for (const TotalRankingRow& row : ranked) {
        const StudentResult& r = row.result;
        if (!doc.blocks.isEmpty())
            doc.blocks << PrintBlock::pageBreak();
        if (!options.schoolName.isEmpty())
            doc.blocks << PrintBlock::title(options.schoolName);
        QString heading = QStringLiteral("班级：%1    学期：%2").arg(className, term);
        if (!options.examName.isEmpty())
            heading += QStringLiteral("    考试：") + options.examName;
        doc.blocks << PrintBlock::title(QStringLiteral("学生成绩单")) << PrintBlock::line(heading)
                   << PrintBlock::line(QStringLiteral("学号：%1    姓名：%2").arg(r.number, r.name));
        const QMap<QString, SelectionScores::Cell> own = cells.value(studentAt.value(studentKey(r), -1));
        QList<QStringList> rows;
        for (const QString& subject : subjects) {
            const SelectionScores::Cell cell = own.value(subject);
            const QString shown = shownScore(
                cell.score, cell.mark, options.marks.of(subject), options.levels.forSubject(subject), options.shown);
            rows << QStringList { subject, shown.isEmpty() ? QStringLiteral("缺考") : shown };
        }
        QString total = totalText(row);
        // The total's level: its share of the full marks by the school's default scheme.
        if (options.shown != ScoreShown::Score && r.score)
            total += u' ' + options.levels.defaultScheme().levelOf(*r.score, r.fullMark);
        rows << QStringList { QStringLiteral("总分"), total };
        doc.blocks << PrintBlock::table({ QStringLiteral("科目"), scoreCaption }, rows)
                   << PrintBlock::line(QStringLiteral("班级排名：%1    年级排名：%2")
                                           .arg(rankText(row.classRank), rankText(row.gradeRank)));
        if (options.compared) {
            const RankMovement m = moved.value(studentKey(r));
            doc.blocks << PrintBlock::line(
                QStringLiteral("进退步（与%1相比）：班级 %2    年级 %3")
                    .arg(options.compared->name, changeText(m.inClass), changeText(m.inGrade)));
        }
        doc.blocks << PrintBlock::fillIn(QStringLiteral("评语：")) << PrintBlock::fillIn(QString())
                   << PrintBlock::fillIn(QStringLiteral("班主任签字："))
                   << PrintBlock::fillIn(QStringLiteral("家长签字："));
    }
    return doc;
}

PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order)
{
    ReportCardOptions options;
    options.schoolName = schoolName;
    options.order = order;
    return reportCards(grade, className, term, options);
}
