// Any bytes as a file to import: a workbook when they begin like a zip archive (read from a file,
// as the import does), else delimited text in whatever encoding it is found to be. Refused or read,
// never a crash, a hang or a sanitizer report; the text parser always comes to the end.

#include "export/CsvParser.h"
#include "export/WorkbookReader.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

void readWorkbook(const QByteArray& bytes)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz-import-%1.xlsx").arg(getpid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    f.close();
    WorkbookReader reader;
    if (reader.open(path))
        for (int sheet = 0; sheet < reader.sheetNames().size(); ++sheet)
            (void)reader.readSheet(sheet, [](const SheetRow& row) { return row.cells.size() == row.kinds.size(); });
    QFile::remove(path);
}

void readText(const QByteArray& bytes)
{
    const QString text = decodeSpreadsheetText(bytes);
    CsvParser parser(text, CsvParser::detectSeparator(text));
    QStringList cells;
    qsizetype before = parser.position();
    while (parser.next(&cells)) {
        if (parser.position() <= before) // a row that reads nothing would repeat for ever
            std::abort();
        before = parser.position();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK"))
        readWorkbook(bytes);
    else
        readText(bytes);
    return 0;
}
