#include "data/PostgresPassword.h"

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

QString postgresPasswordVerifier(const QSqlDatabase& db, const QString& role, const QString& password)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt's driver hands out libpq's connection under its struct's name.
    PGconn* connection = nullptr;
    if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
        connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        throw DbError(-1, QStringLiteral("不是 PostgreSQL 的连接，无法设置数据库角色的密码。"));
    char* verifier
        = PQencryptPasswordConn(connection, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw DbError(-1,
            QStringLiteral("无法生成数据库角色的密码：%1")
                .arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
    const QString out = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return out;
}
