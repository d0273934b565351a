#include "support/PgCluster.h"

#include <QFile>
#include <QStringList>

PgCluster testCluster()
{
    QFile f(qEnvironmentVariable("SCOREBOOK_PG_CLUSTER") + QStringLiteral("/conninfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList parts = QString::fromUtf8(f.readAll()).trimmed().split(u' ');
    if (parts.size() != 4)
        return {};
    return { parts[0], parts[2], parts[3], parts[1].toInt() };
}
