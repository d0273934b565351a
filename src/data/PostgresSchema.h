#pragma once

#include <QString>
#include <QStringList>

// The score database on PostgreSQL: the embedded schema's statements in PostgreSQL's types, with
// the Chinese names quoted. Names with Latin letters are written in lower case, as PostgreSQL
// folds the unquoted names of the windows' statements.
namespace PostgresSchema {

QStringList statements();

// The statements that bring a PostgreSQL score database made by an earlier version's script up to
// date (tables, columns, the view, indexes, the rows they start with); each does nothing where its
// part is there, so running them again changes nothing.
QStringList upgradeStatements();
// The same as a psql script in one transaction.
QString upgradeScript();

// A script a database administrator runs once in the target database with psql (one transaction;
// running it again fails on the first table and changes nothing).
QString script(const QString& adminName, const QString& adminPassword);

} // namespace PostgresSchema
