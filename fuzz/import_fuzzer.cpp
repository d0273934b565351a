// Any bytes as a file to import: a workbook when they begin like a zip archive (read from a file,
// as the import does), else delimited text in each encoding the import may read it in. Refused or
// read, never a crash, a hang or a sanitizer report; rows stay within the import's bounds and the
// text parser always comes to an end.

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
            (void)reader.readSheet(
                sheet,
                [](const SheetRow& row) {
                    if (row.number < 0 || row.cells.size() > 16384)
                        std::abort();
                    return row.cells.size() == row.kinds.size();
                },
                [](double share) {
                    if (share < 0 || share > 1)
                        std::abort();
                    return true;
                });
    QFile::remove(path);
}

void readText(const QByteArray& bytes)
{
    for (const TextEncoding encoding : { TextEncoding::Auto, TextEncoding::Utf8, TextEncoding::Gb18030 }) {
        const DecodedText decoded = decodeText(bytes, encoding);
        if (decoded.binary != decoded.encoding.isEmpty())
            std::abort();
        if (decoded.binary || encoding != TextEncoding::Auto)
            continue;
        CsvParser parser(decoded.text, CsvParser::detectSeparator(decoded.text));
        parser.setLimits(16384, 32767); // as the import reads
        QStringList cells;
        qsizetype before = parser.position();
        while (parser.next(&cells)) {
            if (parser.position() <= before || cells.size() > 16384) // a row that reads nothing would repeat for ever
                std::abort();
            for (const QString& c : std::as_const(cells))
                if (c.size() > 32767)
                    std::abort();
            before = parser.position();
        }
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
