#pragma once

#include <QString>
#include <QStringList>

// The rules of the one write path, held by a PostgreSQL server itself, so that a client that
// bypasses the program (psql as a teacher's database role) is held to them too:
// - every account's role is a member of the group role `scorebook_accounts`, which may read and
//   write the tables; row-level security narrows what each account reads and writes by its role
//   and teaching assignments, as AccountScope does in the program;
// - a trigger refuses a change of a score outside the account's assignments or in a locked class
//   and subject, for every role; a locked state goes only by the reopen routine (with its record);
// - a change that did not come through the program's write path is recorded by a trigger (source
//   直接修改); the write path marks its batches in a transaction-local setting, and a check at
//   commit refuses a marked change that has no record of it, so the mark cannot be used to skip
//   the record.
// Each statement can run again: functions are replaced, policies and triggers made anew.
namespace PostgresRules {

// The statements, for psql or the program's own connection as the database's owner, after the
// tables exist. Needs PostgreSQL 15 (views that read as the querying role).
QStringList statements();

// The transaction-local setting in which the write path names its batches (their 标识, comma
// separated), and the statement that adds one.
inline const QString kBatchesSetting = QStringLiteral("scorebook.batches");
QString markBatchStatement(const QString& token);

// The group role every account's role belongs to; its existence says the rules are installed.
inline const QString kAccountsGroup = QStringLiteral("scorebook_accounts");

// 来源 of a batch the trigger recorded.
inline const QString kDirectSource = QStringLiteral("直接修改");

} // namespace PostgresRules
