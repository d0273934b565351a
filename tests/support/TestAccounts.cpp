#include "support/TestAccounts.h"

#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"

namespace TestAccounts {

void add(Database& db, const QString& name, AccountRole role, const QList<TeachingAssignment>& assignments,
    const QList<QPair<QString, QString>>& scope)
{
    // One hash for every account of the run: an argon2id hash takes about 80 ms.
    static const QString password = PasswordHash::hash(QStringLiteral("pw"));
    const QString account = SqlText(name), roleWord = SqlText(AccountRoles::word(role));
    if (db.OpenRecordset(QStringLiteral("select ID from 管理员信息 where 管理员名称 = %1").arg(account))->RecordCount()
        == 0)
        db.ExeSql(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values (%1, %2, %3)")
                      .arg(account, SqlText(password), roleWord));
    else
        db.ExeSql(QStringLiteral("update 管理员信息 set 角色 = %1 where 管理员名称 = %2").arg(roleWord, account));
    for (const auto& [kind, value] : scope)
        db.ExeSql(QStringLiteral("insert into 账号范围 (账号, 范围类别, 范围值) select %1, %2, %3 where not exists "
                                 "(select 1 from 账号范围 where 账号 = %1 and 范围类别 = %2 and 范围值 = %3)")
                      .arg(account, SqlText(kind), SqlText(value)));
    for (const TeachingAssignment& a : assignments)
        db.ExeSql(
            QStringLiteral("insert into 任课安排 (教师, 班级名称, 科目名称, 学期信息) select %1, %2, %3, %4 where "
                           "not exists (select 1 from 任课安排 where 教师 = %1 and 班级名称 = %2 and 科目名称 = "
                           "%3 and 学期信息 = %4)")
                .arg(account, SqlText(a.className), SqlText(a.subject), SqlText(a.term)));
}

} // namespace TestAccounts
