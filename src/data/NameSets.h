#pragma once

#include <QSet>
#include <QString>

class Database;

// The texts of a statement's first column as a set: the names a table holds, for checking many
// rows against them after one read. Raises DbError.
QSet<QString> readNameSet(Database& db, const QString& sql);
