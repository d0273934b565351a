#include "maintenance/ScoreGridData.h"

#include "data/AccountScope.h"
#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/FullMarks.h"
#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"

#include <QSet>

QString ScoreGridContent::examName() const
{
    const std::optional<Exam> e = exams.chosen(term, exam);
    return e ? e->name : QStringLiteral("期末");
}

qint64 ScoreGridContent::examId() const
{
    const std::optional<Exam> e = exams.chosen(term, exam);
    return e ? e->id : 0;
}

StoredScores readStoredScores(Database& db, const QString& className, const QString& term, const ExamCatalog& exams,
    const ExamChoice& exam, const QString& within)
{
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral(
            "select s.ID, s.学号, s.科目名称, s.分数, s.成绩标记 from 成绩信息 s where s.学期信息 = %1 and %3 "
            "and s.学号 in (select k.学号 from (%2) k) and %5%4 order by s.ID")
            .arg(SqlText(term), ClassHistory::studentsInTerm(term, ClassHistory::Classes::one(className)),
                exams.rowsOfChoice(term, exam, QStringLiteral("s")),
                within.isEmpty() ? QString() : QStringLiteral(" and ") + within,
                ClassHistory::hasNotLeft(QStringLiteral("s.学号"))));
    StoredScores out;
    out.reserve(rs->RecordCount());
    for (int i = 0; i < rs->RecordCount(); ++i) {
        QString text = Value::text(rs->valueAt(i, 3));
        if (text.isEmpty())
            text = ScoreMarks::word(ScoreMarks::fromStored(rs->valueAt(i, 4)));
        out[{ Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)) }].append(
            { rs->valueAt(i, 0).toLongLong(), text });
    }
    return out;
}

ScoreGridContent loadScoreGrid(Database& db, const QString& className, const QString& term, const ExamChoice& exam,
    const QString& subject, const AccountScope* scope)
{
    ScoreGridContent c;
    c.className = className;
    c.term = term;
    c.exams = ExamCatalog::read(db);
    c.exam = exam;
    // The students in the class in the term (a past term's as they were then).
    const QString classes = scope ? scope->classCondition(QStringLiteral("k.班级名称")) : QString();
    const QString within = scope ? scope->readCondition(QStringLiteral("s")) : QString();
    // Scores are entered for the students still at the school: those who have left are not offered.
    QStringList conditions { ClassHistory::hasNotLeft(QStringLiteral("s.学号")) };
    if (!classes.isEmpty())
        conditions << classes;
    const RecordsetPtr students = db.OpenRecordset(
        QStringLiteral("select s.学号, s.姓名 from (%1) k inner join 学生信息 s on s.学号 = k.学号 and (k.学生 is null "
                       "or k.学生 = s.ID) where %2 order by s.学号, s.ID")
            .arg(ClassHistory::studentsInTerm(term, ClassHistory::Classes::one(className)),
                conditions.join(QStringLiteral(" and "))));
    QSet<QString> seen;
    for (int i = 0; i < students->RecordCount(); ++i) {
        const QString number = Value::text(students->valueAt(i, 0));
        if (!seen.contains(number)) {
            seen.insert(number);
            c.students.append({ number, Value::text(students->valueAt(i, 1)) });
        }
    }
    c.stored = readStoredScores(db, className, term, c.exams, exam, within);
    if (!subject.isEmpty()) {
        c.subjects << subject;
    } else if (scope && !scope->readsWholeClass(className)) {
        // A teacher's own subjects of the class, in the school's order.
        c.subjects = SubjectOrder::read(db).arranged(scope->assignedSubjects(className, term));
    } else {
        c.subjects = SubjectOrder::read(db).subjects();
        QStringList others;
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            if (!c.subjects.contains(it.key().second) && !others.contains(it.key().second))
                others << it.key().second;
        others.sort();
        c.subjects += others;
    }
    c.fullMarks = FullMarks::read(db);
    c.levels = LevelSchemes::read(db);
    c.overall = readGridOverall(db, className, term, c.exams, within);
    if (const qint64 id = c.examId())
        c.states = ScoreStates::read(db, { id });
    return c;
}
