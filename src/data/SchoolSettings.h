#pragma once

#include <QString>

class Database;

// The school's settings in the database (学校设置), so every computer of the school agrees.
namespace SchoolSettings {

// The setting's value; `fallback` where it is not set (or the database has no table for it).
QString value(Database& db, const QString& name, const QString& fallback = QString());
// Sets it (one row per name), in a transaction of its own.
void setValue(Database& db, const QString& name, const QString& value);
// The statements of setValue() alone, inside a transaction of the caller's.
void writeValue(Database& db, const QString& name, const QString& value);

// 作弊计零: whether 作弊 counts as a score of 0 in the figures (else as 缺考). Default no.
bool cheatingCountsAsZero(Database& db);
void setCheatingCountsAsZero(Database& db, bool zero);
void writeCheatingCountsAsZero(Database& db, bool zero); // inside a transaction of the caller's

} // namespace SchoolSettings
