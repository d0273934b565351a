#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The score database: seven tables, the full marks per subject, two views, the list table DataString and
// the indexes the windows' look-ups use.
namespace Schema {

// The tables every score database has (a restored file must have them all).
QStringList tableNames();

// Statements that create the schema on SQLite, in order.
QStringList sqliteStatements();

// Creates the schema and the initial administrator (password stored as a hash) in one
// transaction on an open SQLite connection whose database has no tables yet. Returns false,
// changing nothing, when the schema is there already. Raises DbError when a statement fails
// (nothing is then written) or when the database holds other tables.
bool createSqlite(QSqlDatabase& db, const QString& adminName, const QString& adminPassword);

// Adds the full-marks table 科目满分 to an open SQLite score database that lacks it (a file made
// before the table existed). Returns true when it was added; raises DbError when that fails.
bool addFullMarksTable(QSqlDatabase& db);

// The statement that adds 科目满分 to an existing SQL Server score database (it does nothing
// where the table is there already).
QString sqlServerFullMarksStatement();

// A script for SQL Server that a database administrator runs in the target database.
QString sqlServerScript(const QString& adminName, const QString& adminPassword);

} // namespace Schema
