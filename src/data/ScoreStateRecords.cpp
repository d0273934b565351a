#include "data/ScoreStateRecords.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Value.h"

QList<ScoreStateRecord> readScoreStateRecords(Database& db, qint64 exam)
{
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("select 班级名称, 科目名称, 原状态, 新状态, 账号, 修改时间, 原因 from 成绩状态记录 where "
                       "考试编号 = %1 order by ID desc")
            .arg(exam));
    QList<ScoreStateRecord> out;
    out.reserve(rs->RecordCount());
    for (int i = 0; i < rs->RecordCount(); ++i)
        out.append({ Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)),
            Value::text(rs->valueAt(i, 3)), Value::text(rs->valueAt(i, 4)), Value::text(rs->valueAt(i, 5)),
            Value::text(rs->valueAt(i, 6)) });
    return out;
}
