#include "data/ClassTransfer.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/StudentClassRecords.h"
#include "data/Value.h"

namespace ClassTransfers {

namespace {

int count(Database& db, const QString& sql)
{
    const RecordsetPtr rs = db.OpenRecordset(sql);
    const int n = rs->RecordCount() > 0 ? rs->valueAt(0, 0).toInt() : 0;
    rs->Close();
    return n;
}

// The student's last row: in the terms' order (学期信息.ID, NULL first), then as written.
struct LastRow
{
    bool any = false;
    QString className, term, reason;
    qint64 order = 0;
    QString latestDate; // the latest 起始日期 of any row
};

LastRow lastRowOf(Database& db, const QString& number)
{
    LastRow last;
    const QList<StudentClassRecord> records = StudentClassRecords::read(db, number);
    for (const StudentClassRecord& r : records)
        if (r.startDate > last.latestDate)
            last.latestDate = r.startDate;
    if (!records.isEmpty()) {
        const StudentClassRecord& r = records.last();
        last = { true, r.className, r.startTerm, r.reason, r.termOrder, last.latestDate };
    }
    return last;
}

} // namespace

QString refusal(Database& db, const ClassTransfer& t)
{
    const RecordsetPtr students = db.OpenRecordset(
        QStringLiteral("select 姓名, 所属班级 from 学生信息 where 学号 = %1").arg(SqlText(t.number)));
    const int found = students->RecordCount();
    const QString current = found > 0 ? Value::text(students->valueAt(0, 1)) : QString();
    students->Close();
    if (found == 0)
        return QStringLiteral("学号为“%1”的学生不存在。").arg(t.number);
    if (found > 1)
        return QStringLiteral("学号“%1”有 %2 名学生，班级记录无法区分他们，不能调班。请先更正学号。")
            .arg(t.number)
            .arg(found);
    const LastRow last = lastRowOf(db, t.number);
    if (last.any && last.reason == ClassHistory::Reasons::graduated)
        return QStringLiteral("该生已于 %1 从 %2 毕业，不能调班。").arg(last.term, last.className);
    if (last.any && last.reason == ClassHistory::Reasons::left)
        return QStringLiteral("该生已于 %1 从 %2 转出，不能调班。").arg(last.term, last.className);
    if (t.toClass.isEmpty())
        return QStringLiteral("请选择调入的班级。");
    if (count(db, QStringLiteral("select count(*) from 班级信息 where 班级名称 = %1").arg(SqlText(t.toClass))) == 0)
        return QStringLiteral("班级“%1”不存在。").arg(t.toClass);
    if (t.toClass == (last.any ? last.className : current))
        return QStringLiteral("该生已在 %1，无需调班。").arg(t.toClass);
    if (count(db,
            QStringLiteral("select count(*) from 学生班级记录 where 班级名称 = %1 and 原因 = %2")
                .arg(SqlText(t.toClass), SqlText(ClassHistory::Reasons::graduated)))
            > 0
        && count(db,
               QStringLiteral("select count(*) from (%1) k")
                   .arg(ClassHistory::studentsNow(ClassHistory::Classes::one(t.toClass))))
            == 0)
        return QStringLiteral("班级“%1”的学生已全部毕业，不能调入。").arg(t.toClass);
    if (t.term.isEmpty())
        return QStringLiteral("请选择调班的起始学期。");
    const RecordsetPtr term
        = db.OpenRecordset(QStringLiteral("select min(ID) from 学期信息 where 学期名称 = %1").arg(SqlText(t.term)));
    const QVariant termId = term->RecordCount() > 0 ? term->valueAt(0, 0) : QVariant();
    term->Close();
    if (!Value::isNumber(termId))
        return QStringLiteral("学期“%1”不存在。").arg(t.term);
    if (last.any && termId.toLongLong() < last.order)
        return QStringLiteral("起始学期“%1”早于该生上次变动的学期“%2”，不能调班。").arg(t.term, last.term);
    if (!t.date.isValid())
        return QStringLiteral("请填写调班日期。");
    const QString date = t.date.toString(Qt::ISODate);
    if (!last.latestDate.isEmpty() && date < last.latestDate)
        return QStringLiteral("调班日期 %1 早于该生上次变动的日期 %2，不能调班。").arg(date, last.latestDate);
    return QString();
}

QString write(Database& db, const ClassTransfer& t)
{
    DbTransaction transaction(db);
    const QString why = refusal(db, t);
    if (!why.isEmpty())
        return why; // rolled back: nothing was written
    const QString number = SqlText(t.number);
    // A student without rows was in 所属班级 all along: that row first, so that their past stays there.
    db.ExeSql(QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因) select 学号, "
                             "coalesce(所属班级, ''), NULL, NULL, %2 from 学生信息 where 学号 = %1 and not exists "
                             "(select 1 from 学生班级记录 h where h.学号 = %1)")
                  .arg(number, SqlText(ClassHistory::Reasons::entry)));
    db.ExeSql(QStringLiteral(
        "insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因) values (%1, %2, %3, %4, %5)")
                  .arg(number, SqlText(t.toClass), SqlText(t.term), SqlText(t.date.toString(Qt::ISODate)),
                      SqlText(ClassHistory::Reasons::transfer)));
    db.ExeSql(QStringLiteral("update 学生信息 set 所属班级 = %2 where 学号 = %1").arg(number, SqlText(t.toClass)));
    transaction.commit();
    return QString();
}

} // namespace ClassTransfers
