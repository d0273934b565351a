#pragma once

#include <QString>

// A Chinese sentence that names the common cause of a database error (busy or locked,
// read-only, disk full, a value that is not a number, a server that cannot be reached or
// that refused the login); empty when the error is none of these. Judged from the engine's
// own text (English for SQLite, FreeTDS and SQL Server): their error numbers overlap.
QString dbErrorCause(const QString& databaseText);
