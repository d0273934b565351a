#include "data/OdbcConnection.h"

#include "data/DbError.h"

#include <QStringList>

namespace Odbc {

namespace {

constexpr int kBadSetting = -1;

// FreeTDS speaks TDS 7.4 to SQL Server 2012 and later (older servers answer with their own version).
const char* const kFreeTdsExtras = "TDS_Version=7.4;ClientCharset=UTF-8;";

struct Key
{
    const char* name;
    const char* label; // for messages; never the value itself, which may be a password
};

const Key kDriver { "DRIVER", "ODBC 驱动名" };
const Key kServer { "SERVER", "服务器名" };
const Key kDatabase { "DATABASE", "数据库名" };
const Key kUser { "UID", "用户名" };
const Key kPassword { "PWD", "密码" };

[[noreturn]] void refuse(const QString& why) { throw DbError(kBadSetting, why); }

// "KEY=value;" with the value written the way the driver reads it back unchanged.
QString pair(DriverFamily family, const Key& key, const QString& value)
{
    const QString name = QString::fromLatin1(key.name);
    const QString label = QString::fromUtf8(key.label);
    QString v = value;
    switch (family) {
    case DriverFamily::Microsoft:
        v.replace(u'}', QStringLiteral("}}"));
        return name + QStringLiteral("={") + v + QStringLiteral("};");
    case DriverFamily::FreeTds:
        // FreeTDS ends a braced value at the first "};" and keeps "}}" as it is, while the driver
        // manager reads "}}" as one "}": a value with "}" cannot reach both intact.
        if (v.contains(u'}'))
            refuse(
                QStringLiteral("ODBC 驱动 FreeTDS 无法原样传递含有“}”的%1，请在设置中改用不含该字符的%1。").arg(label));
        return name + QStringLiteral("={") + v + QStringLiteral("};");
    case DriverFamily::Sqlite:
        // The SQLite driver takes braces as part of the value: the value must stand bare.
        for (const QChar c : { u';', u'{', u'}' }) {
            if (v.contains(c))
                refuse(QStringLiteral("ODBC 驱动无法传递含有“%1”的%2“%3”。").arg(c).arg(label, value));
        }
        return name + u'=' + v + u';';
    }
    return QString();
}

bool isPort(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= 65535 && text.front().isDigit();
}

} // namespace

DriverFamily driverFamily(const QString& driverName)
{
    if (driverName.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive)
        || driverName.contains(QStringLiteral("tdsodbc"), Qt::CaseInsensitive))
        return DriverFamily::FreeTds;
    if (driverName.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive))
        return DriverFamily::Sqlite;
    return DriverFamily::Microsoft;
}

SqlDialect dialectOf(DriverFamily family)
{
    return family == DriverFamily::Sqlite ? SqlDialect::Sqlite : SqlDialect::SqlServer;
}

ServerAddress parseServer(const QString& server)
{
    ServerAddress a;
    QString rest = server.trimmed();
    const int comma = rest.indexOf(u',');
    if (comma >= 0) {
        a.port = rest.mid(comma + 1).trimmed();
        rest = rest.left(comma).trimmed();
        if (!isPort(a.port))
            refuse(QStringLiteral("服务器“%1”中的端口“%2”不是 1 到 65535 之间的数字。").arg(server, a.port));
    }
    const int slash = rest.indexOf(u'\\');
    if (slash >= 0) {
        a.instance = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
    }
    a.host = rest;
    if (a.host.isEmpty())
        refuse(QStringLiteral("服务器“%1”缺少主机名，请写成 主机、主机\\实例 或 主机,端口。").arg(server));
    return a;
}

QString connectionString(const ConnectionSettings& settings, const QString& driverName)
{
    const DriverFamily family = driverFamily(driverName);
    // The driver name is read by the driver manager, which takes "}}" as "}" whatever the driver.
    QString s = pair(DriverFamily::Microsoft, kDriver, driverName);
    if (family == DriverFamily::Sqlite)
        return s + pair(family, kDatabase, settings.embeddedPath());

    const ServerAddress a = parseServer(settings.server);
    if (family == DriverFamily::FreeTds) {
        // With a port FreeTDS connects straight to it; without one it asks the SQL Server Browser for the instance.
        if (!a.port.isEmpty())
            s += pair(family, kServer, a.host) + QStringLiteral("PORT=") + a.port + u';';
        else
            s += pair(family, kServer, a.instance.isEmpty() ? a.host : a.host + u'\\' + a.instance);
    } else {
        QString target = a.host;
        if (!a.instance.isEmpty())
            target += u'\\' + a.instance;
        if (!a.port.isEmpty())
            target += u',' + a.port;
        s += pair(family, kServer, target);
    }
    s += pair(family, kDatabase, settings.database) + pair(family, kUser, settings.user)
        + pair(family, kPassword, settings.password);
    if (family == DriverFamily::FreeTds)
        s += QString::fromLatin1(kFreeTdsExtras);
    return s;
}

QString connectOptions(int loginTimeoutSeconds)
{
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSeconds);
}

QString connectFailureText(
    const QString& server, const QString& driverName, int loginTimeoutSeconds, const QString& driverText)
{
    // Both FreeTDS and the vendor's driver say "... Timeout expired" when the login time ran out.
    const bool timedOut = driverText.contains(QStringLiteral("timeout expired"), Qt::CaseInsensitive);
    const QString what = timedOut ? QStringLiteral("数据库服务器“%1”在 %2 秒内没有应答，连接失败。")
                                        .arg(server, QString::number(loginTimeoutSeconds))
                                  : QStringLiteral("无法连接数据库服务器“%1”。").arg(server);
    return what
        + QStringLiteral("\n请检查服务器名（主机、主机\\实例 或 主机,端口）、数据库名、用户名和密码，"
                         "以及 ODBC 驱动“%1”是否已安装。\n驱动的说明：%2")
              .arg(driverName, driverText.trimmed());
}

} // namespace Odbc
