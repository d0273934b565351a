#include "maintenance/ClipboardTable.h"

#include "export/CsvParser.h"

QList<QStringList> parseClipboardTable(const QString& text)
{
    QList<QStringList> rows = parseDelimited(text, u'\t');
    // Rows may come ragged (trailing empty cells left out): square the block.
    qsizetype width = 0;
    for (const QStringList& r : rows)
        width = std::max(width, r.size());
    for (QStringList& r : rows)
        while (r.size() < width)
            r.append(QString());
    return rows;
}

QString clipboardTableText(const QList<QStringList>& rows)
{
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row) {
            const bool quote = c.contains(u'\t') || c.contains(u'\n') || c.contains(u'\r') || c.startsWith(u'"');
            cells << (quote ? u'"' + QString(c).replace(u'"', QStringLiteral("\"\"")) + u'"' : c);
        }
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}
