#pragma once

#include "data/ScoreActor.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>

class Database;

// Where a batch of score changes came from, as the record says it.
enum class ScoreSource { Entry, Grid, Import, Undo, Correction };

namespace ScoreSources {
// 录入, 批量录入, 导入, 撤销, 更正.
QString word(ScoreSource source);
} // namespace ScoreSources

// A score's key: the student's number, the subject, the term and the exam (考试信息.ID, never 0:
// a row without an exam is written as its term's main exam's).
struct ScoreKey
{
    QString number, subject, term;
    qint64 exam = 0;
    bool operator==(const ScoreKey&) const = default;
};

// One row's change. Values are as the windows show them: a number as stored ("85", "92.5"), a
// mark's word (缺考 …) or empty for no score. before is what the caller read inside the same
// transaction; an empty after with a stored row deletes it.
struct ScoreChange
{
    qint64 row = 0; // the stored row's ID; 0: there is none, one is added
    ScoreKey key; // the row's key after the change
    QString before, after;
    ScoreKey was = {}; // where the row moves to another key (the score window changes the key): its key before
    bool moves() const { return row != 0 && was.exam != 0 && !(was == key); }
};

// A set of changes written and recorded as one: one save of the grid, one import, one undo.
struct ScoreBatch
{
    ScoreSource source = ScoreSource::Entry;
    QString reason;
    qint64 undoes = 0; // the batch an undo puts back
    QList<ScoreChange> changes;
};

struct ScoreWriteResult
{
    qint64 batch = 0; // 成绩修改批次.ID; 0 where nothing was written
    QString
        refusal; // why nothing was written (the scope, a student who has left, a lock, a submitted class and subject)
    bool written() const { return refusal.isEmpty(); }
};

// What the write path reads of the students a batch names: each one's class in each of the
// batch's terms (ClassHistory: the scope, the lock and the teachers are the class's of the score's
// term) and whether they have left the school, whose scores are read-only. One statement for every
// 500 students and 200 terms; a number of no student is in no class. Raises DbError.
class ScoreStudents
{
public:
    static ScoreStudents read(Database& db, const QSet<QString>& numbers, const QStringList& terms);

    QString classOf(const QString& number, const QString& term) const { return m_classes.value({ number, term }); }
    // "张三（2410101）已毕业，其成绩只读，不能修改。"; empty for a student still at the school.
    QString readOnlyReason(const QString& number) const { return m_left.value(number); }
    bool anyLeft() const { return !m_left.isEmpty(); }

private:
    QHash<QPair<QString, QString>, QString> m_classes; // (学号, 学期) -> the class then
    QHash<QString, QString> m_left; // 学号 -> why read-only
};

// The one routine that writes the score table. Inside the caller's transaction it checks each
// change against the account's scope, the student (one who has left the school keeps their scores
// read-only) and the states of entry (a locked class and subject refuses every change, a
// submitted one every change but an administrator's), the class being the student's in the
// score's term; then it writes the rows and one record per change under one batch, so that both
// or neither are kept. Nothing is written when a change is refused. Every text value goes
// through SqlText. Raises DbError.
namespace ScoreChanges {

ScoreWriteResult write(Database& db, const ScoreBatch& batch, const ScoreActor& actor);

// One batch written in parts, inside the caller's transaction, for a batch too large to hold at
// once (an import of a million rows): each part is checked and written as write() checks and
// writes a batch, all of them under one 成绩修改批次 row whose 记录数 counts them all. A part that
// is refused writes nothing and leaves the parts before it to the caller's rollback. write() is
// one part and finish().
class BatchWriter
{
public:
    BatchWriter(
        Database& db, ScoreSource source, const ScoreActor& actor, const QString& reason = {}, qint64 undoes = 0);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    // The part's refusal; empty when it was written.
    QString add(const QList<ScoreChange>& changes);
    // The batch made complete; batch 0 where no part changed anything.
    ScoreWriteResult finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Why the batch would be refused, read in the caller's transaction; empty when it may be written.
QString refusal(Database& db, const ScoreBatch& batch, const ScoreActor& actor);

// The 分数 and 成绩标记 literals of a value: a number, or a mark with 分数 NULL; both NULL for empty.
QStringList valueLiterals(const QString& value);

// For the benchmark that weighs the record's cost: writes the rows without their records. The
// program never turns this off.
void setRecording(bool on);

} // namespace ScoreChanges
