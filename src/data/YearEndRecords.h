#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The words and rows a year-end leaves beside its history rows: the states of its 学年结转 row, and
// what it made (the new term, new classes), kept so that its undo removes exactly those.
namespace YearEndRecords {

// 学年结转.状态
inline QString doneWord() { return QStringLiteral("已结转"); }
inline QString undoneWord() { return QStringLiteral("已撤销"); }

// 学号, 班级名称, 起始学期, 起始日期, 原因, 结转编号.
QStringList historyColumns();

// What a year-end made, one row of 学校设置 each ("学年结转新建:<ID>:<n>" = "学期:…" or "班级:…"; the
// history table has no place for it), written in the year-end's transaction.
QString createdTerm(const QString& term);
QString createdClass(const QString& className);
void writeCreated(Database& db, qint64 yearEnd, const QStringList& created);

struct Created
{
    QStringList terms, classes;
};
Created readCreated(Database& db, qint64 yearEnd);
void removeCreatedRecords(Database& db, qint64 yearEnd);

} // namespace YearEndRecords
