#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// What a score cell may hold instead of a number. Stored in 成绩信息.成绩标记 as the word, with
// 分数 empty.
enum class ScoreMark { None, Absent, Exempt, Deferred, Cheating };

namespace ScoreMarks {

// 缺考, 免考, 缓考, 作弊; empty for None.
QString word(ScoreMark mark);
// The mark a typed or imported text names: the word, or in the grid its first character alone
// (缺, 免, 缓, 作); surrounding spaces ignored. Empty when the text names none.
std::optional<ScoreMark> fromText(const QString& text, bool firstCharacterToo = true);
// The mark a stored 成绩标记 holds (None for empty or an unknown word).
ScoreMark fromStored(const QVariant& stored);
// The four words, in the order above.
QStringList words();

// In the figures a mark is never a score: not in counts, means, medians, rates or ranks. 缺考 and
// 作弊 are listed as 缺考 (作弊 counts as 0 instead where the school chose so); 免考 is not
// counted at all (the subject is not expected of the student); 缓考 waits for its later sitting.
inline bool listedAsAbsent(ScoreMark mark, bool cheatingAsZero)
{
    return mark == ScoreMark::Absent || (mark == ScoreMark::Cheating && !cheatingAsZero);
}

} // namespace ScoreMarks
