#include "data/ClassTransferUndo.h"

#include "data/AccountScope.h"
#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/StudentClassRecords.h"
#include "data/Value.h"

#include <QDateTime>

namespace ClassTransferUndo {

namespace {

// The change log's times are UTC (yyyy-MM-ddTHH:mm:ssZ); the start of the local day as one of them.
QString startOfDayUtc(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

// The scores of the student changed in the term at place `order` or later, on or after `since` ("" for
// every change), as lines "学期 科目：n 条".
QStringList changedSince(Database& db, const QString& number, qint64 order, const QString& since)
{
    const QString sinceCondition
        = since.isEmpty() ? QString() : QStringLiteral(" and b.修改时间 >= %1").arg(SqlText(since));
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select c.学期信息, c.科目名称, count(1) from 成绩修改记录 c inner join 成绩修改批次 b on b.ID = "
        "c.批次编号 where c.学号 = %1 and coalesce((select min(o.ID) from 学期信息 o where o.学期名称 = "
        "c.学期信息), 2147483647) >= %2%3 group by c.学期信息, c.科目名称 order by c.学期信息, c.科目名称")
                                                 .arg(SqlText(number))
                                                 .arg(order)
                                                 .arg(sinceCondition));
    QStringList out;
    for (int i = 0; i < rs->RecordCount(); ++i)
        out << QStringLiteral("%1 %2：%3 条")
                   .arg(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)));
    rs->Close();
    return out;
}

} // namespace

QString refusal(Database& db, const QString& number, qint64 row, const QString& account)
{
    if (!AccountScope::read(db, account).managesSchool())
        return QStringLiteral("只有管理员可以撤销调班。");
    const RecordsetPtr students
        = db.OpenRecordset(QStringLiteral("select count(1) from 学生信息 where 学号 = %1").arg(SqlText(number)));
    const int found = students->RecordCount() > 0 ? students->valueAt(0, 0).toInt() : 0;
    students->Close();
    if (found == 0)
        return QStringLiteral("学号为“%1”的学生不存在。").arg(number);
    if (found > 1)
        return QStringLiteral("学号“%1”有 %2 名学生，班级记录无法区分他们，不能撤销调班。").arg(number).arg(found);

    const QList<StudentClassRecord> records = StudentClassRecords::read(db, number);
    if (records.isEmpty() || records.last().id != row)
        return QStringLiteral("这条班级记录已不是该生的最近一条，班级记录已有变动，请重新打开班级记录。");
    const StudentClassRecord& last = records.last();
    if (last.reason != ClassHistory::Reasons::transfer)
        return QStringLiteral("该生最近一条班级记录是“%1”，不是调班，不能撤销。").arg(last.reason);
    if (records.size() < 2)
        return QStringLiteral("该生在这次调班之前没有班级记录，不知道调回哪个班级，不能撤销。");

    // The row holds the day the user gave, not when it was written: a change on that day counts, and
    // where the day is still to come every change counts.
    const QDate day = QDate::fromString(last.startDate, Qt::ISODate);
    const QString since = day.isValid() && day <= QDate::currentDate() ? startOfDayUtc(day) : QString();
    if (const QStringList changed = changedSince(db, number, last.termOrder, since); !changed.isEmpty()) {
        constexpr int kShown = 10;
        QStringList shown = changed.mid(0, kShown);
        if (changed.size() > kShown)
            shown << QStringLiteral("…等 %1 个学期科目").arg(changed.size());
        return QStringLiteral("该生调入 %1 以来（%2 起）已录入成绩，不能撤销这次调班：\n")
                   .arg(last.className, last.startDate.isEmpty() ? last.startTerm : last.startDate)
            + shown.join(u'\n');
    }
    return QString();
}

QString write(Database& db, const QString& number, qint64 row, const QString& account)
{
    DbTransaction transaction(db);
    const QString why = refusal(db, number, row, account);
    if (!why.isEmpty())
        return why; // rolled back: nothing was written
    const QList<StudentClassRecord> records = StudentClassRecords::read(db, number);
    const QString back = records[records.size() - 2].className;
    db.ExeSql(QStringLiteral("delete from 学生班级记录 where ID = %1").arg(row));
    db.ExeSql(QStringLiteral("update 学生信息 set 所属班级 = %2 where 学号 = %1").arg(SqlText(number), SqlText(back)));
    transaction.commit();
    return QString();
}

} // namespace ClassTransferUndo
