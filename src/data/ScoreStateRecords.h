#pragma once

#include <QList>
#include <QString>

class Database;

// One change of a state of entry as 成绩状态记录 keeps it.
struct ScoreStateRecord
{
    QString className, subject;
    QString from, to; // 录入中, 已提交, 已锁定
    QString account;
    QString at; // UTC, yyyy-MM-ddTHH:mm:ssZ
    QString reason;
};

// The changes of an exam's states, newest first, in one statement. Raises DbError.
QList<ScoreStateRecord> readScoreStateRecords(Database& db, qint64 exam);
