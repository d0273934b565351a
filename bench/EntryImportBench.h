#pragma once

#include <QString>

// Entering a class of the large school in the entry grid (a 60 × 12 paste over its scores, then one
// save) and importing 50,000 score rows of a new term from a CSV file (preview, then the one
// transaction) into it, beside the sqlite3 shell's .import of the same file; the CSV file is written
// in folder, databaseFile is the open database's file.
void benchEntryAndImport(const QString& folder, const QString& databaseFile);

// A block of rows × columns scores as a spreadsheet copies it (tab-separated, CRLF), on the clipboard.
void putScoreBlockOnClipboard(int rows, int columns);
