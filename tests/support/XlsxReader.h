#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads the first worksheet of an .xlsx file back as rows of cell texts (tests only).
// Returns false when the file is not a readable workbook.
// With kinds, each cell's kind comes back beside its text: "n" a number, "s" a text, "b" a boolean.
bool readFirstSheet(const QString& path, QVector<QStringList>* rows, QVector<QStringList>* kinds = nullptr);
