#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads the first worksheet of an .xlsx file back as rows of cell texts (tests only), with unzip
// and a plain XML read of its own, not the program's workbook reader. Row i is the sheet's row
// i + 1, its cells up to its last one that holds something; a number as a general cell shows it.
// Returns false when the file is not a readable workbook.
// With kinds, each cell's kind comes back beside its text: "n" a number, "s" a text, "b" a boolean
// (TRUE or FALSE), "e" an error, empty for an empty cell.
bool readFirstSheet(const QString& path, QVector<QStringList>* rows, QVector<QStringList>* kinds = nullptr);
