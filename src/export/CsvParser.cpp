#include "export/CsvParser.h"

#include <QStringDecoder>

QString decodeSpreadsheetText(const QByteArray& bytes, QString* encoding)
{
    const auto named = [&](const char* name) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        named("UTF-8");
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        named("UTF-16");
        QStringDecoder utf16(QStringDecoder::Utf16); // the mark picks the byte order and is dropped
        return utf16(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        named("UTF-8");
        return text;
    }
    // Not UTF-8: what Chinese spreadsheet programs write as "CSV" in a Chinese locale.
    named("GB18030");
    QStringDecoder gb("GB18030");
    return gb(bytes);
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
