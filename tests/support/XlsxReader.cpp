#include "support/XlsxReader.h"

#include "export/WorkbookReader.h"

bool readFirstSheet(const QString& path, QVector<QStringList>* rows, QVector<QStringList>* kinds)
{
    rows->clear();
    if (kinds)
        kinds->clear();
    WorkbookReader reader;
    if (!reader.open(path))
        return false;
    return reader.readSheet(0, [&](const SheetRow& r) {
        rows->resize(r.number + 1);
        (*rows)[r.number] = r.cells;
        if (kinds) {
            kinds->resize(r.number + 1);
            QStringList& k = (*kinds)[r.number];
            for (const QChar c : r.kinds)
                k << (c == u' ' ? QString() : QString(c));
        }
        return true;
    });
}
