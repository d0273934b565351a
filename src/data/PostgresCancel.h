#pragma once

class QSqlDatabase;

// Asks a PostgreSQL server to stop sending the rest of the statement running on the connection
// (a window that wanted its first screen only); elsewhere it does nothing. The rows already sent
// are still read when the query is finished. Never inside a transaction: a cancelled statement
// aborts it.
void cancelRunningStatement(const QSqlDatabase& db);
