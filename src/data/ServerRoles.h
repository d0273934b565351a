#pragma once

#include <QString>

class Database;

// Each account as a PostgreSQL role of its own, so that a teacher who connects with psql is held by
// the server's rules (PostgresRules) to what the program holds it to. The role is "sb_" and the
// account's name, always written as a quoted identifier; its password is the account's, set through
// the server as a verifier libpq makes (never the password itself, never in a log). Every routine
// does nothing but on a PostgreSQL server whose database has the rules; the role commands run as
// the connection's own user (which needs CREATEROLE), in the caller's transaction where there is
// one. Raises DbError.
namespace ServerRoles {

QString roleName(const QString& account);
// Why the account cannot have a role of its own (a name too long for the server); empty when it can.
QString nameRefusal(const QString& account);
// Whether the connection is to a PostgreSQL database with the rules.
bool applies(Database& db);

// Makes the account's role where it is missing, a member of the accounts' group, with the password.
void create(Database& db, const QString& account, const QString& password);
void setPassword(Database& db, const QString& account, const QString& password);
// Renames the role with the account (a role not there yet is made at the account's next login).
void rename(Database& db, const QString& from, const QString& to);
void drop(Database& db, const QString& account);

// After a login: the account's role made or brought up to date with the password just checked, and
// the connection acting as it from now on. Returns what the user must be told where that could not
// be done (the login goes on as the connection's own user); empty otherwise.
QString signIn(Database& db, const QString& account, const QString& password);
// Before a login is checked: the connection acts as its own user again.
void signOut(Database& db);

} // namespace ServerRoles
