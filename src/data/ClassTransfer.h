#pragma once

#include <QDate>
#include <QString>

class Database;

// A student's change of class (调班): into which class, from which term on and on which day.
struct ClassTransfer
{
    QString number; // 学号
    QString toClass;
    QString term; // 起始学期
    QDate date;
};

// 调班: one history row and 学生信息.所属班级, written together or not at all.
namespace ClassTransfers {

// Why the change is refused, read in the caller's transaction; empty when it may be made. Refused:
// a student who is not there, whose number several students share, or who has left (毕业, 转出); a
// class that is not there, the student's own class, or a class whose students have all graduated;
// an unlisted term; a term or a date before the student's last change.
QString refusal(Database& db, const ClassTransfer& transfer);

// Checks and writes in one transaction: a student without history first gets the row of the class
// they were in all along, then the 调班 row; 所属班级 becomes the new class. Returns the refusal
// (nothing written) or empty. Raises DbError (nothing written).
QString write(Database& db, const ClassTransfer& transfer);

} // namespace ClassTransfers
