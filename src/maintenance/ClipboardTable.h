#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A block of cells as spreadsheet programs put it on the clipboard: rows of tab-separated
// cells, CRLF or LF between rows, a line break after the last row, cells holding a tab, a
// line break or a quote in quotes.
QList<QStringList> parseClipboardTable(const QString& text);

// The same format for a block of cells (quoted where needed), rows ending in a line break.
QString clipboardTableText(const QList<QStringList>& rows);
