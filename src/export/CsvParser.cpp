#include "export/CsvParser.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The offset of the first byte that is not part of a well-formed UTF-8 sequence (-1: none), and
// how many multi-byte sequences are well formed and how many bytes are not.
struct Utf8Scan
{
    qsizetype firstBad = -1;
    qsizetype good = 0, bad = 0;
};

Utf8Scan scanUtf8(const QByteArray& bytes)
{
    Utf8Scan scan;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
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
        bool ok = length > 0 && i + length <= n && s[i + 1] >= low && s[i + 1] <= high;
        for (int k = 2; ok && k < length; ++k)
            ok = s[i + k] >= 0x80 && s[i + k] <= 0xBF;
        if (ok) {
            ++scan.good;
            i += length;
        } else {
            ++scan.bad;
            if (scan.firstBad < 0)
                scan.firstBad = i;
            ++i;
        }
    }
    return scan;
}

qsizetype lineOfByte(const QByteArray& bytes, qsizetype offset)
{
    return QByteArrayView(bytes).first(offset).count('\n') + 1;
}

// The line of the first replacement character a decoder put for bytes it could not read.
qsizetype lineOfReplacement(const QString& text)
{
    const qsizetype at = text.indexOf(QChar::ReplacementCharacter);
    return at < 0 ? 0 : QStringView(text).first(at).count(u'\n') + 1;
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

DecodedText decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    DecodedText d;
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && looksBinary(bytes)) {
        d.binary = true;
        return d;
    }
    const auto gb18030 = [&] {
        d.encoding = QStringLiteral("GB18030");
        QStringDecoder gb("GB18030");
        d.text = gb(bytes);
        return gb.hasError();
    };
    if (encoding == TextEncoding::Gb18030) {
        if (gb18030())
            d.badLine = lineOfReplacement(d.text);
        return d;
    }
    if (utf16) {
        d.encoding = QStringLiteral("UTF-16");
        QStringDecoder decoder(QStringDecoder::Utf16); // the mark picks the byte order and is dropped
        d.text = decoder(bytes);
        if (decoder.hasError())
            d.badLine = lineOfReplacement(d.text);
        return d;
    }
    const qsizetype mark = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray body = bytes.mid(mark);
    const Utf8Scan scan = scanUtf8(body);
    if (scan.firstBad < 0 || mark > 0 || encoding == TextEncoding::Utf8) {
        d.encoding = QStringLiteral("UTF-8");
        d.text = QString::fromUtf8(body);
        if (scan.firstBad >= 0)
            d.badLine = lineOfByte(body, scan.firstBad);
        return d;
    }
    // Not UTF-8: what Chinese spreadsheet programs write as "CSV" in a Chinese locale. A file
    // that is UTF-8 but for a few bytes is named, so that the user may choose.
    const bool readsAsUtf8 = scan.good > 4 * scan.bad;
    const qsizetype utf8Line = lineOfByte(body, scan.firstBad);
    if (gb18030())
        d.badLine = readsAsUtf8 ? utf8Line : lineOfReplacement(d.text);
    else if (readsAsUtf8)
        d.strayLine = utf8Line;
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

void CsvParser::setLimits(qsizetype maxFields, qsizetype maxFieldLength)
{
    m_maxFields = maxFields;
    m_maxFieldLength = maxFieldLength;
}

bool CsvParser::next(QStringList* fields)
{
    fields->clear();
    const qsizetype n = m_text.size();
    if (m_pos >= n || m_overflow != Overflow::None)
        return false;
    const auto over = [&](Overflow o) {
        m_overflow = o;
        fields->clear();
        return false;
    };
    const QChar* s = m_text.constData();
    QString field;
    bool quoted = false; // inside a quoted stretch
    bool fieldStart = true;
    while (m_pos < n) {
        const QChar c = s[m_pos++];
        if (m_maxFieldLength >= 0 && field.size() > m_maxFieldLength)
            return over(Overflow::FieldLength);
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (m_pos < n && s[m_pos] == u'"') {
                field += c;
                ++m_pos;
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
            if (c == u'\r' && m_pos < n && s[m_pos] == u'\n')
                ++m_pos;
            break;
        } else {
            field += c;
            fieldStart = false;
        }
    }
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
