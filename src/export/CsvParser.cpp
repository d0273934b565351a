#include "export/CsvParser.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The first byte that is not part of a well-formed UTF-8 sequence and its line, and how many
// multi-byte sequences are well formed and how many bytes are not; bytes given a piece at a time.
class Utf8Scan
{
public:
    qsizetype firstBad = -1;
    qsizetype badLine = 0;
    qsizetype good = 0, bad = 0;

    void feed(QByteArrayView piece, bool last)
    {
        QByteArray joined;
        if (!m_carry.isEmpty()) { // a sequence cut where the last piece ended
            joined = m_carry + piece.toByteArray();
            piece = joined;
            m_carry.clear();
        }
        const auto* s = reinterpret_cast<const unsigned char*>(piece.data());
        const qsizetype n = piece.size();
        for (qsizetype i = 0; i < n;) {
            const unsigned char b = s[i];
            if (b < 0x80) {
                m_lines += firstBad < 0 && b == '\n';
                ++i;
                continue;
            }
            int length = 0;
            unsigned char low = 0x80, high = 0xBF; // the range of the second byte
            if (b >= 0xC2 && b <= 0xDF) {
                length = 2;
            } else if (b >= 0xE0 && b <= 0xEF) {
                length = 3;
                low = b == 0xE0 ? 0xA0 : 0x80;
                high = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                length = 4;
                low = b == 0xF0 ? 0x90 : 0x80;
                high = b == 0xF4 ? 0x8F : 0xBF;
            }
            if (length > 0 && i + length > n && !last) {
                m_carry = QByteArray(piece.data() + i, n - i);
                return;
            }
            bool ok = length > 0 && i + length <= n && s[i + 1] >= low && s[i + 1] <= high;
            for (int k = 2; ok && k < length; ++k)
                ok = s[i + k] >= 0x80 && s[i + k] <= 0xBF;
            if (ok) {
                ++good;
                i += length;
            } else {
                ++bad;
                if (firstBad < 0) {
                    firstBad = m_offset + i;
                    badLine = m_lines + 1;
                }
                ++i;
            }
        }
        m_offset += n;
    }

private:
    QByteArray m_carry;
    qsizetype m_offset = 0, m_lines = 0;
};

// Decodes the pieces once, for whether the decoder found bytes that are not text and the line of
// the first replacement character it put (0: none).
struct DecodeCheck
{
    bool error = false;
    qsizetype line = 0;
};

DecodeCheck checkDecoding(const BytePieces& pieces, QStringDecoder decoder, qsizetype skip = 0)
{
    DecodeCheck out;
    qsizetype lines = 0;
    pieces([&](QByteArrayView piece) {
        const qsizetype dropped = std::min(skip, piece.size());
        skip -= dropped;
        const QString text = decoder(piece.sliced(dropped));
        if (out.line == 0) {
            const qsizetype at = text.indexOf(QChar::ReplacementCharacter);
            if (at >= 0)
                out.line = lines + QStringView(text).first(at).count(u'\n') + 1;
            else
                lines += text.count(u'\n');
        }
        return true;
    });
    out.error = decoder.hasError();
    return out;
}

// What no text file holds: the signatures of the binary files most often chosen by mistake, or
// many control bytes near the start.
bool looksBinary(const QByteArray& bytes)
{
    for (const char* signature : { "PK\x03\x04", "\xD0\xCF\x11\xE0", "%PDF", "\x89PNG", "\xFF\xD8\xFF", "\177ELF",
             "SQLite format 3", "GIF8", "\x1F\x8B" })
        if (bytes.startsWith(signature))
            return true;
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 65536));
    qsizetype control = 0;
    for (const char c : head)
        if ((uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            ++control;
    return control * 10 > head.size(); // over a tenth
}

} // namespace

DecodedText findTextEncoding(const BytePieces& pieces, TextEncoding encoding, qsizetype* markBytes)
{
    DecodedText d;
    if (markBytes)
        *markBytes = 0;
    QByteArray head; // the first 64 KiB
    pieces([&](QByteArrayView piece) {
        head.append(piece.first(std::min<qsizetype>(piece.size(), 65536 - head.size())));
        return head.size() < 65536;
    });
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (!utf16 && looksBinary(head)) {
        d.binary = true;
        return d;
    }
    const auto gb18030 = [&] {
        d.encoding = QStringLiteral("GB18030");
        return checkDecoding(pieces, QStringDecoder("GB18030"));
    };
    if (encoding == TextEncoding::Gb18030) {
        if (const DecodeCheck c = gb18030(); c.error)
            d.badLine = c.line;
        return d;
    }
    if (utf16) {
        d.encoding = QStringLiteral("UTF-16");
        // the mark picks the byte order and is dropped
        if (const DecodeCheck c = checkDecoding(pieces, QStringDecoder(QStringDecoder::Utf16)); c.error)
            d.badLine = c.line;
        return d;
    }
    const qsizetype mark = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Utf8Scan scan;
    qsizetype skip = mark;
    QByteArray heldBytes; // each piece is scanned once the next one shows it was not the last
    pieces([&](QByteArrayView piece) {
        const qsizetype dropped = std::min(skip, piece.size());
        skip -= dropped;
        if (!heldBytes.isEmpty())
            scan.feed(heldBytes, false);
        heldBytes = piece.sliced(dropped).toByteArray();
        return true;
    });
    scan.feed(heldBytes, true);
    if (scan.firstBad < 0 || mark > 0 || encoding == TextEncoding::Utf8) {
        d.encoding = QStringLiteral("UTF-8");
        if (markBytes)
            *markBytes = mark;
        if (scan.firstBad >= 0)
            d.badLine = scan.badLine;
        return d;
    }
    // Not UTF-8: what Chinese spreadsheet programs write as "CSV" in a Chinese locale. A file
    // that is UTF-8 but for a few bytes is named, so that the user may choose.
    const bool readsAsUtf8 = scan.good > 4 * scan.bad;
    if (const DecodeCheck c = gb18030(); c.error)
        d.badLine = readsAsUtf8 ? scan.badLine : c.line;
    else if (readsAsUtf8)
        d.strayLine = scan.badLine;
    return d;
}

DecodedText decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    qsizetype mark = 0;
    DecodedText d
        = findTextEncoding([&bytes](const std::function<bool(QByteArrayView)>& sink) { sink(bytes); }, encoding, &mark);
    if (d.binary)
        return d;
    if (d.encoding == QLatin1String("UTF-8"))
        d.text = QString::fromUtf8(QByteArrayView(bytes).sliced(mark));
    else if (d.encoding == QLatin1String("UTF-16"))
        d.text = QStringDecoder(QStringDecoder::Utf16)(bytes);
    else
        d.text = QStringDecoder("GB18030")(bytes);
    return d;
}

QString decodeSpreadsheetText(const QByteArray& bytes, QString* encoding)
{
    const DecodedText d = decodeText(bytes);
    if (encoding)
        *encoding = d.encoding;
    return d.text;
}

CsvParser::CsvParser(const QString& text, QChar separator)
    : m_text(text)
    , m_separator(separator)
{
}

CsvParser::CsvParser(QChar separator)
    : m_separator(separator)
    , m_last(false)
{
}

void CsvParser::feed(QStringView piece, bool last)
{
    if (m_pos > 0) {
        m_text.remove(0, m_pos);
        m_dropped += m_pos;
        m_pos = 0;
    }
    m_text.append(piece);
    m_last = last;
}

void CsvParser::setLimits(qsizetype maxFields, qsizetype maxFieldLength)
{
    m_maxFields = maxFields;
    m_maxFieldLength = maxFieldLength;
}

bool CsvParser::next(QStringList* fields)
{
    fields->clear();
    m_needsMore = false;
    const qsizetype n = m_text.size();
    if (m_overflow != Overflow::None)
        return false;
    if (m_pos >= n) {
        m_needsMore = !m_last;
        return false;
    }
    const qsizetype start = m_pos;
    // The pieces so far end within the row: it is read again from its start with the next one.
    const auto more = [&] {
        m_pos = start;
        fields->clear();
        m_needsMore = true;
        return false;
    };
    const auto over = [&](Overflow o) {
        m_overflow = o;
        fields->clear();
        return false;
    };
    const QChar* s = m_text.constData();
    QString field;
    bool quoted = false; // inside a quoted stretch
    bool fieldStart = true;
    bool ended = false; // by a line break
    while (m_pos < n) {
        if (m_maxFieldLength >= 0 && field.size() > m_maxFieldLength)
            return over(Overflow::FieldLength);
        if (!quoted && !fieldStart) {
            // The plain run up to the next separator or line break, at once.
            qsizetype end = m_pos;
            while (end < n && s[end] != m_separator && s[end] != u'\n' && s[end] != u'\r')
                ++end;
            if (end > m_pos) {
                const qsizetype take
                    = m_maxFieldLength >= 0 ? std::min(end - m_pos, m_maxFieldLength + 1 - field.size()) : end - m_pos;
                field.append(QStringView(s + m_pos, take));
                m_pos += take;
                continue;
            }
        }
        const QChar c = s[m_pos++];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (m_pos < n && s[m_pos] == u'"') {
                field += c;
                ++m_pos;
            } else if (m_pos >= n && !m_last) {
                return more(); // a doubled quote may follow in the next piece
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == m_separator) {
            if (m_maxFields >= 0 && fields->size() + 1 >= m_maxFields)
                return over(Overflow::Fields);
            fields->append(field);
            field.clear();
            fieldStart = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && m_pos >= n && !m_last)
                return more(); // CRLF cut between two pieces
            if (c == u'\r' && m_pos < n && s[m_pos] == u'\n')
                ++m_pos;
            ended = true;
            break;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (!ended && !m_last)
        return more();
    if (m_maxFieldLength >= 0 && field.size() > m_maxFieldLength)
        return over(Overflow::FieldLength);
    fields->append(field);
    return true;
}

QChar CsvParser::detectSeparator(const QString& text)
{
    int tabs = 0, commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u'\t')
            ++tabs;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
    }
    if (tabs > 0)
        return u'\t';
    return semicolons > commas ? u';' : u',';
}

QList<QStringList> parseDelimited(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    CsvParser parser(text, separator);
    QStringList fields;
    while (parser.next(&fields))
        rows.append(fields);
    return rows;
}
