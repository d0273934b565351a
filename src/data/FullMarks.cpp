#include "data/FullMarks.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

FullMarks FullMarks::read(Database& db)
{
    FullMarks marks;
    RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(QStringLiteral("SELECT 科目名称, 满分 FROM 科目满分"));
    } catch (const DbError&) {
        return marks; // a database made before full marks were kept
    }
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QVariant mark = rs->valueAt(i, 1);
        if (Value::isNumber(mark) && mark.toDouble() > 0)
            marks.set(Value::text(rs->valueAt(i, 0)), mark.toDouble());
    }
    return marks;
}

void FullMarks::write(Database& db, const QHash<QString, double>& marks)
{
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        db.ExeSql(QStringLiteral("delete from 科目满分 where 科目名称 = ") + SqlText(it.key()));
        db.ExeSql(QStringLiteral("insert into 科目满分 (科目名称, 满分) values (%1, %2)")
                      .arg(SqlText(it.key()), SqlText(QString::number(it.value(), 'g', 15))));
    }
}

void FullMarks::store(Database& db, const QHash<QString, double>& marks)
{
    DbTransaction transaction(db);
    write(db, marks);
    transaction.commit();
}
