#include "analysis/ScoreSlips.h"

#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"

QList<StudentPrintout> scoreSlipParts(
    const SelectionScores& grade, const QString& className, const QString& term, const ReportCardOptions& options)
{
    const PublicationPolicy& policy = options.policy;
    const ScoreShown shown = policy.shown(PublicationPolicy::Slip, options.shown);
    const bool ranks = policy.showsRanks(PublicationPolicy::Slip);
    const StudentPrintouts::ClassResults results = StudentPrintouts::classResults(grade, className, term,
        { options.order, options.marks, options.levels, shown, policy.showsClassMean(PublicationPolicy::Slip) });
    const QStringList& subjects = results.subjects;
    const QHash<QString, QString>& means = results.means;

    QStringList caption;
    if (!options.schoolName.isEmpty())
        caption << options.schoolName;
    caption << QStringLiteral("%1 %2 成绩条").arg(term, options.examName).simplified()
            << QStringLiteral("班级：") + className;
    const QString captionText = caption.join(QStringLiteral("    "));
    const QString totalCaption
        = grade.choice().kind == ExamChoice::Overall ? QStringLiteral("总评") : QStringLiteral("总分");
    QStringList headers = QStringList { QStringLiteral("学号"), QStringLiteral("姓名") } + subjects;
    headers << totalCaption;
    if (ranks)
        headers << QStringLiteral("班级名次") << QStringLiteral("年级名次");

    QList<StudentPrintout> parts;
    for (const TotalRankingRow& row : results.students) {
        const StudentResult& r = row.result;
        const QMap<QString, SelectionScores::Cell> own = results.cellsOf(r);
        StudentPrintout part { r.number, r.name, StudentPrintouts::hasResults(own), {} };
        if (!part.hasResults) {
            part.blocks << PrintBlock::strip(captionText,
                { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("成绩") },
                { { r.number, r.name, QStringLiteral("本次考试无成绩") } });
            parts << part;
            continue;
        }
        QStringList cellsShown { r.number, r.name };
        for (const QString& subject : subjects)
            cellsShown << StudentPrintouts::cellText(own.value(subject), subject, shown, options.marks, options.levels);
        cellsShown << StudentPrintouts::totalText(row, shown, options.levels);
        if (ranks)
            cellsShown << rankText(row.classRank) << rankText(row.gradeRank);
        QList<QStringList> rows { cellsShown };
        if (!means.isEmpty()) {
            QStringList meanRow { QStringLiteral("班级平均"), QString() };
            for (const QString& subject : subjects)
                meanRow << means.value(subject);
            meanRow << means.value(QString());
            if (ranks)
                meanRow << QString() << QString();
            rows << meanRow;
        }
        part.blocks << PrintBlock::strip(captionText, headers, rows);
        parts << part;
    }
    return parts;
}

PrintDocument scoreSlips(const QList<StudentPrintout>& parts, bool withoutResults)
{
    QList<StudentPrintout> kept;
    for (const StudentPrintout& part : parts)
        if (withoutResults || part.hasResults)
            kept << part;
    return StudentPrintouts::joined(kept, false);
}
