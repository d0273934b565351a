#include "shell/DatabaseBackupCommands.h"

#include "data/BackgroundBackup.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "shell/BusyCursor.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The embedded database's file, or empty after telling the user that the server keeps its own backups.
QString embeddedFileOrExplain(const QString& sqlServerAdvice, const QString& postgresAdvice)
{
    const QString file = gCurrentDb->embeddedFile();
    if (file.isEmpty()) {
        const bool postgres = gCurrentDb->dialect() == SqlDialect::Postgres;
        ShowMsg(QStringLiteral("数据库在 %1 上，由服务器自己的备份保护，本程序不备份也不恢复它。\r\n")
                    .arg(postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQL Server"))
                + (postgres ? postgresAdvice : sqlServerAdvice),
            MsgStyle::Information);
    }
    return file;
}

} // namespace

void backupDatabaseCommand()
{
    const QString file = embeddedFileOrExplain(
        QStringLiteral("请由数据库管理员用 SQL Server 的备份（BACKUP DATABASE 或 Management Studio 的“备份”）保存它。"),
        QStringLiteral("请由数据库管理员用 PostgreSQL 的备份（pg_dump 或 pg_basebackup）保存它。"));
    if (file.isEmpty())
        return;
    QString taken;
    {
        const BusyCursor busy;
        taken = DatabaseBackup::takeBackup(file, DatabaseBackup::Kind::Manual);
    }
    ShowMsg(QStringLiteral("数据库已备份（已通过完整性检查）到：\r\n%1").arg(native(taken)), MsgStyle::Information);
}

void restoreDatabaseCommand(const std::function<bool()>& closeWindows)
{
    const QString current = embeddedFileOrExplain(
        QStringLiteral(
            "请由数据库管理员用 SQL Server 的还原（RESTORE DATABASE 或 Management Studio 的“还原”）恢复它。"),
        QStringLiteral("请由数据库管理员用 PostgreSQL 的还原（pg_restore 或 psql）恢复它。"));
    if (current.isEmpty())
        return;
    waitForDailyBackup();
    const QString chosen = gateway().openFileName(QStringLiteral("恢复数据库"), DatabaseBackup::folderFor(current),
        QStringLiteral("数据库备份 (*.db);;所有文件 (*)"));
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen) == QFileInfo(current)) {
        ShowMsg(QStringLiteral("这是正在使用的数据库本身，请选择一个备份文件。"), MsgStyle::Information);
        return;
    }
    std::unique_ptr<DatabaseBackup::PreparedRestore> prepared;
    {
        const BusyCursor busy;
        prepared = std::make_unique<DatabaseBackup::PreparedRestore>(chosen, current);
    }
    QString question = QStringLiteral("用“%1”替换当前的数据库吗？\r\n当前的数据库会先保存为备份，打开的窗口将被关闭。")
                           .arg(native(chosen));
    if (!prepared->leftOut().isEmpty())
        question += QStringLiteral("\r\n\r\n文件中还有本程序没有建立的对象，只恢复成绩数据，它们不会恢复：\r\n")
            + prepared->leftOut().join(QStringLiteral("、"));
    if (ShowMsg(question, MsgStyle::Question) != MsgStyle::Yes)
        return;
    if (!closeWindows()) {
        ShowMsg(QStringLiteral("还有窗口没有关闭，数据库没有恢复。请先关闭所有窗口再试。"), MsgStyle::Information);
        return;
    }
    QString kept;
    QString failure;
    {
        const BusyCursor busy;
        gCurrentDb.release(); // the file is replaced with no connection of the program open on it
        try {
            kept = prepared->replace();
        } catch (const DbError& e) {
            failure = e.description();
        }
        prepared.reset(); // its copies of the database go before anything else is shown
        gCurrentDb.get(); // reconnect, to the restored database or the unchanged one
    }
    if (!failure.isEmpty()) {
        ShowMsg(QStringLiteral("数据库没有恢复，仍是原来的数据库：\r\n%1").arg(failure), MsgStyle::ExclamationIcon);
        return;
    }
    ShowMsg(QStringLiteral("数据库已从“%1”恢复。\r\n替换前的数据库已保存为：\r\n%2").arg(native(chosen), native(kept)),
        MsgStyle::Information);
}

namespace {

BackgroundBackup*& dailyBackup()
{
    static BackgroundBackup* running = nullptr; // owned by the application object
    return running;
}

// How the day's copy ended, told once it has.
void reportDailyBackup(const QString& file, const QStringList& later, const QString& error)
{
    if (!error.isEmpty()) {
        ShowMsg(QStringLiteral("今天的自动备份没有完成：\r\n%1").arg(error), MsgStyle::ExclamationIcon);
        return;
    }
    if (!later.isEmpty())
        ShowMsg(QStringLiteral("备份文件夹“%1”中有 %2 个自动备份的日期晚于现在，电脑的时钟可能曾经调快过：\r\n%3\r\n"
                               "今天的自动备份已经保存。这些备份不会被自动删除，也不计入保留的 %4 个；"
                               "请核对电脑的日期和时间，不再需要时可以手动删除它们。")
                    .arg(native(DatabaseBackup::folderFor(file)), QString::number(later.size()),
                        later.join(QStringLiteral("\r\n")), QString::number(DatabaseBackup::kAutomaticBackupsKept)),
            MsgStyle::Information);
}

} // namespace

void startDailyBackupIfDue()
{
    const QString file = gCurrentDb->embeddedFile();
    if (file.isEmpty())
        return;
    BackgroundBackup*& backup = dailyBackup();
    if (!backup) {
        backup = new BackgroundBackup(QCoreApplication::instance());
        QObject::connect(backup, &QObject::destroyed, [] { dailyBackup() = nullptr; });
    }
    QObject::disconnect(backup, &BackgroundBackup::finished, nullptr, nullptr);
    QObject::connect(backup, &BackgroundBackup::finished, backup,
        [file](
            const QString&, const QStringList& later, const QString& error) { reportDailyBackup(file, later, error); });
    backup->start(file);
}

void waitForDailyBackup()
{
    if (BackgroundBackup* backup = dailyBackup(); backup && backup->isRunning()) {
        const BusyCursor busy;
        backup->wait();
    }
}

void stopDailyBackup()
{
    if (BackgroundBackup* backup = dailyBackup())
        backup->stop();
}
