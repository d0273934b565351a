#include "data/Accounts.h"

#include "data/Database.h"
#include "data/NameReferences.h"
#include "data/PasswordHash.h"
#include "data/Recordset.h"
#include "data/ServerRoles.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace {

const QString kAccounts = QStringLiteral("管理员信息");
const QString kNameColumn = QStringLiteral("管理员名称");

// The batches an administrator entered for a teacher are a record: carried along with a rename,
// kept when the account goes (so not a reference that would keep the account from being deleted).
const NameReference kEnteredFor { "成绩修改代录", "任课教师", "管理员信息", "管理员名称" };

struct StoredAccount
{
    bool found = false;
    QString name;
    AccountRole role = AccountRole::SubjectTeacher;
    QString passwordHash;
};

StoredAccount storedAccount(Database& db, const QString& condition)
{
    StoredAccount out;
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select 管理员名称, 角色, 密码 from 管理员信息 where ") + condition);
    if (rs->RecordCount() == 0)
        return out;
    out.found = true;
    out.name = Value::text(rs->valueAt(0, 0));
    out.role = AccountRoles::fromWord(Value::text(rs->valueAt(0, 1))).value_or(AccountRole::SubjectTeacher);
    out.passwordHash = Value::text(rs->valueAt(0, 2));
    return out;
}

int count(Database& db, const QString& sql)
{
    const RecordsetPtr rs = db.OpenRecordset(sql);
    return rs->RecordCount() == 0 ? 0 : Value::text(rs->valueAt(0, 0)).toInt();
}

bool isAdministrator(Database& db, const QString& actor) { return AccountScope::read(db, actor).isAdministrator(); }

// Administrators other than the account with that ID (an account without a role is one).
int otherAdministrators(Database& db, qint64 id)
{
    return count(db,
        QStringLiteral("select count(1) from 管理员信息 where coalesce(角色, '') in ('', %1) and ID <> %2")
            .arg(SqlText(AccountRoles::word(AccountRole::Administrator)))
            .arg(id));
}

// Rows of other tables name an account by its name; a name two accounts share names both.
bool nameIsShared(Database& db, const QString& name)
{
    return count(db, QStringLiteral("select count(1) from 管理员信息 where 管理员名称 = %1").arg(SqlText(name))) > 1;
}

const QString kNotAdministrator = QStringLiteral("只有管理员可以添加、修改或删除账号!");

QString scopeRefusal(Database& db, AccountRole role, const QList<ScopeRow>& rows)
{
    const QStringList kinds = Accounts::scopeKindsOf(role);
    if (kinds.isEmpty())
        return QString();
    if (rows.isEmpty())
        return QStringLiteral("角色“%1”须在范围中至少选择一个%2!")
            .arg(AccountRoles::word(role),
                role == AccountRole::ClassTeacher ? QStringLiteral("班级") : QStringLiteral("专业或年级"));
    for (const ScopeRow& row : rows) {
        if (row.kind == ScopeKinds::grade) {
            bool number = false;
            row.value.toInt(&number);
            if (!number)
                return QStringLiteral("年级“%1”不是入学年份,不能作为账号的范围!").arg(row.value);
            continue;
        }
        const bool major = row.kind == ScopeKinds::major;
        const QString sql = major ? QStringLiteral("select count(1) from 专业信息 where 专业名称 = %1")
                                  : QStringLiteral("select count(1) from 班级信息 where 班级名称 = %1");
        if (count(db, sql.arg(SqlText(row.value))) == 0)
            return QStringLiteral("%1“%2”不存在,不能作为账号的范围!").arg(row.kind, row.value);
    }
    return QString();
}

// The role's rows once each, in the order given.
QList<ScopeRow> rowsOfRole(AccountRole role, const QList<ScopeRow>& rows)
{
    const QStringList kinds = Accounts::scopeKindsOf(role);
    QList<ScopeRow> out;
    for (ScopeRow row : rows) {
        row.value = row.value.trimmed();
        if (kinds.contains(row.kind) && !row.value.isEmpty() && !out.contains(row))
            out << row;
    }
    return out;
}

} // namespace

namespace Accounts {

QStringList scopeKindsOf(AccountRole role)
{
    if (role == AccountRole::GradeLeader)
        return { ScopeKinds::major, ScopeKinds::grade };
    if (role == AccountRole::ClassTeacher)
        return { ScopeKinds::className };
    return {};
}

QList<ScopeRow> scopeRows(Database& db, const QString& account)
{
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("select 范围类别, 范围值 from 账号范围 where 账号 = %1 order by ID").arg(SqlText(account)));
    QList<ScopeRow> out;
    for (int i = 0; i < rs->RecordCount(); ++i)
        out << ScopeRow { Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)) };
    return out;
}

bool mustChangePassword(Database& db, const QString& account)
{
    return count(db,
               QStringLiteral("select count(1) from 管理员信息 where 管理员名称 = %1 and 须改密码 = 1")
                   .arg(SqlText(account)))
        > 0;
}

QString write(Database& db, const AccountRecord& account, const QString& actor)
{
    if (!isAdministrator(db, actor))
        return kNotAdministrator;
    const QList<ScopeRow> scope = rowsOfRole(account.role, account.scope);
    StoredAccount stored;
    if (account.id != 0) {
        stored = storedAccount(db, QStringLiteral("ID = %1").arg(account.id));
        if (!stored.found)
            return QStringLiteral("账号“%1”已被他人删除!").arg(account.name);
        if (stored.role == AccountRole::Administrator && account.role != AccountRole::Administrator
            && otherAdministrators(db, account.id) == 0)
            return QStringLiteral("“%1”是最后一个管理员,不能改为其他角色:系统中至少要保留一个管理员!").arg(stored.name);
    } else if (!account.password || account.password->isEmpty()) {
        return QStringLiteral("新账号须设置密码!");
    }
    if (const QString refusal = scopeRefusal(db, account.role, scope); !refusal.isEmpty())
        return refusal;
    if (ServerRoles::applies(db))
        if (const QString refusal = ServerRoles::nameRefusal(account.name); !refusal.isEmpty())
            return refusal;

    const QString role = SqlText(AccountRoles::word(account.role));
    if (account.id == 0) {
        // Whoever sets the first password, the account's owner chooses the next one.
        db.ExeSql(QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色, 须改密码) values (%1, %2, %3, 1)")
                      .arg(SqlText(account.name), SqlText(PasswordHash::hash(*account.password)), role));
    } else {
        QString sets = QStringLiteral("管理员名称 = %1, 角色 = %2").arg(SqlText(account.name), role);
        if (account.password)
            sets += QStringLiteral(", 密码 = %1, 须改密码 = %2")
                        .arg(SqlText(PasswordHash::hash(*account.password)))
                        .arg(stored.name == actor ? 0 : 1);
        db.ExeSql(QStringLiteral("update 管理员信息 set %1 where ID = %2").arg(sets).arg(account.id));
        if (stored.name != account.name && !nameIsShared(db, stored.name)) {
            QList<NameReference> naming = referencesTo(kAccounts, kNameColumn);
            naming << kEnteredFor;
            for (const NameReference& ref : std::as_const(naming))
                db.ExeSql(NameReferenceSql::rename(ref, stored.name, account.name));
            ServerRoles::rename(db, stored.name, account.name);
        }
    }
    // On a server with the rules the account's database role follows its password.
    if (account.password)
        ServerRoles::create(db, account.name, *account.password);
    db.ExeSql(QStringLiteral("delete from 账号范围 where 账号 = %1").arg(SqlText(account.name)));
    for (const ScopeRow& row : scope)
        db.ExeSql(QStringLiteral("insert into 账号范围 (账号, 范围类别, 范围值) values (%1, %2, %3)")
                      .arg(SqlText(account.name), SqlText(row.kind), SqlText(row.value)));
    return QString();
}

QString removeRefusal(Database& db, qint64 id, const QString& actor)
{
    if (!isAdministrator(db, actor))
        return kNotAdministrator;
    const StoredAccount stored = storedAccount(db, QStringLiteral("ID = %1").arg(id));
    if (!stored.found)
        return QString(); // deleted meanwhile: nothing left to delete
    if (stored.name == actor && !nameIsShared(db, actor))
        return QStringLiteral("不能删除当前登录的账号“%1”!").arg(actor);
    if (stored.role == AccountRole::Administrator && otherAdministrators(db, id) == 0)
        return QStringLiteral("“%1”是最后一个管理员,不能删除:系统中至少要保留一个管理员!").arg(stored.name);
    return QString();
}

QString remove(Database& db, qint64 id, const QString& actor)
{
    if (const QString refusal = removeRefusal(db, id, actor); !refusal.isEmpty())
        return refusal;
    const StoredAccount stored = storedAccount(db, QStringLiteral("ID = %1").arg(id));
    if (!stored.found)
        return QString();
    if (!nameIsShared(db, stored.name))
        for (const NameReference& ref : referencesTo(kAccounts, kNameColumn))
            if (ref.owned)
                db.ExeSql(NameReferenceSql::remove(ref, stored.name));
    db.ExeSql(QStringLiteral("delete from 管理员信息 where ID = %1").arg(id));
    if (!nameIsShared(db, stored.name))
        ServerRoles::drop(db, stored.name);
    return QString();
}

QString resetPassword(Database& db, const QString& account, const QString& password, const QString& actor)
{
    if (!isAdministrator(db, actor))
        return QStringLiteral("只有管理员可以重置其他账号的密码!");
    if (!storedAccount(db, QStringLiteral("管理员名称 = %1").arg(SqlText(account))).found)
        return QStringLiteral("账号“%1”已不存在!").arg(account);
    db.ExeSql(QStringLiteral("update 管理员信息 set 密码 = %1, 须改密码 = 1 where 管理员名称 = %2")
                  .arg(SqlText(PasswordHash::hash(password)), SqlText(account)));
    ServerRoles::create(db, account, password);
    return QString();
}

bool passwordMatches(Database& db, const QString& account, const QString& typed)
{
    const StoredAccount stored = storedAccount(db, QStringLiteral("管理员名称 = %1").arg(SqlText(account)));
    return stored.found && PasswordHash::matches(stored.passwordHash, typed);
}

QString changeOwnPassword(Database& db, const QString& account, const QString& password)
{
    const StoredAccount stored = storedAccount(db, QStringLiteral("管理员名称 = %1").arg(SqlText(account)));
    if (!stored.found)
        return QStringLiteral("账号“%1”已不存在!").arg(account);
    if (PasswordHash::matches(stored.passwordHash, password))
        return QStringLiteral("新密码不能与原密码相同,请另选一个密码!");
    db.ExeSql(QStringLiteral("update 管理员信息 set 密码 = %1, 须改密码 = 0 where 管理员名称 = %2")
                  .arg(SqlText(PasswordHash::hash(password)), SqlText(account)));
    ServerRoles::create(db, account, password);
    return QString();
}

} // namespace Accounts
