#include "export/WorkbookReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>

namespace {

// What a workbook may hold before it is refused rather than read: Excel's own last column and
// longest cell text, and a bound on what one part unpacks to (a small file can unpack to
// gigabytes). Parts read whole get the smaller bound; sheets are read as they unpack.
constexpr int kMaxColumns = 16384; // A..XFD
constexpr int kMaxCellText = 32767;
constexpr qint64 kMaxWholePartBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxSheetBytes = 1024 * 1024 * 1024;

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

} // namespace

struct WorkbookReader::Zip
{
    unzFile file = nullptr;
    bool tooLarge = false; // the last read stopped at its bound
    ~Zip()
    {
        if (file)
            unzClose(file);
    }

    // Reads an entry in chunks into feed; false when it is missing, damaged or unpacks to more
    // than limit bytes (tooLarge then says so). The bound counts what is unpacked, not what the
    // entry's header claims.
    bool read(const QString& name, qint64 limit, const std::function<bool(const QByteArray&, double)>& feed)
    {
        tooLarge = false;
        if (unzLocateFile(file, name.toUtf8().constData(), 0) != UNZ_OK)
            return false;
        unz_file_info64 info {};
        unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (unzOpenCurrentFile(file) != UNZ_OK)
            return false;
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        double done = 0;
        int n = 0;
        bool more = true;
        while (more && (n = unzReadCurrentFile(file, chunk.data(), int(chunk.size()))) > 0) {
            done += n;
            if (done > double(limit)) {
                tooLarge = true;
                break;
            }
            more = feed(QByteArray(chunk.constData(), n), info.uncompressed_size ? done / info.uncompressed_size : 1.0);
        }
        const int closed = unzCloseCurrentFile(file);
        return !tooLarge && n >= 0 && (!more || closed == UNZ_OK);
    }

    bool readAll(const QString& name, QByteArray* out)
    {
        out->clear();
        return read(name, kMaxWholePartBytes, [out](const QByteArray& c, double) {
            out->append(c);
            return true;
        });
    }
};

namespace {

// "BC12" -> column 54; the letters A-Z only. kMaxColumns for a column past the last one.
int columnOf(QStringView ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        const char16_t letter = QChar::toUpper(ch.unicode());
        if (letter < u'A' || letter > u'Z')
            break;
        c = c * 26 + (letter - u'A' + 1);
        if (c > kMaxColumns)
            return kMaxColumns;
    }
    return c - 1;
}

// A path inside the package from a relationship target of the workbook part.
QString partPath(const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QString numberText(const QString& stored)
{
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        return stored;
    // Whole numbers in full (student numbers, large counts), others to 15 digits so that the
    // binary noise of a stored 0.30000000000000004 does not show.
    if (std::trunc(d) == d && std::fabs(d) < 1e18)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace

WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString& path)
{
    m_zip = std::make_unique<Zip>();
    m_sheetNames.clear();
    m_sheetPaths.clear();
    m_sharedStrings.clear();
    m_zip->file = unzOpen64(QFile::encodeName(path).constData());
    const auto tooLarge = [&](const QString& part) {
        m_error = QStringLiteral("工作簿“%1”中的“%2”解压后超过 %3 MB，无法读取。")
                      .arg(path, part, megabytes(kMaxWholePartBytes));
        m_zip.reset();
        return false;
    };
    const QString workbookPart = QStringLiteral("xl/workbook.xml"),
                  relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QByteArray workbook, rels;
    const bool workbookRead = m_zip->file && m_zip->readAll(workbookPart, &workbook);
    if (!workbookRead && m_zip->file && m_zip->tooLarge)
        return tooLarge(workbookPart);
    const bool relsRead = workbookRead && m_zip->readAll(relsPart, &rels);
    if (workbookRead && !relsRead && m_zip->tooLarge)
        return tooLarge(relsPart);
    if (!relsRead) {
        m_error = QStringLiteral("文件“%1”不是可以读取的 Excel 工作簿（.xlsx）。").arg(path);
        m_zip.reset();
        return false;
    }
    QHash<QString, QString> targets;
    for (QXmlStreamReader x(rels); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                x.attributes().value(QLatin1String("Target")).toString());
    for (QXmlStreamReader x(workbook); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("sheet"))
            continue;
        QString id;
        for (const QXmlStreamAttribute& a : x.attributes())
            if (a.name() == QLatin1String("id"))
                id = a.value().toString(); // r:id, whatever the prefix
        m_sheetNames << x.attributes().value(QLatin1String("name")).toString();
        m_sheetPaths << partPath(targets.value(id));
    }
    QByteArray shared;
    const bool haveShared = m_zip->readAll(QStringLiteral("xl/sharedStrings.xml"), &shared);
    if (m_zip->tooLarge)
        return tooLarge(QStringLiteral("xl/sharedStrings.xml"));
    if (haveShared) {
        QString current;
        int phonetic = 0; // <rPh> runs are reading aids, not part of the text
        for (QXmlStreamReader x(shared); !x.atEnd();) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                current.clear();
            else if (x.isStartElement() && x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.isEndElement() && x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.isStartElement() && x.name() == QLatin1String("t") && phonetic == 0)
                current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si"))
                m_sharedStrings << current;
        }
    }
    if (m_sheetNames.isEmpty()) {
        m_error = QStringLiteral("工作簿“%1”中没有工作表。").arg(path);
        return false;
    }
    return true;
}

QStringList WorkbookReader::sheetNames() const { return m_sheetNames; }

bool WorkbookReader::readSheet(
    int index, const std::function<bool(const SheetRow&)>& row, const std::function<void(double)>& progress)
{
    if (!m_zip || index < 0 || index >= m_sheetPaths.size()) {
        m_error = QStringLiteral("没有这个工作表。");
        return false;
    }
    QXmlStreamReader x;
    SheetRow current;
    current.number = -1;
    int col = -1;
    QChar kind;
    QString type, text;
    bool inValue = false, stopped = false, damaged = false;
    QString refusal; // why the sheet is beyond what is read
    const auto putCell = [&] {
        if (col < 0)
            return;
        while (current.cells.size() <= col) {
            current.cells.append(QString());
            current.kinds.append(u' ');
        }
        current.cells[col] = text;
        current.kinds[col] = kind;
    };
    const auto handle = [&] {
        while (!x.atEnd() && !stopped && refusal.isEmpty()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = x.name();
                if (name == QLatin1String("row")) {
                    const QStringView r = x.attributes().value(QLatin1String("r"));
                    current = SheetRow();
                    current.number = r.isEmpty() ? current.number + 1 : r.toInt() - 1;
                    col = -1;
                } else if (name == QLatin1String("c")) {
                    const QStringView r = x.attributes().value(QLatin1String("r"));
                    col = r.isEmpty() ? col + 1 : columnOf(r);
                    if (col >= kMaxColumns)
                        refusal = QStringLiteral("工作表“%1”第 %2 行有单元格在最后一列 XFD 之后，无法读取。")
                                      .arg(m_sheetNames[index], QString::number(qint64(current.number) + 1));
                    type = x.attributes().value(QLatin1String("t")).toString();
                    text.clear();
                    kind = u' ';
                } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = true;
                }
            } else if (token == QXmlStreamReader::Characters && inValue) {
                text += x.text();
                if (text.size() > kMaxCellText)
                    refusal = QStringLiteral("工作表“%1”第 %2 行有单元格超过 %3 个字符，无法读取。")
                                  .arg(m_sheetNames[index], QString::number(qint64(current.number) + 1),
                                      QString::number(kMaxCellText));
            } else if (token == QXmlStreamReader::EndElement) {
                const QStringView name = x.name();
                if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = false;
                } else if (name == QLatin1String("c")) {
                    if (type == QLatin1String("s")) {
                        text = m_sharedStrings.value(text.toInt());
                        kind = u's';
                    } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                        kind = u's';
                    } else if (type == QLatin1String("b")) {
                        kind = u'b';
                    } else if (type == QLatin1String("e")) {
                        kind = u'e';
                    } else if (!text.isEmpty()) {
                        text = numberText(text);
                        kind = u'n';
                    }
                    if (kind != u' ')
                        putCell();
                } else if (name == QLatin1String("row")) {
                    if (!current.cells.isEmpty() && !row(current))
                        stopped = true;
                }
            }
        }
        if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            damaged = true;
    };
    const bool read = m_zip->read(m_sheetPaths[index], kMaxSheetBytes, [&](const QByteArray& chunk, double share) {
        x.addData(chunk);
        handle();
        if (progress)
            progress(share);
        return !stopped && !damaged && refusal.isEmpty();
    });
    if (!refusal.isEmpty() || m_zip->tooLarge) {
        m_error = !refusal.isEmpty() ? refusal
                                     : QStringLiteral("工作表“%1”解压后超过 %2 MB，无法读取。")
                                           .arg(m_sheetNames[index], megabytes(kMaxSheetBytes));
        return false;
    }
    if (stopped)
        return true;
    if (!read || damaged || x.hasError()) {
        m_error = QStringLiteral("工作表“%1”已损坏，无法读完。").arg(m_sheetNames[index]);
        return false;
    }
    return true;
}
