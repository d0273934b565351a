#include "support/TestEnv.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "shell/DatabaseBackupCommands.h"
#include "shell/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TestEnv::TestEnv() { setAppPathOverride(m_dir.path()); }

TestEnv::~TestEnv()
{
    Database::setStatementLog(nullptr);
    stopDailyBackup(); // a login's background copy must not outlive the folder it reads
    ClearGlobals();
    setAppPathOverride(QString());
}

QString TestEnv::folder() const { return m_dir.path(); }
QString TestEnv::settingsFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("UserDefault.ini")); }
QString TestEnv::databaseFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("DataResult.db")); }

void TestEnv::prepare()
{
    WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
    WriteIni(QStringLiteral("SqlPSW"), QString());
    WriteIni(QStringLiteral("SqlServer"), QStringLiteral("(local)"));
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
    if (!gCurrentDb->isOpen())
        QFAIL("the embedded database did not open");
    actAsFirstAdministrator();
}

void TestEnv::actAsFirstAdministrator()
{
    // As after a login of the school's first administrator, unless the test logs in as another.
    if (gUserName.isEmpty())
        gUserName = QStringLiteral("admin");
}

void TestEnv::prepareFrom(const QString& file)
{
    QFile::remove(databaseFile());
    if (!QFile::copy(file, databaseFile()))
        QFAIL(qPrintable(QStringLiteral("cannot copy %1").arg(file)));
    QFile(databaseFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    prepare();
}

QString TestEnv::ownedCopy(const QString& file, const QString& folder)
{
    const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
    if (!QFile::copy(file, copy))
        qFatal("cannot copy %s", qPrintable(file));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void TestEnv::prepareOdbcSqlite()
{
    WriteIni(QStringLiteral("SqlUser"), QStringLiteral("sa"));
    WriteIni(QStringLiteral("SqlPSW"), QString());
    WriteIni(QStringLiteral("SqlServer"), QStringLiteral("odbc-test"));
    WriteIni(QStringLiteral("SqlDataBase"), QStringLiteral("DataResult"));
    WriteIni(QStringLiteral("OdbcDriver"), QStringLiteral("SQLite3"));
    if (!gCurrentDb->isOpen())
        QFAIL("the SQLite ODBC driver did not connect; is [SQLite3] registered in odbcinst.ini?");
    gCurrentDb->BeginTrans();
    exec(Schema::sqliteStatements() + Schema::builtInLevelSchemes()); // as a new embedded file starts
    exec({ QStringLiteral("Insert into 管理员信息 (管理员名称, 密码) values ('admin', '')") });
    gCurrentDb->CommitTrans();
    actAsFirstAdministrator();
}

void TestEnv::exec(const QStringList& list)
{
    for (const QString& s : list) {
        try {
            gCurrentDb->ExeSql(s);
        } catch (const DbError& e) {
            QFAIL(qPrintable(QStringLiteral("%1\n  failed: %2").arg(s, e.description())));
        }
    }
}

void TestEnv::addSampleScores()
{
    const QStringList rows = { "'101','张三','一班'", "'102','李四','一班'", "'201','王五','二班'" };
    for (const QString& r : rows)
        exec({ "Insert into  学生信息 (学号,姓名,所属班级)values(" + r + ")" });
    const QStringList scores = { "'101','数学','第一学期','85'", "'101','语文','第一学期','9.5'",
        "'102','数学','第一学期','100'", "'102','数学','第二学期','59'", "'201','英语','第一学期','90'" };
    for (const QString& s : scores)
        exec({ "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values(" + s + ")" });
}

void TestEnv::recordStatements()
{
    statements.clear();
    Database::setStatementLog([this](const QString& s) { statements.append(s); });
}
