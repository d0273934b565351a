#pragma once

#include <QString>

// Entering a class of the large school in the entry grid (a 60 × 12 paste over its scores, then one
// save) and importing 50,000 and 1,000,000 score rows of new terms from a CSV file through the
// import wizard (its preview, then the one transaction, each on the import's own thread, the
// longest pause of the window's event loop and the peak memory beside the file's size), beside the
// sqlite3 shell's .import of the same file, plain and into an indexed table; the CSV file is written
// in folder, databaseFile is the open database's file. Then the cost of the change record: the
// grid's save of the class and the import's write, each with the record and without it, side by
// side (medians of reps pairs).
void benchEntryAndImport(const QString& folder, const QString& databaseFile, int reps);

// A block of rows × columns scores as a spreadsheet copies it (tab-separated, CRLF), on the
// clipboard; blocks of consecutive shifts differ in every cell.
void putScoreBlockOnClipboard(int rows, int columns, int shift = 0);
