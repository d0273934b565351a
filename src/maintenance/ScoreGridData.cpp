#include "maintenance/ScoreGridData.h"

#include "data/Database.h"
#include "data/FullMarks.h"
#include "data/SqlDialect.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"

#include <QSet>

StoredScores readStoredScores(Database& db, const QString& className, const QString& term)
{
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("select ID, 学号, 科目名称, 分数 from 成绩信息 where 学期信息 = %1 and 学号 in (select 学号 "
                       "from 学生信息 where 所属班级 = %2) order by ID")
            .arg(SqlText(term), SqlText(className)));
    StoredScores out;
    out.reserve(rs->RecordCount());
    for (int i = 0; i < rs->RecordCount(); ++i)
        out[{ Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)) }].append(
            { rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 3)) });
    return out;
}

ScoreGridContent loadScoreGrid(Database& db, const QString& className, const QString& term, const QString& subject)
{
    ScoreGridContent c;
    c.className = className;
    c.term = term;
    const RecordsetPtr students
        = db.OpenRecordset(QStringLiteral("select 学号, 姓名 from 学生信息 where 所属班级 = %1 order by 学号, ID")
                               .arg(SqlText(className)));
    QSet<QString> seen;
    for (int i = 0; i < students->RecordCount(); ++i) {
        const QString number = Value::text(students->valueAt(i, 0));
        if (!seen.contains(number)) {
            seen.insert(number);
            c.students.append({ number, Value::text(students->valueAt(i, 1)) });
        }
    }
    c.stored = readStoredScores(db, className, term);
    if (!subject.isEmpty()) {
        c.subjects << subject;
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
    return c;
}
