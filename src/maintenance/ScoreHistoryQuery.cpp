#include "maintenance/ScoreHistoryQuery.h"

#include "data/SqlDialect.h"

#include <QDateTime>
#include <QStringList>

QString utcStartOfLocalDay(const QDate& day)
{
    return day.startOfDay().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString scoreHistoryStatement(const ScoreHistoryFilter& f, const QString& within)
{
    QStringList where;
    if (!within.isEmpty())
        where << within;
    const QString ofStudent = QStringLiteral("r.学号 in (select 学号 from 学生信息 where %1 = %2)");
    if (!f.className.isEmpty())
        where << ofStudent.arg(QStringLiteral("所属班级"), SqlText(f.className));
    if (!f.student.isEmpty())
        where << QStringLiteral("(r.学号 = %1 or %2)")
                     .arg(SqlText(f.student), ofStudent.arg(QStringLiteral("姓名"), SqlText(f.student)));
    if (!f.subject.isEmpty())
        where << QStringLiteral("r.科目名称 = ") + SqlText(f.subject);
    if (!f.term.isEmpty())
        where << QStringLiteral("r.学期信息 = ") + SqlText(f.term);
    if (f.exam != 0)
        where << QStringLiteral("r.考试编号 = %1").arg(f.exam);
    if (!f.account.isEmpty())
        where << QStringLiteral("b.账号 = ") + SqlText(f.account);
    // The stored times are UTC texts of one fixed form, so they compare as they sort.
    if (f.from.isValid())
        where << QStringLiteral("b.修改时间 >= ") + SqlText(utcStartOfLocalDay(f.from));
    if (f.to.isValid())
        where << QStringLiteral("b.修改时间 < ") + SqlText(utcStartOfLocalDay(f.to.addDays(1)));
    if (f.batch != 0)
        where << QStringLiteral("r.批次编号 = %1").arg(f.batch);
    // The student's name and class as they are now, one row per number (a number two student rows
    // share still shows each record once), read once for the whole result rather than per record.
    QString sql = QStringLiteral(
        "select b.修改时间, b.账号, b.来源, r.学号, s.姓名, s.班级, r.科目名称, r.学期信息, e.考试名称 as 考试, "
        "r.原值, r.新值, b.原因, r.批次编号 from 成绩修改记录 r join 成绩修改批次 b on b.ID = r.批次编号 left join "
        "(select 学号, min(姓名) as 姓名, min(所属班级) as 班级 from 学生信息 group by 学号) s on s.学号 = r.学号 "
        "left join 考试信息 e on e.ID = r.考试编号");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by r.ID desc");
}

QString scoreHistoryAccountsStatement(const QString& within, const QString& account)
{
    // Deleted accounts among them: their batches stay.
    if (within.isEmpty())
        return QStringLiteral("select distinct 账号 from 成绩修改批次");
    return QStringLiteral("select 管理员名称 as 账号 from 管理员信息 where 管理员名称 = %1 union select 账号 from "
                          "成绩修改批次 where ID in (select r.批次编号 from 成绩修改记录 r where %2)")
        .arg(SqlText(account), within);
}
