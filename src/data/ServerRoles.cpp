#include "data/ServerRoles.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/PostgresRules.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace ServerRoles {

namespace {

constexpr int kMaxRoleBytes = 63; // PostgreSQL cuts longer names, so two accounts could share one

QString quotedIdentifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString quotedRole(const QString& account) { return quotedIdentifier(roleName(account)); }

bool roleExists(Database& db, const QString& role)
{
    return Value::text(db.OpenRecordset(QStringLiteral("select count(*) from pg_roles where rolname = %1")
                                            .arg(SqlText(role, SqlDialect::Postgres)))
                           ->valueAt(0, 0))
        != QStringLiteral("0");
}

// Role commands as the connection's own user, then the account's role again: a role may not
// create or change roles. Inside a failed transaction the rollback puts the role back itself.
template <typename F> void asConnectionUser(Database& db, F&& commands)
{
    const QString role = db.serverRole();
    if (role.isEmpty()) {
        commands();
        return;
    }
    db.ExeServerSql(QStringLiteral("RESET ROLE"));
    try {
        commands();
    } catch (const DbError&) {
        try {
            db.ExeServerSql(QStringLiteral("SET ROLE ") + role);
        } catch (const DbError&) {
        }
        throw;
    }
    db.ExeServerSql(QStringLiteral("SET ROLE ") + role);
}

void refuseName(const QString& account)
{
    if (const QString why = nameRefusal(account); !why.isEmpty())
        throw DbError(-1, why);
}

void setPasswordOf(Database& db, const QString& account, const QString& password)
{
    const QString statement = QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD ").arg(quotedRole(account));
    db.ExeServerSql(statement + SqlText(db.serverPasswordVerifier(roleName(account), password), SqlDialect::Postgres),
        statement + QStringLiteral("'********'"));
}

} // namespace

QString roleName(const QString& account) { return QStringLiteral("sb_") + account; }

QString nameRefusal(const QString& account)
{
    for (const QChar c : account)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("账号名称“%1”含有控制字符，不能作为服务器上的数据库角色。").arg(account);
    if (roleName(account).toUtf8().size() > kMaxRoleBytes)
        return QStringLiteral("账号名称“%1”太长：服务器上的数据库角色名最多 %2 个字节（账号名最多 %3 个字节，约 %4 "
                              "个汉字）。")
            .arg(account)
            .arg(kMaxRoleBytes)
            .arg(kMaxRoleBytes - 3)
            .arg((kMaxRoleBytes - 3) / 3);
    return QString();
}

bool applies(Database& db)
{
    if (db.dialect() != SqlDialect::Postgres)
        return false;
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("select count(*) from pg_roles where rolname = %1 and to_regprocedure('scorebook_account()') "
                       "is not null")
            .arg(SqlText(PostgresRules::kAccountsGroup, SqlDialect::Postgres)));
    return Value::text(rs->valueAt(0, 0)) == QStringLiteral("1");
}

void create(Database& db, const QString& account, const QString& password)
{
    if (!applies(db))
        return;
    refuseName(account);
    asConnectionUser(db, [&] {
        if (!roleExists(db, roleName(account)))
            db.ExeServerSql(QStringLiteral("CREATE ROLE %1 LOGIN").arg(quotedRole(account)));
        db.ExeServerSql(QStringLiteral("GRANT %1 TO %2").arg(PostgresRules::kAccountsGroup, quotedRole(account)));
        setPasswordOf(db, account, password);
    });
}

void setPassword(Database& db, const QString& account, const QString& password)
{
    if (!applies(db))
        return;
    refuseName(account);
    asConnectionUser(db, [&] {
        if (roleExists(db, roleName(account)))
            setPasswordOf(db, account, password);
    });
}

void rename(Database& db, const QString& from, const QString& to)
{
    if (from == to || !applies(db))
        return;
    refuseName(to);
    asConnectionUser(db, [&] {
        if (!roleExists(db, roleName(from)))
            return;
        if (roleExists(db, roleName(to)))
            throw DbError(-1,
                QStringLiteral("服务器上已有数据库角色“%1”，账号“%2”不能改名为“%3”。请数据库管理员先删除该角色。")
                    .arg(roleName(to), from, to));
        db.ExeServerSql(QStringLiteral("ALTER ROLE %1 RENAME TO %2").arg(quotedRole(from), quotedRole(to)));
    });
    if (db.serverRole() == quotedRole(from))
        db.setServerRole(quotedRole(to));
}

void drop(Database& db, const QString& account)
{
    if (!applies(db))
        return;
    asConnectionUser(db, [&] { db.ExeServerSql(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quotedRole(account))); });
}

QString signIn(Database& db, const QString& account, const QString& password)
{
    if (!applies(db))
        return QString();
    const QString refusal = nameRefusal(account);
    try {
        if (!refusal.isEmpty())
            throw DbError(-1, refusal);
        DbTransaction t(db);
        create(db, account, password);
        t.commit();
        db.setServerRole(quotedRole(account));
        return QString();
    } catch (const DbError& e) {
        return QStringLiteral("服务器没有让账号“%1”以数据库角色“%2”操作，本次按连接设置中的数据库用户操作，"
                              "服务器不替程序把关。请数据库管理员给连接用户 CREATEROLE 权限。\r\n%3")
            .arg(account, roleName(account), e.description());
    }
}

void signOut(Database& db)
{
    if (db.dialect() == SqlDialect::Postgres && !db.serverRole().isEmpty())
        db.setServerRole(QString());
}

} // namespace ServerRoles
