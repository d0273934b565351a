#pragma once

#include <QString>
#include <QStringList>

// Every row of a query on the program's connection, its fields joined by ",", the rows by "|": what
// a test reads back with a statement of its own.
QString queryRows(const QString& sql);
// The same rows one string each, their fields joined by "|".
QStringList queryRowList(const QString& sql);
