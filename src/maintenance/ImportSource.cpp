#include "maintenance/ImportSource.h"

#include "export/CsvParser.h"
#include "export/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// What one import reads at most: a text file's size, and the cells of all its rows (a school's
// import is far below either; beyond them the preview would hold more than memory should).
constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxCells = 2000000;
// A workbook's own bounds (column XFD, Excel's longest cell) hold for text as well.
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;

bool isBlank(const QStringList& cells)
{
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Hands the first non-blank row to headers and the rest to row.
class RowSplitter
{
public:
    RowSplitter(QStringList* headers, const std::function<bool(const QStringList&, int)>& row)
        : m_headers(headers)
        , m_row(row)
    {
    }
    bool operator()(const QStringList& cells, int line)
    {
        if (isBlank(cells))
            return true;
        if (!m_haveHeader) {
            m_haveHeader = true;
            *m_headers = cells;
            for (QString& h : *m_headers)
                h = h.trimmed();
            return true;
        }
        return m_row(cells, line);
    }

private:
    QStringList* m_headers;
    const std::function<bool(const QStringList&, int)>& m_row;
    bool m_haveHeader = false;
};

} // namespace

ImportSource ImportSource::fromFile(const QString& path)
{
    ImportSource s;
    s.m_path = path;
    s.m_workbook = QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    return s;
}

ImportSource ImportSource::fromText(const QString& text)
{
    ImportSource s;
    s.m_text = text;
    return s;
}

bool ImportSource::readAll(ImportRows* out, const std::function<bool(double)>& progress, QString* error) const
{
    out->rows.clear();
    return read(
        &out->headers,
        [out](const QStringList& cells, int line) {
            out->rows.append({ cells, line });
            return true;
        },
        progress, error);
}

bool ImportSource::readHeader(QStringList* headers, QString* error) const
{
    return read(
        headers, [](const QStringList&, int) { return false; }, {}, error);
}

QStringList ImportSource::sheetNames() const
{
    if (!m_workbook)
        return {};
    WorkbookReader reader;
    return reader.open(m_path) ? reader.sheetNames() : QStringList();
}

bool ImportSource::read(QStringList* headers, const std::function<bool(const QStringList&, int)>& row,
    const std::function<bool(double)>& progress, QString* error) const
{
    headers->clear();
    qint64 cellsRead = 0;
    const std::function<bool(const QStringList&, int)> counted = [&](const QStringList& cells, int line) {
        cellsRead += cells.size();
        return cellsRead <= kMaxCells && row(cells, line);
    };
    const auto tooManyCells = [&] {
        if (cellsRead <= kMaxCells)
            return false;
        *error = QStringLiteral("要导入的数据超过 %1 个单元格，请分成几次导入。").arg(kMaxCells);
        return true;
    };
    RowSplitter split(headers, counted);
    bool stopped = false;
    if (m_workbook) {
        WorkbookReader reader;
        if (!reader.open(m_path)) {
            *error = reader.errorString();
            return false;
        }
        const bool ok = reader.readSheet(
            m_sheet,
            [&](const SheetRow& r) {
                if (!split(r.cells, r.number + 1) || stopped)
                    return false;
                return true;
            },
            [&](double share) {
                if (progress && !progress(share))
                    stopped = true;
                return !stopped;
            });
        if (tooManyCells())
            return false;
        if (!ok)
            *error = reader.errorString();
        return ok;
    }
    QString text = m_text;
    if (!m_path.isEmpty()) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(m_path, f.errorString());
            return false;
        }
        if (f.size() > kMaxTextFileBytes) {
            *error = QStringLiteral("文件“%1”超过 %2 MB，无法导入，请分成几个文件。")
                         .arg(m_path, QString::number(kMaxTextFileBytes / (1024 * 1024)));
            return false;
        }
        text = decodeSpreadsheetText(f.readAll());
    }
    CsvParser parser(text, CsvParser::detectSeparator(text));
    parser.setLimits(kMaxColumns, kMaxCellText);
    QStringList cells;
    int line = 0;
    while (parser.next(&cells)) {
        ++line;
        if (!split(cells, line))
            return !tooManyCells();
        if (progress && line % 1000 == 0 && !progress(double(parser.position()) / double(parser.size())))
            return true;
    }
    if (parser.overflow() != CsvParser::Overflow::None) {
        *error = parser.overflow() == CsvParser::Overflow::Fields
            ? QStringLiteral("第 %1 行超过 %2 列，无法导入。").arg(line + 1).arg(kMaxColumns)
            : QStringLiteral("第 %1 行有单元格超过 %2 个字符，无法导入。").arg(line + 1).arg(kMaxCellText);
        return false;
    }
    if (progress)
        progress(1.0);
    return true;
}
