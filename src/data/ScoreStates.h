#pragma once

#include "data/ScoreActor.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class Database;

// The state of entry of an exam's class and subject: 录入中 (no row), then 已提交 by the one who
// entered, then 已锁定 by an administrator (results published). Reopening takes it back to 录入中
// with a reason.
enum class EntryState { Entering, Submitted, Locked };

namespace EntryStates {
// 录入中, 已提交, 已锁定.
QString word(EntryState state);
EntryState fromWord(const QString& word);
} // namespace EntryStates

// One class and subject of an exam in a state other than 录入中.
struct EntryStateRow
{
    qint64 exam = 0;
    QString className, subject;
    EntryState state = EntryState::Entering;
    QString setBy, setAt; // the account and the UTC time (yyyy-MM-ddTHH:mm:ssZ)
};

// The states of some exams, read in one statement.
class ScoreStates
{
public:
    // The states of the given exams (every exam when empty), of one class where one is named.
    // Raises DbError.
    static ScoreStates read(Database& db, const QList<qint64>& exams = {}, const QString& className = QString());

    EntryState of(qint64 exam, const QString& className, const QString& subject) const;
    const EntryStateRow* row(qint64 exam, const QString& className, const QString& subject) const;
    const QList<EntryStateRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Whether any of the exam's classes and subjects (of the given class; every class when empty)
    // is not yet locked among those named.
    bool allLocked(qint64 exam, const QString& className, const QStringList& subjects) const;

    // "计算机2401班 数学（2024-2025学年第一学期 期末）已于 2026-12-26 10:00 由 admin 锁定，不能修改成绩。"
    // examName names the exam and its term.
    static QString refusalText(const EntryStateRow& row, const QString& examName);

private:
    QList<EntryStateRow> m_rows;
    QHash<QString, int> m_index; // exam \x1f class \x1f subject -> row
};

// Changes of the states, each recorded in 成绩状态记录 in the caller's transaction.
namespace ScoreStateChanges {

// The exam's classes × subjects a change applies to.
using Cells = QList<QPair<QString, QString>>;

// 录入中 → 已提交 (the cells already submitted or locked are left as they are): administrators and
// 教务 any cell, others only the cells they may enter. Returns the number of cells changed, or -1
// with why in refusal.
int submit(Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, QString* refusal = nullptr);
// → 已锁定; only administrators and 教务. Returns the number changed, or -1 with why in refusal.
int lock(Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, QString* refusal);
// 已提交 or 已锁定 → 录入中 with a reason (required); only administrators and 教务. Returns the number
// changed, or -1 with why in refusal.
int reopen(
    Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, const QString& reason, QString* refusal);

} // namespace ScoreStateChanges

// The current UTC time as the records keep it: yyyy-MM-ddTHH:mm:ssZ.
QString recordTimeNow();
// A record's UTC time in local time, yyyy-MM-dd HH:mm:ss ("" for an empty or unreadable one).
QString recordTimeShown(const QString& utc);
