#include "maintenance/ImportItems.h"

TextPool::TextPool()
    : m_texts { QString() }
    , m_ids { { QString(), 0 } }
{
}

quint32 TextPool::id(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto at = m_ids.constFind(text);
    if (at != m_ids.cend())
        return *at;
    const auto id = quint32(m_texts.size());
    m_texts.append(text);
    m_ids.insert(text, id);
    return id;
}

void ImportItems::clear()
{
    m_rows.clear();
    m_pool = TextPool();
    m_examIds = { 0 };
    m_examIndex = { { 0, 0 } };
}

void ImportItems::append(const ImportItem& i)
{
    auto exam = m_examIndex.constFind(i.examId);
    if (exam == m_examIndex.cend()) {
        exam = m_examIndex.insert(i.examId, quint32(m_examIds.size()));
        m_examIds.append(i.examId);
    }
    const bool term = i.exam.isEmpty() && !i.fourth.isEmpty();
    m_rows.append({ i.line, m_pool.id(i.number), m_pool.id(i.second), m_pool.id(i.third),
        m_pool.id(term ? i.fourth : i.exam), m_pool.id(i.oldValue), m_pool.id(i.newValue), m_pool.id(i.reason),
        m_pool.id(i.stored), *exam, quint8(i.status), term });
}

ImportItem ImportItems::at(qsizetype index) const
{
    const Row& r = m_rows[index];
    ImportItem i;
    i.line = r.line;
    i.status = ImportItem::Status(r.status);
    i.number = m_pool.text(r.number);
    i.second = m_pool.text(r.second);
    i.third = m_pool.text(r.third);
    (r.extraIsTerm ? i.fourth : i.exam) = m_pool.text(r.extra);
    i.examId = m_examIds[r.exam];
    i.oldValue = m_pool.text(r.oldValue);
    i.newValue = m_pool.text(r.newValue);
    i.reason = m_pool.text(r.reason);
    i.stored = m_pool.text(r.stored);
    return i;
}

void CellRows::clear()
{
    m_text.clear();
    m_starts.clear();
    m_reasons.clear();
    m_lines.clear();
}

void CellRows::append(const QStringList& cells, const QString& reason, int line)
{
    m_starts.append(m_text.size());
    m_text += cells.join(u'\x1f').toUtf8();
    m_reasons.append(reason);
    m_lines.append(line);
}

QStringList CellRows::cellsAt(qsizetype i) const
{
    const qsizetype start = m_starts[i];
    const qsizetype end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_text.size();
    return QString::fromUtf8(QByteArrayView(m_text).sliced(start, end - start)).split(u'\x1f');
}
