#include "ReadersBench.h"

#include "BenchTiming.h"
#include "Measure.h"
#include "maintenance/ImportSource.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Hands out the pieces of a part in turn; an empty piece ends it.
using Pieces = std::function<QByteArray()>;

// A piece repeated count times between a head and a tail, without holding more than one copy.
Pieces repeated(const QByteArray& head, const QByteArray& piece, qint64 count, const QByteArray& tail)
{
    auto state = std::make_shared<qint64>(-1);
    return [=]() -> QByteArray {
        const qint64 i = (*state)++;
        if (i < 0)
            return head;
        if (i < count)
            return piece;
        if (i == count)
            return tail;
        return QByteArray();
    };
}

bool writePart(zipFile zf, const char* name, const Pieces& pieces)
{
    if (zipOpenNewFileInZip64(zf, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 1)
        != ZIP_OK)
        return false;
    for (QByteArray p = pieces(); !p.isEmpty(); p = pieces())
        if (zipWriteInFileInZip(zf, p.constData(), unsigned(p.size())) != ZIP_OK)
            return false;
    return zipCloseFileInZip(zf) == ZIP_OK;
}

// A workbook of one sheet; sharedStrings may be empty.
QString writeWorkbook(const QString& path, const Pieces& sheet, const Pieces& sharedStrings = {})
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return QString();
    bool ok = writePart(zf, "xl/workbook.xml",
                  repeated("<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>",
                      QByteArray(), 0, "</workbook>"))
        && writePart(zf, "xl/_rels/workbook.xml.rels",
            repeated("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>", QByteArray(), 0,
                "</Relationships>"))
        && writePart(zf, "xl/worksheets/sheet1.xml", sheet);
    if (ok && sharedStrings)
        ok = writePart(zf, "xl/sharedStrings.xml", sharedStrings);
    return zipClose(zf, nullptr) == ZIP_OK && ok ? path : QString();
}

QString writeText(const QString& path, const Pieces& pieces)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    for (QByteArray p = pieces(); !p.isEmpty(); p = pieces())
        f.write(p);
    return path;
}

const QByteArray kHeaderRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>学号</t></is></c></row>";

// A sheet: the header row, then what is measured, then one more row.
Pieces sheetAround(const QByteArray& head, const QByteArray& piece, qint64 count, const QByteArray& tail)
{
    return repeated("<worksheet><sheetData>" + kHeaderRow + head, piece, count,
        tail + "<row><c t=\"inlineStr\"><is><t>101</t></is></c></row></sheetData></worksheet>");
}

void measureCase(const char* what, const QString& path, double boundMs, double boundMiB)
{
    if (path.isEmpty()) {
        std::printf("%-46s could not write the file\n", what);
        return;
    }
    malloc_trim(0);
    measure::resetPeak();
    const qint64 before = measure::residentBytes();
    QStringList headers;
    QString error;
    qint64 rows = 0;
    bool read = false;
    const double ms = millis([&] {
        read = ImportSource::fromFile(path).read(
            &headers,
            [&](const QStringList&, int) {
                ++rows;
                return true;
            },
            [](double) { return true; }, &error);
    });
    const double peak = double(measure::peakBytes() - before) / double(kMiB);
    const bool within = ms <= boundMs && peak <= boundMiB;
    std::printf("%-46s %9.1f ms %7.1f MiB peak  bound %6.0f ms %5.0f MiB  %s  (%s)\n", what, ms, peak, boundMs,
        boundMiB, within ? "within" : "OVER",
        read ? qPrintable(QStringLiteral("%1 rows").arg(rows)) : qPrintable(error.left(40)));
    QFile::remove(path);
}

} // namespace

void benchReaders(const QString& folder)
{
    const QDir dir(folder);
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QByteArray mb(kMiB, 'x');
    // Time: linear in the bytes, a few seconds for a gigabyte unpacked. Memory: a sheet streams
    // in a few MiB whatever it holds; a text file (at most 64 MB) is held as bytes and as text,
    // three times its size; shared strings (a part of at most 64 MB) as their text and a start each.
    measureCase("workbook: comment of 256 MB", writeWorkbook(file("comment.xlsx"), sheetAround("<!--", mb, 256, "-->")),
        4000, 32);
    measureCase("workbook: instruction of 256 MB", writeWorkbook(file("pi.xlsx"), sheetAround("<?x ", mb, 256, "?>")),
        4000, 32);
    measureCase("workbook: CDATA cell of 256 MB (refused)",
        writeWorkbook(file("cdata.xlsx"),
            sheetAround("<row><c t=\"inlineStr\"><is><t><![CDATA[", mb, 256, "]]></t></is></c></row>")),
        4000, 32);
    measureCase("workbook: text cell of 900 MB (refused)",
        writeWorkbook(
            file("text.xlsx"), sheetAround("<row><c t=\"inlineStr\"><is><t>", mb, 900, "</t></is></c></row>")),
        4000, 32);
    measureCase("workbook: attribute of 256 MB (refused)",
        writeWorkbook(file("attribute.xlsx"), sheetAround("<row><c x=\"", mb, 256, "\"/></row>")), 4000, 32);
    measureCase("workbook: 900 MB of blanks between rows",
        writeWorkbook(file("blanks.xlsx"), sheetAround("", QByteArray(kMiB, ' '), 900, "")), 8000, 32);
    measureCase("workbook: 400,000 rows numbered -1, none, 2^40",
        writeWorkbook(file("numbers.xlsx"),
            sheetAround("",
                "<row r=\"-1\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                "<row r=\"1099511627776\"><c><v>3</v></c></row><row r=\"5\"><c><v>4</v></c></row>",
                100000, "")),
        4000, 256);
    measureCase("workbook: 12 million empty shared strings",
        writeWorkbook(file("shared.xlsx"),
            repeated("<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>",
                QByteArray(), 0, QByteArray()),
            repeated("<sst>", QByteArray("<si/>").repeated(200000), 60, "</sst>")),
        4000, 256);
    measureCase("CSV: first line of 60 million separators",
        writeText(file("separators.csv"), repeated(",", QByteArray(kMiB, ','), 60, "\n")), 2000, 256);
    measureCase("CSV: one quoted field of 60 MB",
        writeText(file("field.csv"), repeated("学号,姓名\n\"", mb, 60, "\"\n")), 2000, 256);
    measureCase("CSV: 60 MB of a byte in neither encoding",
        writeText(file("bytes.csv"), repeated("学号,姓名\n", QByteArray(kMiB, '\xFF'), 60, "\n")), 4000, 256);
}
