#pragma once

#include <QString>

// Entering a class in the entry grid (a 60 × 12 paste, then one save) and importing 50,000
// score rows from a CSV file (preview, then the one transaction), on an embedded database in folder.
void benchEntryAndImport(const QString& folder);

// A block of rows × columns scores as a spreadsheet copies it (tab-separated, CRLF), on the clipboard.
void putScoreBlockOnClipboard(int rows, int columns);
