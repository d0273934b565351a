#include "data/ConnectionSettings.h"

#include "data/DbError.h"
#include "data/SettingsFile.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

QString orDefault(const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; }

} // namespace

bool ConnectionSettings::isEmbedded() const
{
    const QString s = server.trimmed();
    return s.isEmpty() || s.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0;
}

bool ConnectionSettings::isPostgres() const
{
    const QString s = server.trimmed();
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString ConnectionSettings::postgresHost() const
{
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

int ConnectionSettings::postgresPort() const { return QUrl(server.trimmed(), QUrl::StrictMode).port(5432); }

QString ConnectionSettings::embeddedPath() const
{
    const QString name = orDefault(database.trimmed(), QStringLiteral("DataResult"));
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    if (name.contains(unsafe) || name.startsWith(u'.'))
        throw DbError(-1, QStringLiteral("数据库名“%1”不能作为文件名使用，请只用文字、数字和下划线。").arg(name));
    return AppPath() + name + QStringLiteral(".db");
}

namespace ReadOnlySettings {

QString loginUser() { return orDefault(ReadIni(QStringLiteral("LoginUser")), QStringLiteral("admin")); }
QString loginPassword() { return orDefault(ReadIni(QStringLiteral("LoginPassword")), QStringLiteral("mosel")); }

QString odbcDriver()
{
#ifdef Q_OS_WIN
    const QString platformDefault = QStringLiteral("ODBC Driver 17 for SQL Server");
#else
    const QString platformDefault = QStringLiteral("FreeTDS");
#endif
    return orDefault(ReadIni(QStringLiteral("OdbcDriver")), platformDefault);
}

int loginTimeoutSeconds()
{
    bool ok = false;
    const int v = ReadIni(QStringLiteral("LoginTimeout")).toInt(&ok);
    return ok && v > 0 ? v : 5;
}

int statementTimeoutSeconds()
{
    bool ok = false;
    const int v = ReadIni(QStringLiteral("StatementTimeout")).toInt(&ok);
    return ok && v >= 0 ? v : 300;
}

} // namespace ReadOnlySettings
