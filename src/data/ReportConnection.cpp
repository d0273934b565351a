#include "data/ReportConnection.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/SettingsFile.h"

namespace {

int g_retryIntervalMs = 60000;
int g_lagThresholdMs = 30000;
int g_lagCheckEveryMs = 5000;

// "约 40 秒" or "约 3 分钟".
QString aboutHowLong(double seconds)
{
    return seconds < 120 ? QStringLiteral("约 %1 秒").arg(qRound(seconds))
                         : QStringLiteral("约 %1 分钟").arg(qRound(seconds / 60));
}

QString readServerSetting() { return ReadIni(QStringLiteral("SqlReadServer")).trimmed(); }

} // namespace

ReportConnection::ReportConnection(Database& primary, std::function<void(const QString&)> note)
    : m_primary(primary)
    , m_note(std::move(note))
{
}

ReportConnection::~ReportConnection() = default;

void ReportConnection::setRetryInterval(int milliseconds) { g_retryIntervalMs = milliseconds; }

void ReportConnection::setLagNote(int thresholdMs, int checkEveryMs)
{
    g_lagThresholdMs = thresholdMs;
    g_lagCheckEveryMs = checkEveryMs;
}

void ReportConnection::noteLag()
{
    if (m_sinceLagCheck.isValid() && m_sinceLagCheck.elapsed() < g_lagCheckEveryMs)
        return;
    m_sinceLagCheck.start();
    // Behind: it has received more than it has replayed, and the last change it replayed is that old
    // (a standby with nothing to replay is up to date however long ago the last change was).
    double seconds = 0;
    try {
        const RecordsetPtr rs = m_standby->OpenRecordset(
            QStringLiteral("select case when pg_last_wal_receive_lsn() = pg_last_wal_replay_lsn() then 0 else "
                           "coalesce(extract(epoch from now() - pg_last_xact_replay_timestamp()), 0) end"));
        seconds = rs->RecordCount() > 0 ? rs->valueAt(0, 0).toDouble() : 0;
    } catch (const DbError&) {
        return; // the read that follows finds out what is wrong
    }
    if (seconds * 1000 >= g_lagThresholdMs) {
        m_lagNoted = true;
        m_note(QStringLiteral("报表服务器的数据是%1前的（尚未追上主服务器），所示成绩可能不是最新的。")
                   .arg(aboutHowLong(seconds)));
    } else if (m_lagNoted) {
        m_lagNoted = false;
        m_note(QString());
    }
}

QString ReportConnection::settingsProblem(const ConnectionSettings& primary, const QString& readServer)
{
    if (readServer.trimmed().isEmpty())
        return QString();
    ConnectionSettings standby = primary;
    standby.server = readServer;
    QString why;
    if (!primary.isPostgres())
        why = QStringLiteral(
            "报表服务器只能是 PostgreSQL 数据库服务器的备用服务器，而 SqlServer 不是 PostgreSQL 服务器。");
    else if (!standby.isPostgres() || standby.postgresHost().isEmpty())
        why = QStringLiteral("地址应为 postgresql://主机[:端口]。");
    if (why.isEmpty())
        return QString();
    return QStringLiteral("设置 SqlReadServer“%1”没有使用：%2报表从主数据库读取。").arg(readServer.trimmed(), why);
}

Database& ReportConnection::reads()
{
    const QString server = readServerSetting();
    if (server.isEmpty() || !m_primary.isOpen() || !settingsProblem(m_primary.settings(), server).isEmpty())
        return m_primary;
    if (m_failed && m_sinceFailure.isValid() && m_sinceFailure.elapsed() < g_retryIntervalMs)
        return m_primary;
    if (m_failed || (m_standby && m_standby->settings().server != server)) {
        // A standby that failed is connected to afresh: whether it answers is known at once.
        m_standby.reset();
    }
    if (!m_standby) {
        ConnectionSettings settings = m_primary.settings();
        settings.server = server;
        try {
            m_standby = Database::openForReads(settings);
        } catch (const DbError&) {
            fallBack();
            return m_primary;
        }
        m_standby->setReadFallback([this](const QString&) { return fallBack(); });
        if (m_failed) {
            m_failed = false;
            m_lagNoted = false;
            m_note(QString());
        }
    }
    // The standby reads as the account's role, as the program's connection does, so that the
    // server's row rules hold there too; until it knows the role (a role made at this login and
    // not yet replayed) the read goes to the primary.
    try {
        m_standby->setServerRole(m_primary.serverRole());
    } catch (const DbError&) {
        if (!m_standby->isOpen())
            fallBack();
        return m_primary;
    }
    noteLag();
    return *m_standby;
}

Database* ReportConnection::fallBack()
{
    m_failed = true;
    m_sinceFailure.start();
    m_note(QStringLiteral("报表服务器“%1”无法连接，已改用主服务器读取；%2 秒后再试。")
               .arg(readServerSetting(), QString::number((g_retryIntervalMs + 999) / 1000)));
    return &m_primary;
}
