#include "maintenance/ScoreGridOverall.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/SchoolSettings.h"
#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QList>

GridOverall readGridOverall(
    Database& db, const QString& className, const QString& term, const ExamCatalog& exams, const QString& within)
{
    GridOverall out;
    const ExamWeights weights = ExamWeights::read(db, exams, term);
    const std::optional<Exam> main = exams.mainOf(term);
    if (weights.isEmpty() || !main)
        return out;
    out.shown = true;
    const bool cheatingAsZero = SchoolSettings::cheatingCountsAsZero(db);
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral(
            "select s.学号, s.科目名称, s.考试编号, s.分数, s.成绩标记 from 成绩信息 s where s.学期信息 = %1 "
            "and %3 and s.学号 in (select k.学号 from (%2) k)%4")
            .arg(SqlText(term), ClassHistory::studentsInTerm(term, ClassHistory::Classes::one(className)),
                exams.rowsOfChoice(term, ExamChoice::overall(), QStringLiteral("s")),
                within.isEmpty() ? QString() : QStringLiteral(" and ") + within));
    QHash<QPair<QString, QString>, QList<ExamWeights::Sitting>> sittings;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        ExamWeights::Sitting s;
        // A row without an exam is the main exam's.
        s.exam = Value::isNumber(rs->valueAt(i, 2)) ? rs->valueAt(i, 2).toLongLong() : main->id;
        if (Value::isNumber(rs->valueAt(i, 3)))
            s.score = rs->valueAt(i, 3).toDouble();
        else
            s.mark = ScoreMarks::fromStored(rs->valueAt(i, 4));
        sittings[{ Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)) }] << s;
    }
    for (auto it = sittings.cbegin(); it != sittings.cend(); ++it)
        out.cells.insert(it.key(), weights.overall(it.key().second, it.value(), cheatingAsZero));
    return out;
}
