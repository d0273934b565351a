#pragma once

#include <QByteArray>
#include <QStringDecoder>

// What reaches the XML reader of a workbook part, chunk by chunk, so that no file makes it take
// more than bounded memory or linear time: comments and processing instructions (the XML
// declaration too) are dropped, CDATA sections become escaped text, UTF-16 becomes UTF-8, a run of
// blanks ends at the bound, and a tag or a run of text longer than the bound stops the filter. The XML reader buffers
// every token whole and rescans a long comment, CDATA section or instruction at every chunk.
class XmlInputFilter
{
public:
    enum class Overflow { None, Text, Markup };

    // Text runs may hold the longest cell even written as character references.
    static constexpr qsizetype kMaxText = 32767 * 16;
    static constexpr qsizetype kMaxMarkup = 1024 * 1024;

    // Appends to out what the reader is to see of chunk. False once a bound is passed: out
    // then ends where the long token began, and overflow() says which bound it was.
    bool feed(const QByteArray& chunk, QByteArray* out);
    // False when the part ended inside a comment, instruction or CDATA section, which the
    // reader never saw begin.
    bool finish() const
    {
        return m_state != State::Open && m_state != State::Comment && m_state != State::Instruction
            && m_state != State::CData;
    }
    Overflow overflow() const { return m_overflow; }

private:
    enum class State { Start, Text, Open, Tag, Declaration, Comment, Instruction, CData };
    void take(char c, QByteArray* out);
    void escapeInto(char c, QByteArray* out);

    State m_state = State::Start;
    QByteArray m_opening; // the bytes after a '<' until its kind is known
    qsizetype m_run = 0; // bytes of the current text run or tag
    char m_quote = 0; // the open quote inside a tag or declaration
    int m_depth = 0; // '[' nesting inside a declaration
    int m_closing = 0; // the '-', '?' or ']' seen of a closing "-->", "?>" or "]]>"
    Overflow m_overflow = Overflow::None;
    bool m_utf16 = false;
    QStringDecoder m_decoder;
};
