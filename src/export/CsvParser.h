#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class TextEncoding { Auto, Utf8, Gb18030 };

// A file's bytes as text, and what was found on the way.
struct DecodedText
{
    QString text;
    QString encoding; // the encoding read: "UTF-8", "UTF-16" or "GB18030"
    // The first line holding bytes that are not text in that encoding (found automatically: in
    // neither UTF-8 nor GB18030); 0 when there is none. Such bytes are in text as U+FFFD.
    qsizetype badLine = 0;
    // Found automatically as GB18030 though the file reads as UTF-8 but for the bytes on this line.
    qsizetype strayLine = 0;
    bool binary = false; // not text at all (text then empty)
};

// The text of a file as spreadsheet programs write it: UTF-8 with or without a byte-order
// mark, UTF-16 with its mark, or the Chinese GB18030 (GBK) that fails as UTF-8; or in the
// encoding given.
DecodedText decodeText(const QByteArray& bytes, TextEncoding encoding = TextEncoding::Auto);

// A text's bytes handed over a piece at a time: each call hands every piece in order to the sink
// until the sink returns false.
using BytePieces = std::function<void(const std::function<bool(QByteArrayView)>& sink)>;

// What decodeText finds of the bytes, with the text left empty, found a piece at a time (the
// pieces are gone through once, twice where the text must be decoded to find its faults), so
// that a large file is never held whole. markBytes: the byte-order mark the decoding skips.
DecodedText findTextEncoding(const BytePieces& pieces, TextEncoding encoding, qsizetype* markBytes = nullptr);

// decodeText's text; encoding, when given, receives the name of the encoding found.
QString decodeSpreadsheetText(const QByteArray& bytes, QString* encoding = nullptr);

// Delimited text read row by row: fields split at the separator; a field that begins with a
// quote runs to its closing quote and may hold separators, line breaks and doubled quotes; rows
// end at CRLF, LF or CR, and a line break at the very end adds no row.
class CsvParser
{
public:
    CsvParser(const QString& text, QChar separator);
    // A text given a piece at a time with feed(); next() returns false with needsMore() where the
    // pieces given so far end within a row.
    explicit CsvParser(QChar separator);
    void feed(QStringView piece, bool last);
    bool needsMore() const { return m_needsMore; }

    enum class Overflow { None, Fields, FieldLength };
    // Rows of more fields, or fields of more characters, stop the parser (no limit by default):
    // a line of millions of separators would otherwise become millions of fields at once.
    void setLimits(qsizetype maxFields, qsizetype maxFieldLength);
    // Why next() last returned false before the end of the text.
    Overflow overflow() const { return m_overflow; }

    // The next row into fields; false when the text is used up or a row passes the limits.
    bool next(QStringList* fields);
    // How far the parser has come, in characters of the text (of the pieces given so far).
    qsizetype position() const { return m_dropped + m_pos; }
    qsizetype size() const { return m_dropped + m_text.size(); }

    // The separator of the first line: tab, then ";" or "," whichever occurs more (outside
    // quotes); "," when the line has none of them.
    static QChar detectSeparator(const QString& text);

private:
    QString m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    qsizetype m_dropped = 0; // the characters of earlier pieces already parsed and let go
    bool m_last = true; // the text ends where m_text ends
    bool m_needsMore = false;
    qsizetype m_maxFields = -1, m_maxFieldLength = -1;
    Overflow m_overflow = Overflow::None;
};

// Every row of the text at once.
QList<QStringList> parseDelimited(const QString& text, QChar separator);
