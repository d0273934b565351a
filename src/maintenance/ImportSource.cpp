#include "maintenance/ImportSource.h"

#include "export/CsvParser.h"
#include "export/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

// A workbook's own bounds (column XFD, Excel's longest cell) hold for text as well; a workbook's
// rows are bounded by the sheet's own (1,048,576), a text file's by nothing: both are read a piece
// at a time, never whole.
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;
// The bytes of a text file read at a time.
constexpr qint64 kPieceBytes = 1 << 20;

bool isBlank(const QStringList& cells)
{
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Why a row cannot be imported as read: the first control character in its cells (tabs and
// line breaks are text), which would be stored as it is or break the statement that stores it.
QString controlCharacterRefusal(const QStringList& cells, int line)
{
    for (qsizetype c = 0; c < cells.size(); ++c)
        for (const QChar ch : cells[c]) {
            const char16_t u = ch.unicode();
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F))
                return QStringLiteral("第 %1 行第 %2 列含有控制字符 U+%3，无法导入。请删去这个字符后再导入。")
                    .arg(QString::number(line), QString::number(c + 1),
                        QString::number(u, 16).toUpper().rightJustified(4, u'0'));
        }
    return QString();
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
    *out = ImportRows();
    return readRows(
        &out->headers,
        [out](const QStringList& cells, int line) {
            out->rows.append({ cells, line });
            return true;
        },
        progress, error, out);
}

bool ImportSource::readHeader(QStringList* headers, QString* error, ImportRows* found) const
{
    return readRows(
        headers, [](const QStringList&, int) { return false; }, {}, error, found);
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
    return readRows(headers, row, progress, error, nullptr);
}

bool ImportSource::readRows(QStringList* headers, const std::function<bool(const QStringList&, int)>& row,
    const std::function<bool(double)>& progress, QString* error, ImportRows* found) const
{
    headers->clear();
    RowSplitter split(headers, row);
    QString refusal;
    const auto deliver = [&](const QStringList& cells, int line) {
        refusal = controlCharacterRefusal(cells, line);
        return refusal.isEmpty() && split(cells, line);
    };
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
                if (!deliver(r.cells, r.number + 1) || stopped)
                    return false;
                return true;
            },
            [&](double share) {
                if (progress && !progress(share))
                    stopped = true;
                return !stopped;
            });
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        if (!ok)
            *error = reader.errorString();
        return ok;
    }
    std::optional<CsvParser> parser;
    double fedShare = 1; // of a file, the share of its bytes given to the parser so far
    int line = 0;
    bool done = false; // the rows were stopped (by the caller or a refusal)
    // Parses what the pieces so far hold; false when the reading is to stop.
    const auto drain = [&] {
        QStringList cells;
        while (parser->next(&cells)) {
            ++line;
            if (!deliver(cells, line)) {
                done = true;
                return false;
            }
            if (progress && line % 1000 == 0
                && !progress(fedShare * double(parser->position()) / double(std::max<qsizetype>(1, parser->size())))) {
                done = true;
                return false;
            }
        }
        return parser->needsMore();
    };
    const auto start = [&](const QString& firstText) {
        parser.emplace(CsvParser::detectSeparator(firstText));
        parser->setLimits(kMaxColumns, kMaxCellText);
    };
    if (m_path.isEmpty()) {
        start(m_text);
        parser->feed(m_text, true);
        drain();
    } else {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(m_path, f.errorString());
            return false;
        }
        const BytePieces pieces = [&f](const std::function<bool(QByteArrayView)>& sink) {
            f.seek(0);
            for (QByteArray piece = f.read(kPieceBytes); !piece.isEmpty() && sink(piece); piece = f.read(kPieceBytes)) {
            }
        };
        qsizetype mark = 0;
        const DecodedText decoded = findTextEncoding(pieces, m_encoding, &mark);
        if (decoded.binary) {
            *error = QStringLiteral("文件“%1”不是文本文件，无法导入。请选择 Excel 工作簿（.xlsx）或 CSV 文件。")
                         .arg(m_path);
            return false;
        }
        if (decoded.badLine > 0) {
            // Never stored as U+FFFD: the line is named, to be corrected or read in another encoding.
            *error = m_encoding == TextEncoding::Auto && decoded.encoding == QLatin1String("GB18030")
                ? QStringLiteral("文件“%1”第 %2 行有既不是 UTF-8 也不是 GB18030 编码的字节，无法导入。请改正这一行。")
                      .arg(m_path, QString::number(decoded.badLine))
                : QStringLiteral("文件“%1”第 %2 行有不是 %3 编码的字节，无法导入。请改正这一行，或者选择文件的编码。")
                      .arg(m_path, QString::number(decoded.badLine), decoded.encoding);
            return false;
        }
        if (found) {
            found->encoding = decoded.encoding;
            found->strayLine = decoded.strayLine;
        }
        QStringDecoder decoder = decoded.encoding == QLatin1String("UTF-8") ? QStringDecoder(QStringDecoder::Utf8)
            : decoded.encoding == QLatin1String("UTF-16")                   ? QStringDecoder(QStringDecoder::Utf16)
                                                                            : QStringDecoder("GB18030");
        const double size = std::max<double>(1, f.size());
        QString first; // the text up to the first line break, for the separator
        qsizetype skip = mark;
        pieces([&](QByteArrayView piece) {
            const qsizetype dropped = std::min(skip, piece.size());
            skip -= dropped;
            const QString text = decoder(piece.sliced(dropped));
            fedShare = double(f.pos()) / size;
            if (!parser) {
                first += text;
                if (!first.contains(u'\n') && !first.contains(u'\r'))
                    return true;
                start(first);
                parser->feed(first, false);
                first.clear();
            } else {
                parser->feed(text, false);
            }
            return drain();
        });
        if (!done) {
            if (!parser)
                start(first);
            fedShare = 1;
            parser->feed(first, true);
            drain();
        }
    }
    if (done)
        return refusal.isEmpty() ? true : (*error = refusal, false);
    if (parser->overflow() != CsvParser::Overflow::None) {
        *error = parser->overflow() == CsvParser::Overflow::Fields
            ? QStringLiteral("第 %1 行超过 %2 列，无法导入。").arg(line + 1).arg(kMaxColumns)
            : QStringLiteral("第 %1 行有单元格超过 %2 个字符，无法导入。").arg(line + 1).arg(kMaxCellText);
        return false;
    }
    if (progress)
        progress(1.0);
    return true;
}
