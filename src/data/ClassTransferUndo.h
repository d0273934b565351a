#pragma once

#include <QString>

class Database;

// Taking back a mistaken 调班: the student's last history row is removed and 所属班级 goes back to
// the class of the row before it, together or not at all.
namespace ClassTransferUndo {

// Why the 调班 row (学生班级记录.ID) cannot be taken back now, read in the caller's transaction;
// empty where it can. Refused: an account that is not an administrator; a student who is not there
// or whose number several students share; a row that is not the student's last or not a 调班; a
// score of the student in the row's term or later changed on or after its day (which term, subject
// and how many; every change counts where the day is later than today).
QString refusal(Database& db, const QString& number, qint64 row, const QString& account);

// Checks and writes in one transaction: the row deleted, 所属班级 the class of the row before.
// Returns the refusal (nothing written) or empty. Raises DbError (nothing written).
QString write(Database& db, const QString& number, qint64 row, const QString& account);

} // namespace ClassTransferUndo
