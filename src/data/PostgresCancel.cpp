#include "data/PostgresCancel.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

void cancelRunningStatement(const QSqlDatabase& db)
{
    if (!db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    // Qt's driver hands out libpq's connection under its struct's name.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        return;
    // PQcancel returns once the server has passed the request on; a statement that ended
    // meanwhile leaves the connection idle, where the server ignores it.
    PGcancel* cancel = PQgetCancel(connection);
    if (!cancel)
        return;
    char error[256];
    PQcancel(cancel, error, int(sizeof error));
    PQfreeCancel(cancel);
}
