#pragma once

#include "data/AccountScope.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// One row of an account's scope in 账号范围: its kind (ScopeKinds) and value.
struct ScopeRow
{
    QString kind, value;
    bool operator==(const ScopeRow&) const = default;
};

// An account as its edit window writes it.
struct AccountRecord
{
    qint64 id = 0; // 0: a new account
    QString name;
    std::optional<QString> password; // as typed, stored as its hash; none keeps the stored one
    AccountRole role = AccountRole::SubjectTeacher;
    QList<ScopeRow> scope; // rows of a kind the role does not use are not stored
};

// The accounts (管理员信息) with their roles and scopes: every write of an account's rows goes
// through here, inside the caller's transaction, so that the rows of one account never disagree.
// Each routine returns its refusal ("" when written) and raises DbError when a statement fails.
namespace Accounts {

// The scope kinds a role's rows may have: 专业 and 年级 for 年级组长/专业负责人, 班级 for 班主任.
QStringList scopeKindsOf(AccountRole role);
// The account's scope rows as stored, in the order they were written.
QList<ScopeRow> scopeRows(Database& db, const QString& account);
// Whether the account must choose a new password before it may work (an administrator set it).
bool mustChangePassword(Database& db, const QString& account);

// Adds the account (id 0) or rewrites the one with that ID: its name, password, role and scope rows;
// a rename carries the rows naming the account along (its scope, its teaching assignments, the
// batches entered on its behalf). A password another account set must be changed at the account's
// next login. Refused unless the actor is an administrator, when the last administrator would lose
// its role, and when the scope names a major or class that does not exist or is empty for a role
// that reads by its scope.
QString write(Database& db, const AccountRecord& account, const QString& actor);
// Deletes the account with its scope rows and teaching assignments. Refused unless the actor is an
// administrator, for the actor's own account and for the last administrator.
QString remove(Database& db, qint64 id, const QString& actor);
// remove's refusal without deleting anything, for asking before the question.
QString removeRefusal(Database& db, qint64 id, const QString& actor);
// An administrator gives another account a new password, which that account must change at its next login.
QString resetPassword(Database& db, const QString& account, const QString& password, const QString& actor);
// Whether the typed password is the account's stored one.
bool passwordMatches(Database& db, const QString& account, const QString& typed);
// The account chooses its own new password; refused when it is the password stored now.
QString changeOwnPassword(Database& db, const QString& account, const QString& password);

} // namespace Accounts
