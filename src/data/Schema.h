#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The score database: seven tables, the full marks and the order of the subjects, the exams with
// their weights, the level schemes and the school's settings, the record of the scores' changes and
// the states of entry, the accounts' roles and scopes and the teaching assignments, the students'
// class history and the year-ends, two views, the list table DataString and the indexes the
// windows' look-ups use.
namespace Schema {

// The tables every score database has (a restored file must have them all).
QStringList tableNames();

// Statements that create the schema on SQLite, in order.
QStringList sqliteStatements();
// Whether a CREATE TABLE statement is the table as an earlier version made it, before a later step
// added columns: a file (a backup) holding it is a score database that opening brings up to date.
bool isEarlierTable(const QString& table, const QString& createStatement);

// Whether a CREATE VIEW statement is the view as an earlier version made it (a backup's): it is
// made afresh as today's without a word.
bool isEarlierView(const QString& view, const QString& createStatement);

// Creates the schema and the initial administrator (password stored as a hash) in one
// transaction on an open SQLite connection whose database has no tables yet. Returns false,
// changing nothing, when the schema is there already. Raises DbError when a statement fails
// (nothing is then written) or when the database holds other tables.
bool createSqlite(QSqlDatabase& db, const QString& adminName, const QString& adminPassword);

// The schema's version: the number of steps from the first database to today's (PRAGMA user_version
// on SQLite). A database created now has it.
int latestVersion();

// Runs the steps a SQLite score database made by an earlier version lacks, each in one transaction,
// and returns how many ran. Raises DbError when a step fails; that step then wrote nothing.
int upgradeSqlite(QSqlDatabase& db);

// The statement that adds 科目满分 to an existing SQL Server score database (it does nothing
// where the table is there already).
QString sqlServerFullMarksStatement();
// The same for the classes' 年级 column, and for the subjects' order 科目顺序.
QString sqlServerGradeStatement();
QString sqlServerSubjectOrderStatement();

// The statements that add the exams, their weights, the level schemes, the school's settings and
// the scores' exam and mark to an existing SQL Server score database, each doing nothing where its
// part is there already; every score without an exam goes to its term's "期末".
QStringList sqlServerExamStatements();
// The same for the record of the scores' changes and the states of entry.
QStringList sqlServerChangeLogStatements();
// The same for the accounts' roles and scopes and the teaching assignments.
QStringList sqlServerRoleStatements();
// The same for the students' class history and the year-ends; every student without a history
// gets one row (their current class, from the first term with their scores).
QStringList sqlServerClassHistoryStatements();

// For a server whose dialect has them (PostgreSQL): the tables, columns, views and indexes later
// versions added, each in a form that does nothing where it is there already (CREATE TABLE IF NOT
// EXISTS, ADD COLUMN IF NOT EXISTS, CREATE OR REPLACE VIEW, CREATE INDEX IF NOT EXISTS), in the
// embedded spelling; then the rows they start with (the built-in level schemes, every term's main
// exam "期末" with the scores without an exam under it), also only where missing.
QStringList laterObjectsIfMissing();
QStringList laterRowsIfMissing();

// The rows every new database starts with: the two built-in level schemes (statements that add
// nothing where the scheme is there).
QStringList builtInLevelSchemes();

// A script for SQL Server that a database administrator runs in the target database.
QString sqlServerScript(const QString& adminName, const QString& adminPassword);

} // namespace Schema
