#include "support/XlsxReader.h"

#include <QMap>
#include <QXmlStreamReader>

#include <unzip.h>

namespace {

bool readEntry(unzFile zip, const char* name, QByteArray* out)
{
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    out->clear();
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        out->append(buffer, n);
    unzCloseCurrentFile(zip);
    return n == 0;
}

// "BC12" -> column index 54 (0-based), row 11 (0-based)
void cellPosition(const QString& ref, int* row, int* col)
{
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter())
        c = c * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    *col = c - 1;
    *row = ref.mid(i).toInt() - 1;
}

} // namespace

bool readFirstSheet(const QString& path, QVector<QStringList>* rows, QVector<QStringList>* kinds)
{
    rows->clear();
    if (kinds)
        kinds->clear();
    unzFile zip = unzOpen64(path.toLocal8Bit().constData());
    if (!zip)
        return false;
    QByteArray shared, sheet;
    readEntry(zip, "xl/sharedStrings.xml", &shared);
    const bool ok = readEntry(zip, "xl/worksheets/sheet1.xml", &sheet);
    unzClose(zip);
    if (!ok)
        return false;

    QStringList strings;
    QXmlStreamReader sr(shared);
    QString current;
    bool inSi = false;
    while (!sr.atEnd()) {
        sr.readNext();
        if (sr.isStartElement() && sr.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (sr.isStartElement() && sr.name() == QLatin1String("t") && inSi) {
            current += sr.readElementText();
        } else if (sr.isEndElement() && sr.name() == QLatin1String("si")) {
            strings << current;
            inSi = false;
        }
    }

    QXmlStreamReader xr(sheet);
    int row = 0, col = 0;
    QString type;
    while (!xr.atEnd()) {
        xr.readNext();
        if (!xr.isStartElement())
            continue;
        if (xr.name() == QLatin1String("c")) {
            cellPosition(xr.attributes().value(QLatin1String("r")).toString(), &row, &col);
            type = xr.attributes().value(QLatin1String("t")).toString();
        } else if (xr.name() == QLatin1String("v") || xr.name() == QLatin1String("t")) {
            QString text = xr.readElementText();
            if (type == QLatin1String("s"))
                text = strings.value(text.toInt());
            while (rows->size() <= row)
                rows->append(QStringList());
            QStringList& r = (*rows)[row];
            while (r.size() <= col)
                r.append(QString());
            r[col] = text;
            if (kinds) {
                while (kinds->size() <= row)
                    kinds->append(QStringList());
                QStringList& k = (*kinds)[row];
                while (k.size() <= col)
                    k.append(QString());
                k[col] = type.isEmpty() || type == QLatin1String("n") ? QStringLiteral("n")
                    : type == QLatin1String("b")                      ? QStringLiteral("b")
                                                                      : QStringLiteral("s");
            }
        }
    }
    return !xr.hasError();
}
