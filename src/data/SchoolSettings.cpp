#include "data/SchoolSettings.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace SchoolSettings {

QString value(Database& db, const QString& name, const QString& fallback)
{
    try {
        RecordsetPtr rs
            = db.OpenRecordset(QStringLiteral("SELECT 设置值 FROM 学校设置 WHERE 设置名称 = ") + SqlText(name));
        if (rs->RecordCount() > 0 && !Value::isNull(rs->valueAt(0, 0)))
            return Value::text(rs->valueAt(0, 0));
    } catch (const DbError&) {
        // a server database made before the school's settings were kept
    }
    return fallback;
}

void writeValue(Database& db, const QString& name, const QString& value)
{
    db.ExeSql(QStringLiteral("DELETE FROM 学校设置 WHERE 设置名称 = ") + SqlText(name));
    db.ExeSql(
        QStringLiteral("INSERT INTO 学校设置 (设置名称, 设置值) VALUES (%1, %2)").arg(SqlText(name), SqlText(value)));
}

void setValue(Database& db, const QString& name, const QString& value)
{
    DbTransaction transaction(db);
    writeValue(db, name, value);
    transaction.commit();
}

namespace {
const QString kCheatingAsZero = QStringLiteral("作弊计零");
QString yesNo(bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); }
} // namespace

bool cheatingCountsAsZero(Database& db) { return value(db, kCheatingAsZero) == yesNo(true); }

void setCheatingCountsAsZero(Database& db, bool zero) { setValue(db, kCheatingAsZero, yesNo(zero)); }

void writeCheatingCountsAsZero(Database& db, bool zero) { writeValue(db, kCheatingAsZero, yesNo(zero)); }

} // namespace SchoolSettings
