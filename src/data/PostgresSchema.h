#pragma once

#include <QString>
#include <QStringList>

// The score database on PostgreSQL: the embedded schema's statements in PostgreSQL's types, with
// the Chinese names quoted. Names with Latin letters are written in lower case, as PostgreSQL
// folds the unquoted names of the windows' statements.
namespace PostgresSchema {

QStringList statements();

// A script a database administrator runs once in the target database with psql (one transaction;
// running it again fails on the first table and changes nothing).
QString script(const QString& adminName, const QString& adminPassword);

} // namespace PostgresSchema
