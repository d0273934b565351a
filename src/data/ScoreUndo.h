#pragma once

#include "data/ScoreActor.h"
#include "data/ScoreChanges.h"

#include <QList>
#include <QSet>
#include <QString>

class Database;

// One score a batch changed, as its undo sees it now.
struct ScoreUndoItem
{
    ScoreKey key;
    QString name; // the student's 姓名 now; empty for a student no longer on record
    QString examName; // the exam's name now; empty for an exam deleted since
    QString written; // what the batch left (新值); empty: the batch deleted the score
    QString restores; // what the undo puts back (原值); empty: the score is deleted
    QString now; // the score stored now; empty for none
    qint64 row = 0; // the row stored now; 0 for none
    // Changed again since the batch (now is neither what the batch wrote nor what the undo puts
    // back): undone only where the user ticks it.
    bool conflict = false;
    // Why the score is left alone whatever is ticked (two rows of the key, the student or exam
    // deleted); empty where it can be undone.
    QString leftAlone;

    // Already what the undo puts back: nothing to write.
    bool alreadyRestored() const;
    bool undoneWhen(bool ticked) const { return leftAlone.isEmpty() && !alreadyRestored() && (!conflict || ticked); }
};

// An undo of the batch that put this one back before.
struct ScoreUndoneBy
{
    qint64 batch = 0;
    QString time; // UTC, as recorded
    QString account;
};

// What undoing a batch would do: one item per score the batch changed (a score changed twice in
// the batch is one item, from its first old value to its last new one), in the record's order.
struct ScoreUndoPlan
{
    qint64 batch = 0; // 0: there is no such batch
    QString time, account, source, reason; // the batch's, as recorded (time in UTC)
    QList<ScoreUndoneBy> undoneBy;
    QList<ScoreUndoItem> items;
    // The batch's records of scores outside the account's scope: neither shown nor undone.
    int outsideScope = 0;

    bool found() const { return batch != 0; }
    int conflictCount() const;
};

struct ScoreUndoResult
{
    qint64 batch = 0; // the undo's own batch; 0 where nothing was written
    int undone = 0; // the scores put back
    int left = 0; // the scores left as they are: conflicts not chosen and those that cannot be undone
    QString refusal; // why nothing was written
    bool changedMeanwhile = false; // the refusal: the scores or the batch changed since the plan was read
    bool written() const { return refusal.isEmpty(); }
};

// The undo of a whole batch: every score it changed goes back to its value before, as a batch of
// its own (source 撤销) through the one write path, so the states of entry refuse it as they refuse
// any change and the undo can itself be undone. A score changed again since the batch is a
// conflict, left as it is unless the user chose it. Raises DbError.
namespace ScoreUndo {

// The batch's records against the scores stored now; `within` is the account's scope over the
// records (AccountScope::readCondition("r")), empty for every record.
ScoreUndoPlan plan(Database& db, qint64 batch, const QString& within = QString());

// The changes that undo the plan's items: every one that can be undone, of the conflicts only
// those whose index is chosen.
ScoreBatch undoBatch(const ScoreUndoPlan& plan, const QSet<int>& chosenConflicts, const QString& reason);

// Inside the caller's transaction: reads the plan again (within the actor's scope) and refuses,
// writing nothing, when it is no longer the one the user saw; otherwise writes undoBatch. A refusal of the write path
// (a locked class and subject) refuses the whole undo.
ScoreUndoResult write(Database& db, const ScoreUndoPlan& plan, const QSet<int>& chosenConflicts,
    const ScoreActor& actor, const QString& reason = QString());

// Whether two values are the same score: the same text, or numbers of equal value ("85.50", "85.5").
bool sameValue(const QString& a, const QString& b);

} // namespace ScoreUndo
