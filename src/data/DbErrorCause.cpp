#include "data/DbErrorCause.h"

#include <QList>
#include <QStringList>

namespace {

struct Cause
{
    QString explanation;
    QStringList phrases; // any of them in the engine's text, case ignored
};

// The first cause whose phrase occurs wins; the login refusal comes before the unreachable
// server because a refused login also says it could not connect.
const QList<Cause>& causes()
{
    static const QList<Cause> list = {
        { QStringLiteral("数据库正被另一个程序使用（已锁定），请稍后再试。"),
            { "database is locked", "database table is locked", "lock request time out", "deadlock", "lock timeout" } },
        { QStringLiteral("另一个用户同时修改了同一批数据，本次修改没有写入，请重试。"),
            { "could not serialize access" } },
        { QStringLiteral("数据库服务器执行语句超时，请稍后再试。"), { "statement timeout" } },
        // A write that reached a standby (or the program's read-only connection to one): never the
        // program's own doing, so the likely setting is named.
        { QStringLiteral("这台数据库服务器只供读取（备用服务器），写入没有执行；写入只能在主服务器上进行。"
                         "请检查设置 SqlServer 指向的是主服务器（备用服务器只能填在 SqlReadServer）。"),
            { "read-only transaction", "recovery is in progress", "hot standby" } },
        { QStringLiteral("数据库是只读的，无法写入。请检查数据库文件或数据库的写入权限。"),
            { "readonly database", "read-only", "read only" } },
        { QStringLiteral("磁盘已满（或数据库已达到大小上限），无法写入。"),
            { "database or disk is full", "could not allocate space", "disk is full", "log for database" } },
        { QStringLiteral("输入的值不是数字。"),
            { "分数必须是数字", "error converting data type", "conversion failed", "datatype mismatch",
                "invalid input syntax for type double precision", "invalid input syntax for type integer" } },
        { QStringLiteral("数据库服务器拒绝登录，请检查用户名和密码。"),
            { "login failed", "password authentication failed", "no pg_hba.conf entry", "role \"" } },
        { QStringLiteral("数据库服务器上没有这个数据库，请检查数据库名。"), { "database \"" } },
        { QStringLiteral("无法连接数据库服务器，请检查网络和服务器名。"),
            { "unable to connect", "communication link failure", "server does not exist", "could not open a connection",
                "server was not found", "connection refused", "adaptive server connection failed",
                "could not connect to server", "timeout expired", "server closed the connection",
                "terminating connection", "no connection to the server" } },
        // A server's database made by an earlier version of the program lacks a later table or column.
        { QStringLiteral("数据库的结构比本程序的旧（缺少表或列）。使用数据库服务器时，请数据库管理员运行 "
                         "“scorebook-db sqlserver-upgrade”（PostgreSQL：“scorebook-db postgres-upgrade”）打印的语句，"
                         "把数据库补齐到当前的结构。"),
            { "invalid column name", "invalid object name", "does not exist" } },
    };
    return list;
}

} // namespace

QString dbErrorCause(const QString& databaseText)
{
    for (const Cause& cause : causes())
        for (const QString& phrase : cause.phrases)
            if (databaseText.contains(phrase, Qt::CaseInsensitive))
                return cause.explanation;
    return QString();
}
