#include "export/XmlInputFilter.h"

#include <algorithm>
#include <utility>

bool XmlInputFilter::feed(const QByteArray& chunk, QByteArray* out)
{
    if (m_overflow != Overflow::None)
        return false;
    QByteArray bytes = chunk;
    if (m_state == State::Start) {
        m_state = State::Text;
        if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF")) {
            m_utf16 = true;
            m_decoder = QStringDecoder(QStringDecoder::Utf16); // the mark picks the byte order
        } else if (chunk.startsWith("\xEF\xBB\xBF")) {
            bytes = chunk.mid(3);
        }
    }
    if (m_utf16)
        bytes = QString(m_decoder(chunk)).toUtf8();
    out->reserve(out->size() + bytes.size());
    for (const char c : std::as_const(bytes)) {
        take(c, out);
        if (m_overflow != Overflow::None)
            return false;
    }
    return true;
}

void XmlInputFilter::escapeInto(char c, QByteArray* out)
{
    if (++m_run > kMaxText) {
        m_overflow = Overflow::Text;
        return;
    }
    if (c == '<')
        out->append("&lt;");
    else if (c == '&')
        out->append("&amp;");
    else if (c == '>')
        out->append("&gt;");
    else
        out->append(c);
}

void XmlInputFilter::take(char c, QByteArray* out)
{
    switch (m_state) {
    case State::Start:
    case State::Text:
        if (c == '<') {
            m_state = State::Open;
            m_opening.clear();
        } else if (++m_run <= kMaxText) {
            out->append(c);
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            m_overflow = Overflow::Text;
        }
        // Blanks past the bound are left out: a text that long is refused by its length all the same.
        return;
    case State::Open: {
        m_opening.append(c);
        static const QByteArray comment = "!--", cdata = "![CDATA[";
        if (c == '?') {
            m_state = State::Instruction;
            m_closing = 0;
        } else if (m_opening == comment) {
            m_state = State::Comment;
            m_closing = 0;
        } else if (m_opening == cdata) {
            m_state = State::CData; // its text joins the run around it
            m_closing = 0;
        } else if (!comment.startsWith(m_opening) && !cdata.startsWith(m_opening)) {
            m_state = m_opening.startsWith('!') ? State::Declaration : State::Tag;
            m_run = m_opening.size(); // the '<' and the bytes before the last
            m_quote = 0;
            m_depth = 0;
            out->append('<');
            out->append(m_opening.left(m_opening.size() - 1));
            take(c, out); // the last byte may close or quote
        }
        return;
    }
    case State::Tag:
    case State::Declaration:
        if (++m_run > kMaxMarkup) {
            m_overflow = Overflow::Markup;
            return;
        }
        out->append(c);
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (m_state == State::Declaration && c == '[') {
            ++m_depth;
        } else if (m_state == State::Declaration && c == ']') {
            m_depth = std::max(0, m_depth - 1);
        } else if (c == '>' && m_depth == 0) {
            m_state = State::Text;
            m_run = 0;
        }
        return;
    case State::Comment:
        if (c == '>' && m_closing >= 2)
            m_state = State::Text;
        m_closing = c == '-' ? m_closing + 1 : 0;
        return;
    case State::Instruction:
        if (c == '>' && m_closing == 1)
            m_state = State::Text;
        m_closing = c == '?' ? 1 : 0;
        return;
    case State::CData:
        if (c == ']') {
            ++m_closing;
            return;
        }
        if (c == '>' && m_closing >= 2) {
            m_closing -= 2;
            m_state = State::Text;
        }
        for (; m_closing > 0 && m_overflow == Overflow::None; --m_closing)
            escapeInto(']', out);
        if (m_state == State::CData)
            escapeInto(c, out);
        return;
    }
}
