#pragma once

#include "data/AccountScope.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// The rules of the table 任课安排, for its edit window, its import and the copy of a term: only an
// administrator writes it, every row names an account, a class, a subject and a term that exist, and
// a teacher, class, subject and term is stored once. Every routine reads inside the caller's
// transaction; a refusal is the message for the user, empty where the rows may be written.
namespace TeachingAssignments {

// What a row may name, read in four statements.
struct KnownNames
{
    QSet<QString> teachers, classes, subjects, terms;
    static KnownNames read(Database& db);
};

// Why the account may not change assignments: any account but an administrator's (one deleted
// meanwhile included).
QString writerRefusal(Database& db, const QString& account);
// Why the row names what does not exist: the first of its teacher, class, subject and term; part is
// set to that one (0 … 3), -1 where all exist.
QString missingRefusal(const KnownNames& names, const TeachingAssignment& row, int* part = nullptr);
// The ID of a stored row holding the same four values, other than the row id (0: any); 0 where none.
qint64 storedId(Database& db, const TeachingAssignment& row, qint64 id = 0);
// "王老师 一班 数学（第一学期）"
QString describe(const TeachingAssignment& row);
// The four values as one text, for a set of rows.
QString key(const TeachingAssignment& row);

// Every check of one row the edit window writes (id: the row saved, 0 when adding); part is set to
// the value the refusal is about (0 teacher … 3 term; the teacher for a duplicate), -1 for the account.
QString refusal(Database& db, const QString& account, const TeachingAssignment& row, qint64 id, int* part = nullptr);

// What storing a list of rows did: the rows added, those already stored (kept once, a row twice in
// the list too), or why none was written.
struct Added
{
    int added = 0;
    int kept = 0;
    QString refusal;
};
// Stores the rows not yet stored, checked against the names as they are now; where the account may
// not write or a row names what does not exist, nothing is written and the refusal says why.
Added add(Database& db, const QString& account, const QList<TeachingAssignment>& rows);

// Every stored row, in the order of term, class, subject and teacher.
QList<TeachingAssignment> readAll(Database& db);
// The terms in the order of 学期信息.ID.
QStringList terms(Database& db);
// The term after the given one by 学期信息.ID; empty for the last term or an unknown one.
QString nextTerm(Database& db, const QString& term);

// What copying one term's rows to another did.
struct Copied
{
    int rows = 0; // the term's rows
    Added result;
};
// Copies every row of the term from to the term to, those already there kept once. Refused where
// the account may not write, the terms are one, or the term to does not exist; a term without rows
// copies nothing.
Copied copyTerm(Database& db, const QString& account, const QString& from, const QString& to);
// The summary for the user.
QString copySummary(const QString& from, const QString& to, const Copied& copied);

} // namespace TeachingAssignments
