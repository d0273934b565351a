#include "support/PgCluster.h"

#include "data/PostgresSchema.h"
#include "shell/Globals.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

PgCluster clusterIn(const char* variable)
{
    QFile f(qEnvironmentVariable(variable) + QStringLiteral("/conninfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList parts = QString::fromUtf8(f.readAll()).trimmed().split(u' ');
    if (parts.size() != 4)
        return {};
    return { parts[0], parts[2], parts[3], parts[1].toInt() };
}

} // namespace

PgCluster testCluster() { return clusterIn("SCOREBOOK_PG_CLUSTER"); }

PgCluster testStandby() { return clusterIn("SCOREBOOK_PG_STANDBY"); }

QSqlDatabase openClusterConnection(const PgCluster& cluster, const QString& database, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(cluster.host);
    db.setPort(cluster.port);
    db.setUserName(cluster.user);
    db.setPassword(cluster.password);
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("the test cluster refused: %s", qPrintable(db.lastError().text()));
    return db;
}

QString freshClusterDatabase()
{
    static int counter = 0;
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    {
        QSqlDatabase db = openClusterConnection(testCluster(), QStringLiteral("postgres"), QStringLiteral("pgadmin"));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C'").arg(name)))
            qFatal("CREATE DATABASE failed: %s", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pgadmin"));
    return name;
}

void makeProgramSchemaOnServer(TestEnv& env)
{
    if (!gCurrentDb->isOpen())
        qFatal("the program did not connect to the test cluster");
    gCurrentDb->BeginTrans();
    env.exec(PostgresSchema::statements());
    env.exec({ QStringLiteral("INSERT INTO 管理员信息 (管理员名称, 密码) VALUES ('admin', '')") });
    gCurrentDb->CommitTrans();
    env.actAsFirstAdministrator();
}
