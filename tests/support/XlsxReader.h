#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads the first worksheet of an .xlsx file back as rows of cell texts (tests only).
// Returns false when the file is not a readable workbook.
bool readFirstSheet(const QString& path, QVector<QStringList>* rows);
