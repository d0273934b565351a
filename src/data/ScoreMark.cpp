#include "data/ScoreMark.h"

#include <QStringList>

namespace ScoreMarks {

namespace {
struct Entry
{
    ScoreMark mark;
    const char16_t* word;
};
constexpr Entry kMarks[] = {
    { ScoreMark::Absent, u"缺考" },
    { ScoreMark::Exempt, u"免考" },
    { ScoreMark::Deferred, u"缓考" },
    { ScoreMark::Cheating, u"作弊" },
};
} // namespace

QString word(ScoreMark mark)
{
    for (const Entry& e : kMarks)
        if (e.mark == mark)
            return QString::fromUtf16(e.word);
    return QString();
}

std::optional<ScoreMark> fromText(const QString& text, bool firstCharacterToo)
{
    const QString t = text.trimmed();
    for (const Entry& e : kMarks) {
        const QString w = QString::fromUtf16(e.word);
        if (t == w || (firstCharacterToo && t.size() == 1 && t[0] == w[0]))
            return e.mark;
    }
    return std::nullopt;
}

ScoreMark fromStored(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return ScoreMark::None;
    return fromText(stored.toString(), false).value_or(ScoreMark::None);
}

QStringList words()
{
    QStringList out;
    for (const Entry& e : kMarks)
        out << QString::fromUtf16(e.word);
    return out;
}

} // namespace ScoreMarks
