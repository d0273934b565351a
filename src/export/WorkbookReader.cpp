#include "export/WorkbookReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>

struct WorkbookReader::Zip
{
    unzFile file = nullptr;
    ~Zip()
    {
        if (file)
            unzClose(file);
    }

    // Reads an entry in chunks into feed; false when it is missing or damaged.
    bool read(const QString& name, const std::function<bool(const QByteArray&, double)>& feed)
    {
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
            more = feed(QByteArray(chunk.constData(), n), info.uncompressed_size ? done / info.uncompressed_size : 1.0);
        }
        const int closed = unzCloseCurrentFile(file);
        return n >= 0 && (!more || closed == UNZ_OK);
    }

    bool readAll(const QString& name, QByteArray* out)
    {
        out->clear();
        return read(name, [out](const QByteArray& c, double) {
            out->append(c);
            return true;
        });
    }
};

namespace {

// "BC12" -> column 54; the letters only.
int columnOf(QStringView ref)
{
    int c = 0;
    for (const QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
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
    QByteArray workbook, rels;
    if (!m_zip->file || !m_zip->readAll(QStringLiteral("xl/workbook.xml"), &workbook)
        || !m_zip->readAll(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels)) {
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
    if (m_zip->readAll(QStringLiteral("xl/sharedStrings.xml"), &shared)) {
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
        while (!x.atEnd() && !stopped) {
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
                    type = x.attributes().value(QLatin1String("t")).toString();
                    text.clear();
                    kind = u' ';
                } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = true;
                }
            } else if (token == QXmlStreamReader::Characters && inValue) {
                text += x.text();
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
    const bool read = m_zip->read(m_sheetPaths[index], [&](const QByteArray& chunk, double share) {
        x.addData(chunk);
        handle();
        if (progress)
            progress(share);
        return !stopped && !damaged;
    });
    if (stopped)
        return true;
    if (!read || damaged || x.hasError()) {
        m_error = QStringLiteral("工作表“%1”已损坏，无法读完。").arg(m_sheetNames[index]);
        return false;
    }
    return true;
}
