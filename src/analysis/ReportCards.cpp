#include "analysis/ReportCards.h"

#include "analysis/RankChange.h"
#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "shell/Globals.h"

#include <QMap>

namespace {

QString changeText(std::optional<int> change)
{
    const QString text = rankChangeText(change);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

ReportCardOptions readStudentPrintoutOptions(PublicationPolicy::Output output, ScoreShown windowShows)
{
    ReportCardOptions options;
    options.policy = PublicationPolicy::read(reportDb());
    options.schoolName = options.policy.printedSchoolName();
    options.order = SubjectOrder::read(reportDb());
    options.shown = windowShows;
    if (options.policy.shown(output, windowShows) != ScoreShown::Score || options.policy.showsClassMean(output)) {
        options.marks = FullMarks::read(reportDb());
        options.levels = LevelSchemes::read(reportDb());
    }
    return options;
}

QList<StudentPrintout> reportCardParts(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options)
{
    const PublicationPolicy& policy = options.policy;
    const ScoreShown shown = policy.shown(PublicationPolicy::ReportCard, options.shown);
    const bool ranks = policy.showsRanks(PublicationPolicy::ReportCard);
    const StudentPrintouts::ClassResults results = StudentPrintouts::classResults(grade, className, term,
        { options.order, options.marks, options.levels, shown, policy.showsClassMean(PublicationPolicy::ReportCard) });
    const QStringList& subjects = results.subjects;
    const QHash<QString, QString>& means = results.means;
    const QHash<QString, RankMovement> moved = ranks && options.compared
        ? rankMovements(results.students,
            rankTotals(grade.results(term, QString(), options.marks, ExamChoice::of(options.compared->id)), className))
        : QHash<QString, RankMovement> {};

    QStringList headers { QStringLiteral("科目"), scoreShownChoices().value(int(shown)) };
    if (!means.isEmpty())
        headers << QStringLiteral("班级平均");
    QList<StudentPrintout> parts;
    // Cards in the order of the students' numbers, as they are handed out.
    for (const TotalRankingRow& row : results.students) {
        const StudentResult& r = row.result;
        const QMap<QString, SelectionScores::Cell> own = results.cellsOf(r);
        StudentPrintout part { r.number, r.name, StudentPrintouts::hasResults(own), {} };
        QList<PrintBlock>& blocks = part.blocks;
        if (!options.schoolName.isEmpty())
            blocks << PrintBlock::title(options.schoolName);
        QString heading = QStringLiteral("班级：%1    学期：%2").arg(className, term);
        if (!options.examName.isEmpty())
            heading += QStringLiteral("    考试：") + options.examName;
        blocks << PrintBlock::title(QStringLiteral("学生成绩单")) << PrintBlock::line(heading)
               << PrintBlock::line(QStringLiteral("学号：%1    姓名：%2").arg(r.number, r.name));
        if (!options.note.isEmpty())
            blocks << PrintBlock::line(options.note);
        QList<QStringList> rows;
        for (const QString& subject : subjects) {
            rows << QStringList { subject,
                StudentPrintouts::cellText(own.value(subject), subject, shown, options.marks, options.levels) };
            if (!means.isEmpty())
                rows.last() << means.value(subject);
        }
        rows << QStringList { QStringLiteral("总分"), StudentPrintouts::totalText(row, shown, options.levels) };
        if (!means.isEmpty())
            rows.last() << means.value(QString());
        blocks << PrintBlock::table(headers, rows);
        if (ranks)
            blocks << PrintBlock::line(
                QStringLiteral("班级排名：%1    年级排名：%2").arg(rankText(row.classRank), rankText(row.gradeRank)));
        if (ranks && options.compared) {
            const RankMovement m = moved.value(studentKey(r));
            blocks << PrintBlock::line(QStringLiteral("进退步（与%1相比）：班级 %2    年级 %3")
                                           .arg(options.compared->name, changeText(m.inClass), changeText(m.inGrade)));
        }
        blocks << PrintBlock::fillIn(QStringLiteral("评语：")) << PrintBlock::fillIn(QString())
               << PrintBlock::fillIn(QStringLiteral("班主任签字："))
               << PrintBlock::fillIn(QStringLiteral("家长签字："));
        parts << part;
    }
    return parts;
}

PrintDocument reportCards(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options)
{
    return StudentPrintouts::joined(reportCardParts(grade, className, term, options), true);
}

PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order)
{
    ReportCardOptions options;
    options.schoolName = schoolName;
    options.order = order;
    return reportCards(grade, className, term, options);
}
