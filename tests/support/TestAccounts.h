#pragma once

#include "data/AccountScope.h"

#include <QList>
#include <QPair>
#include <QString>

class Database;

// Accounts of a test school, written straight into its database: a name (password "pw"), a role,
// the rows of the role's scope (范围类别, 范围值) and teaching assignments (their teacher is the
// account). An account of that name already there gets the role, and the rows it lacks.
namespace TestAccounts {

void add(Database& db, const QString& name, AccountRole role, const QList<TeachingAssignment>& assignments = {},
    const QList<QPair<QString, QString>>& scope = {});

} // namespace TestAccounts

// What every read and write of scores asks first: the account's role (an administrator's and
// 教务's need nothing more).
inline QString roleRead(const QString& account = QStringLiteral("admin"))
{
    return QStringLiteral("select 角色 from 管理员信息 where 管理员名称 = '%1'").arg(account);
}
