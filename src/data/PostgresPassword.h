#pragma once

#include <QString>

class QSqlDatabase;

// A password as a PostgreSQL server stores it: the SCRAM-SHA-256 verifier libpq makes on the
// connection (PQencryptPasswordConn), for ALTER ROLE … PASSWORD, so that the password itself is
// never sent. Raises DbError where the connection is not libpq's or libpq fails.
QString postgresPasswordVerifier(const QSqlDatabase& db, const QString& role, const QString& password);
