#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The score database: seven tables, two views, the list table DataString and
// the indexes the windows' look-ups use.
namespace Schema {

// Statements that create the schema on SQLite, in order.
QStringList sqliteStatements();

// Creates the schema and the initial administrator (password stored as a hash) in one
// transaction on an open SQLite connection whose database has no tables yet. Returns false,
// changing nothing, when the schema is there already. Raises DbError when a statement fails
// (nothing is then written) or when the database holds other tables.
bool createSqlite(QSqlDatabase& db, const QString& adminName, const QString& adminPassword);

// A script for SQL Server that a database administrator runs in the target database.
QString sqlServerScript(const QString& adminName, const QString& adminPassword);

} // namespace Schema
