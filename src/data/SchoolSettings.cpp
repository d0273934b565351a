#include "data/SchoolSettings.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace SchoolSettings {

QString value(Database& db, const QString& name, const QString& fallback)
{
    try {
        RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT 设置值 FROM 学校设置 WHERE 设置名称 = ") + SqlText(name));
        if (rs->RecordCount() > 0 && !Value::isNull(rs->valueAt(0, 0)))
            return Value::text(rs->valueAt(0, 0));
    } catch (const DbError&) {
        // a server database made before the school's settings were kept
    }
    return fallback;
}

void setValue(Database& db, const QString& name, const QString& value)
{
    DbTransaction transaction(db);
    db.ExeSql(QStringLiteral("DELETE FROM 学校设置 WHERE 设置名称 = ") + SqlText(name));
    db.ExeSql(QStringLiteral("INSERT INTO 学校设置 (设置名称, 设置值) VALUES (%1, %2)").arg(SqlText(name), SqlText(value)));
    transaction.commit();
}

bool cheatingCountsAsZero(Database& db) { return value(db, QStringLiteral("作弊计零")) == QStringLiteral("是"); }

void setCheatingCountsAsZero(Database& db, bool zero)
{
    setValue(db, QStringLiteral("作弊计零"), zero ? QStringLiteral("是") : QStringLiteral("否"));
}

} // namespace SchoolSettings
