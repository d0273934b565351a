#pragma once

#include "data/YearEnd.h"

#include <QList>
#include <QString>

class Database;

// A year-end as 学年结转 keeps it, with the number of history rows it wrote.
struct YearEndRecord
{
    qint64 id = 0;
    QString time, account, newTerm, backupFile, state, undoneAt;
    int rows = 0;
};

// The undo of a whole year-end, from what its history rows and its record of what it made say,
// also long after (another session, a restart): every student back in the class of the row before,
// the year-end's rows and the classes and term it made removed, its 学年结转 row 已撤销.
namespace YearEndUndo {

// Every year-end, newest first. Raises DbError.
QList<YearEndRecord> list(Database& db);

// Why the year-end cannot be undone now ("" where it can): an account that is not an
// administrator, one undone already or with a later one still standing, scores entered in the
// new term or later (which class, subject and how many), a student whose class changed since.
QString refusal(Database& db, qint64 yearEnd, const QString& account);
// Why a year-end of the list cannot be undone ("" where that is for refusal to decide): it is
// undone already. The list shows it before the click.
QString undoneRefusal(const YearEndRecord& yearEnd);

struct Result
{
    bool undone = false;
    QString refusal; // why not, nothing written
    // What the year-end made and something names since (a teaching assignment, an exam of the
    // term): kept, since removing it would take that along.
    QStringList kept;
};

// Undoes it in one transaction of its own, checked again inside it. Raises DbError (nothing
// written).
Result undo(Database& db, qint64 yearEnd, const QString& account, const YearEndProgress& progress = {});

} // namespace YearEndUndo
