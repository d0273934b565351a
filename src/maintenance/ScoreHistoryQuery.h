#pragma once

#include <QDate>
#include <QString>

// What the history of score changes is narrowed to; an empty or zero member does not narrow.
struct ScoreHistoryFilter
{
    QString className; // the student's class now
    QString student; // 学号 or 姓名
    QString subject, term;
    qint64 exam = 0;
    QString account;
    QDate from, to; // local days, both included; a null date leaves that end open
    qint64 batch = 0;

    // One score's own history: a student, subject, term and exam (as the entry grid asks for it).
    bool isOneScore() const { return !student.isEmpty() && !subject.isEmpty() && !term.isEmpty() && exam != 0; }
};

// The records of score changes the filter lets through, newest first (by the record's ID, which
// its primary key serves without a sort), one row each: 修改时间 (UTC as stored), 账号, 来源, 学号,
// the student's 姓名 and 班级 now, 科目名称, 学期信息, 考试 (the exam's name), 原值, 新值, 原因 and
// 批次编号. Every text value goes in through SqlText. `within` is the account's scope over the
// record (AccountScope::readCondition("r")): a record of a score it does not read is not listed.
QString scoreHistoryStatement(const ScoreHistoryFilter& filter, const QString& within);

// The accounts of the account box: those of the batches with a record the account reads (`within`,
// as above over 成绩修改记录 r; empty: every batch's), and always the account itself.
QString scoreHistoryAccountsStatement(const QString& within, const QString& account);

// The UTC bound a local day starts at, as the records keep their times (yyyy-MM-ddTHH:mm:ssZ).
QString utcStartOfLocalDay(const QDate& day);
