#include "analysis/LockedScores.h"

#include "analysis/SelectionScores.h"
#include "data/ScoreStates.h"

#include <QPair>
#include <QSet>

namespace LockedScores {

QString notLockedNote() { return QStringLiteral("注：所示成绩尚未全部锁定（录入中或已提交），可能还会变动。"); }

bool allLocked(
    Database& db, const SelectionScores& read, const QString& className, const QString& term, const QString& subject)
{
    const std::optional<Exam> main = read.exams().mainOf(term);
    QSet<QPair<qint64, QString>> shown; // exam, subject
    for (const SelectionScores::Score& s : read.scores()) {
        if (s.term != term || read.students()[s.student].className != className
            || (!subject.isEmpty() && s.subject != subject))
            continue;
        // A row without an exam is its term's main exam's; a term without exams has no states.
        const qint64 exam = s.exam != 0 ? s.exam : main ? main->id : 0;
        if (exam == 0)
            return false;
        shown.insert({ exam, s.subject });
    }
    if (shown.isEmpty())
        return true;
    QSet<qint64> exams;
    for (const auto& [exam, _] : shown)
        exams.insert(exam);
    const ScoreStates states = ScoreStates::read(db, QList<qint64>(exams.cbegin(), exams.cend()), className);
    for (const auto& [exam, s] : shown)
        if (states.of(exam, className, s) != EntryState::Locked)
            return false;
    return true;
}

} // namespace LockedScores
