#include "export/WorkbookReader.h"

#include "export/XmlInputFilter.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cmath>

namespace {

// What a workbook may hold before it is refused rather than read: Excel's own last column and
// longest cell text, and a bound on what one part unpacks to (a small file can unpack to
// gigabytes). Parts read whole get the smaller bound; sheets are read as they unpack.
constexpr int kMaxColumns = 16384; // A..XFD
constexpr qint64 kMaxRows = 1048576;
constexpr int kMaxSheets = 10000;
constexpr int kMaxCellText = 32767;
constexpr qint64 kMaxWholePartBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxSheetBytes = 1024 * 1024 * 1024;

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

} // namespace

struct WorkbookReader::Zip
{
    unzFile file = nullptr;
    bool tooLarge = false; // the last read stopped at its bound
    XmlInputFilter::Overflow overflow = XmlInputFilter::Overflow::None; // or at a token too long
    ~Zip()
    {
        if (file)
            unzClose(file);
    }

    bool has(const QString& name) { return unzLocateFile(file, name.toUtf8().constData(), 0) == UNZ_OK; }

    // What the entry's header says it unpacks to (0 when it is missing).
    double claimedSize(const QString& name)
    {
        unz_file_info64 info {};
        if (!has(name) || unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        return double(info.uncompressed_size);
    }

    // Reads an entry in chunks into feed; false when it is missing, damaged or unpacks to more
    // than limit bytes (tooLarge then says so). The bound counts what is unpacked, not what the
    // entry's header claims.
    bool read(const QString& name, qint64 limit, const std::function<bool(const QByteArray&, double)>& feed)
    {
        tooLarge = false;
        const double claimed = claimedSize(name);
        if (!has(name) || unzOpenCurrentFile(file) != UNZ_OK)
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
            more = feed(QByteArray(chunk.constData(), n), claimed > 0 ? std::min(1.0, done / claimed) : 1.0);
        }
        const int closed = unzCloseCurrentFile(file);
        return !tooLarge && n >= 0 && (!more || closed == UNZ_OK);
    }

    // Reads an XML entry into x through the input filter, calling handle after each chunk
    // (false from it stops). False as read() is, also when a token passes the filter's bounds
    // (overflow says which) or the entry ends inside a comment, instruction or CDATA section.
    bool readXml(const QString& name, qint64 limit, QXmlStreamReader& x, const std::function<bool(double)>& handle)
    {
        overflow = XmlInputFilter::Overflow::None;
        XmlInputFilter filter;
        bool stopped = false;
        const bool read = this->read(name, limit, [&](const QByteArray& chunk, double share) {
            QByteArray filtered;
            const bool fits = filter.feed(chunk, &filtered);
            x.addData(filtered);
            stopped = !handle(share);
            overflow = filter.overflow();
            return fits && !stopped;
        });
        if (stopped)
            return true;
        return read && overflow == XmlInputFilter::Overflow::None && filter.finish();
    }

    // A small XML entry handed to handle token by token; false when it is missing or beyond bounds.
    bool readSmallXml(const QString& name, const std::function<void(QXmlStreamReader&)>& handle)
    {
        QXmlStreamReader x;
        return readXml(name, kMaxWholePartBytes, x, [&](double) {
            while (!x.atEnd()) {
                x.readNext();
                handle(x);
            }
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
    m_path = path;
    m_sheetNames.clear();
    m_sheetPaths.clear();
    m_sharedText.clear();
    m_sharedStarts.clear();
    m_sharedRead = false;
    m_zip->file = unzOpen64(QFile::encodeName(path).constData());
    const auto refuse = [&](const QString& error) {
        m_error = error;
        m_zip.reset();
        return false;
    };
    const auto tooLarge = [&](const QString& part) {
        return refuse(QStringLiteral("工作簿“%1”中的“%2”解压后超过 %3 MB，无法读取。")
                          .arg(path, part, megabytes(kMaxWholePartBytes)));
    };
    const QString workbookPart = QStringLiteral("xl/workbook.xml"),
                  relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QHash<QString, QString> targets;
    const bool relsRead = m_zip->file && m_zip->readSmallXml(relsPart, [&](QXmlStreamReader& x) {
        if (x.isStartElement() && x.name() == QLatin1String("Relationship") && targets.size() < kMaxSheets)
            targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                x.attributes().value(QLatin1String("Target")).toString());
    });
    if (!relsRead && m_zip->file && m_zip->tooLarge)
        return tooLarge(relsPart);
    QStringList ids;
    const bool workbookRead = relsRead && m_zip->readSmallXml(workbookPart, [&](QXmlStreamReader& x) {
        if (!x.isStartElement() || x.name() != QLatin1String("sheet") || m_sheetNames.size() > kMaxSheets)
            return;
        QString id;
        for (const QXmlStreamAttribute& a : x.attributes())
            if (a.name() == QLatin1String("id"))
                id = a.value().toString(); // r:id, whatever the prefix
        m_sheetNames << x.attributes().value(QLatin1String("name")).toString();
        ids << id;
    });
    if (relsRead && !workbookRead && m_zip->tooLarge)
        return tooLarge(workbookPart);
    if (!workbookRead)
        return refuse(QStringLiteral("文件“%1”不是可以读取的 Excel 工作簿（.xlsx）。").arg(path));
    if (m_sheetNames.size() > kMaxSheets)
        return refuse(QStringLiteral("工作簿“%1”中的工作表超过 %2 个，无法读取。").arg(path).arg(kMaxSheets));
    for (const QString& id : std::as_const(ids))
        m_sheetPaths << partPath(targets.value(id));
    if (m_sheetNames.isEmpty()) {
        m_error = QStringLiteral("工作簿“%1”中没有工作表。").arg(path);
        return false;
    }
    return true;
}

QStringList WorkbookReader::sheetNames() const { return m_sheetNames; }

bool WorkbookReader::readSharedStrings(const std::function<bool(double)>& progress)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    m_sharedText.clear();
    m_sharedStarts.clear();
    if (!m_zip->has(part))
        return true;
    QXmlStreamReader x;
    int phonetic = 0; // <rPh> runs are reading aids, not part of the text
    bool inText = false, stopped = false;
    const bool read = m_zip->readXml(part, kMaxWholePartBytes, x, [&](double share) {
        while (!x.atEnd()) {
            x.readNext();
            const bool t = x.name() == QLatin1String("t");
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                m_sharedStarts << m_sharedText.size();
            else if (x.isStartElement() && x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.isEndElement() && x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.isStartElement() && t)
                inText = phonetic == 0 && !m_sharedStarts.isEmpty();
            else if (x.isEndElement() && t)
                inText = false;
            else if (x.isCharacters() && inText)
                m_sharedText += x.text();
        }
        stopped = progress && !progress(share);
        return !stopped && (!x.hasError() || x.error() == QXmlStreamReader::PrematureEndOfDocumentError);
    });
    if (m_zip->tooLarge) {
        m_error = QStringLiteral("工作簿“%1”中的“%2”解压后超过 %3 MB，无法读取。")
                      .arg(m_path, part, megabytes(kMaxWholePartBytes));
        return false;
    }
    if (stopped)
        return true;
    // A list of texts cut short or damaged would leave cells without their text: the whole
    // workbook is refused instead of rows that seem to lack a name.
    if (!read || x.hasError()) {
        m_error = QStringLiteral("工作簿“%1”的共享字符串（%2）已损坏，无法读取。").arg(m_path, part);
        return false;
    }
    m_sharedRead = true;
    return true;
}

bool WorkbookReader::readSheet(
    int index, const std::function<bool(const SheetRow&)>& row, const std::function<bool(double)>& progress)
{
    if (!m_zip || index < 0 || index >= m_sheetPaths.size()) {
        m_error = QStringLiteral("没有这个工作表。");
        return false;
    }
    // The shared strings are read with the first sheet, their share of the progress by size.
    const QString& sheetPath = m_sheetPaths[index];
    bool cancelled = false;
    double sharedShare = 0;
    if (!m_sharedRead) {
        const double shared = m_zip->claimedSize(QStringLiteral("xl/sharedStrings.xml")),
                     sheet = m_zip->claimedSize(sheetPath);
        sharedShare = shared + sheet > 0 ? shared / (shared + sheet) : 0;
        if (!readSharedStrings([&](double share) {
                cancelled = progress && !progress(share * sharedShare);
                return !cancelled;
            }))
            return false;
        if (cancelled)
            return true;
    }
    const QString& sheetName = m_sheetNames[index];
    QXmlStreamReader x;
    SheetRow current;
    qint64 lastRow = -1; // each row gets its own number, after the one before
    int col = -1;
    QChar kind;
    QString type, text;
    bool inValue = false, stopped = false, damaged = false;
    QString refusal; // why the sheet is beyond what is read
    const auto lineText = [&] { return QString::number(current.number + 1); };
    const auto tooLong = [&] {
        refusal = QStringLiteral("工作表“%1”第 %2 行有单元格超过 %3 个字符，无法读取。")
                      .arg(sheetName, lineText(), QString::number(kMaxCellText));
    };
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
        while (!x.atEnd() && !stopped && refusal.isEmpty() && !damaged) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = x.name();
                if (name == QLatin1String("row")) {
                    // The number the row says it has when that is a row of a sheet after the
                    // last one; else the next (negative, beyond the last row, repeated, missing).
                    bool ok = false;
                    const qint64 r = x.attributes().value(QLatin1String("r")).toLongLong(&ok);
                    current = SheetRow();
                    lastRow = ok && r - 1 > lastRow && r <= kMaxRows ? r - 1 : lastRow + 1;
                    current.number = int(lastRow);
                    col = -1;
                } else if (name == QLatin1String("c")) {
                    const QStringView r = x.attributes().value(QLatin1String("r"));
                    col = r.isEmpty() ? col + 1 : columnOf(r);
                    if (col >= kMaxColumns)
                        refusal = QStringLiteral("工作表“%1”第 %2 行有单元格在最后一列 XFD 之后，无法读取。")
                                      .arg(sheetName, lineText());
                    type = x.attributes().value(QLatin1String("t")).toString();
                    text.clear();
                    kind = u' ';
                } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = true;
                }
            } else if (token == QXmlStreamReader::Characters && inValue) {
                text += x.text();
                if (text.size() > kMaxCellText)
                    tooLong();
            } else if (token == QXmlStreamReader::EndElement) {
                const QStringView name = x.name();
                if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = false;
                } else if (name == QLatin1String("c")) {
                    if (type == QLatin1String("s")) {
                        bool ok = false;
                        const qsizetype i = text.toLongLong(&ok);
                        if (!ok || i < 0 || i >= m_sharedStarts.size()) {
                            refusal
                                = QStringLiteral("工作表“%1”第 %2 行的单元格引用了不存在的共享字符串，工作簿已损坏。")
                                      .arg(sheetName, lineText());
                            break;
                        }
                        const qsizetype from = m_sharedStarts[i],
                                        to
                            = i + 1 < m_sharedStarts.size() ? m_sharedStarts[i + 1] : m_sharedText.size();
                        if (to - from > kMaxCellText) {
                            tooLong();
                            break;
                        }
                        text = m_sharedText.mid(from, to - from);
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
    const bool read = m_zip->readXml(sheetPath, kMaxSheetBytes, x, [&](double share) {
        handle();
        if (progress && !progress(sharedShare + share * (1 - sharedShare)))
            stopped = true;
        return !stopped && !damaged && refusal.isEmpty();
    });
    if (refusal.isEmpty() && m_zip->overflow != XmlInputFilter::Overflow::None) {
        if (inValue)
            tooLong();
        else
            refusal = QStringLiteral("工作表“%1”第 %2 行处有超过 %3 KB 的一段内容，无法读取。")
                          .arg(sheetName, lineText(), QString::number(XmlInputFilter::kMaxMarkup / 1024));
    }
    if (!refusal.isEmpty() || m_zip->tooLarge) {
        m_error = !refusal.isEmpty()
            ? refusal
            : QStringLiteral("工作表“%1”解压后超过 %2 MB，无法读取。").arg(sheetName, megabytes(kMaxSheetBytes));
        return false;
    }
    if (stopped)
        return true;
    if (!read || damaged || x.hasError()) {
        m_error = QStringLiteral("工作表“%1”已损坏，无法读完。").arg(sheetName);
        return false;
    }
    return true;
}
