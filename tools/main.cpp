// scorebook-db: creates a score database file, loads the demo school, prints the server scripts.

#include "data/ConnectionSettings.h"
#include "data/DbError.h"
#include "data/DemoData.h"
#include "data/LargeSchool.h"
#include "data/PostgresSchema.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

#include <cstdio>

namespace {

const char* kUsage
    = "用法:\n"
      "  scorebook-db create FILE [--admin NAME] [--password PASSWORD]   建立数据库文件(表、视图和第一个管理员)\n"
      "  scorebook-db demo FILE [--admin NAME] [--password PASSWORD]     同上,并载入演示数据\n"
      "  scorebook-db bench-data FILE ROWS [--admin NAME] [--password PASSWORD]   同上,载入一所大学校(约 ROWS "
      "条成绩,供性能测试)\n"
      "  scorebook-db sqlserver-script [--admin NAME] [--password PASSWORD]   在标准输出打印 SQL Server 建库脚本\n"
      "  scorebook-db sqlserver-fullmarks   在标准输出打印给已有的 SQL Server 成绩库添加表 科目满分 的语句\n"
      "  scorebook-db sqlserver-upgrade   在标准输出打印把已有的 SQL Server 成绩库补齐到当前结构的语句"
      "(科目满分、班级的年级、科目顺序、考试与等级、修改记录、角色与任课安排、学生的班级记录与学年结转)\n"
      "  scorebook-db postgres-script [--admin NAME] [--password PASSWORD]   在标准输出打印 PostgreSQL 建库脚本\n"
      "  scorebook-db postgres-upgrade   在标准输出打印把已有的 PostgreSQL 成绩库补齐到当前结构的脚本(可重复运行)\n"
      "第一个管理员默认取自工具旁 UserDefault.ini 的 LoginUser/LoginPassword,否则为 admin,密码 mosel(以 argon2id "
      "散列保存)。\n";

int usage(const QString& problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "scorebook-db: " << problem << "\n";
    err << QString::fromUtf8(kUsage);
    return 2;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "scorebook-db: " << message << "\n";
    return 1;
}

enum class Content { Empty, Demo, LargeSchool };

int createFile(const QString& path, Content content, int rows, const QString& admin, const QString& password)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("文件“%1”已经存在,不会覆盖它。").arg(path));
    {
        // The file holds the first administrator's password hash: readable by its owner only from its
        // first byte on (SQLite gives its journal the same mode).
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("无法建立文件“%1”:%2").arg(path, created.errorString()));
        created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        created.close();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tool"));
        db.setDatabaseName(path);
        if (!db.open()) {
            QFile::remove(path);
            return fail(QStringLiteral("无法建立文件“%1”:%2").arg(path, db.lastError().text()));
        }
        try {
            Schema::createSqlite(db, admin, password);
            if (content == Content::LargeSchool) {
                const LargeSchool::Counts c = LargeSchool::load(db, rows);
                QTextStream(stdout) << QStringLiteral(
                    "大学校数据: %1 个班级, %2 名学生, %3 个科目, %4 个学期, %5 场考试, %6 条成绩\n")
                                           .arg(c.classes)
                                           .arg(c.students)
                                           .arg(c.subjects)
                                           .arg(c.terms)
                                           .arg(c.exams)
                                           .arg(c.scores);
            } else if (content == Content::Demo) {
                const DemoData::Counts c = DemoData::load(db);
                QTextStream(stdout) << QStringLiteral(
                    "演示数据: %1 个专业, %2 个班级, %3 名学生, %4 个科目, %5 个学期, %6 场考试, %7 条成绩\n")
                                           .arg(c.majors)
                                           .arg(c.classes)
                                           .arg(c.students)
                                           .arg(c.subjects)
                                           .arg(c.terms)
                                           .arg(c.exams)
                                           .arg(c.scores);
            }
        } catch (const DbError& e) {
            db.close();
            QFile::remove(path);
            return fail(e.description());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tool"));
    QTextStream(stdout) << QStringLiteral("已建立 %1\n").arg(path);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The first administrator: the options, else the read-only settings beside the tool.
    QString admin = ReadOnlySettings::loginUser(), password = ReadOnlySettings::loginPassword();
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--admin") || a == QStringLiteral("--password")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("%1 后面缺少值。").arg(a));
            (a == QStringLiteral("--admin") ? admin : password) = args[++i];
        } else if (a == QStringLiteral("-h") || a == QStringLiteral("--help")) {
            QTextStream(stdout) << QString::fromUtf8(kUsage);
            return 0;
        } else if (a.startsWith(QStringLiteral("--"))) {
            return usage(QStringLiteral("不认识的选项 %1。").arg(a));
        } else {
            positional << a;
        }
    }
    if (admin.isEmpty())
        return usage(QStringLiteral("管理员名称不能为空。"));
    if (positional.isEmpty())
        return usage(QString());
    const QString command = positional.takeFirst();
    if (command == QStringLiteral("create") || command == QStringLiteral("demo")) {
        if (positional.size() != 1)
            return usage(QStringLiteral("%1 需要一个文件名。").arg(command));
        return createFile(
            positional.first(), command == QStringLiteral("demo") ? Content::Demo : Content::Empty, 0, admin, password);
    }
    if (command == QStringLiteral("bench-data")) {
        bool ok = false;
        const int rows = positional.size() == 2 ? positional[1].toInt(&ok) : 0;
        if (!ok || rows <= 0)
            return usage(QStringLiteral("bench-data 需要一个文件名和一个正的成绩条数。"));
        return createFile(positional.first(), Content::LargeSchool, rows, admin, password);
    }
    if (command == QStringLiteral("sqlserver-script")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("sqlserver-script 不带文件名。"));
        QTextStream out(stdout);
        out << Schema::sqlServerScript(admin, password);
        return 0;
    }
    if (command == QStringLiteral("postgres-script")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("postgres-script 不带文件名。"));
        QTextStream(stdout) << PostgresSchema::script(admin, password);
        return 0;
    }
    if (command == QStringLiteral("postgres-upgrade")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("postgres-upgrade 不带文件名。"));
        QTextStream(stdout) << PostgresSchema::upgradeScript();
        return 0;
    }
    if (command == QStringLiteral("sqlserver-fullmarks")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("sqlserver-fullmarks 不带文件名。"));
        QTextStream(stdout) << Schema::sqlServerFullMarksStatement() << "\nGO\n";
        return 0;
    }
    if (command == QStringLiteral("sqlserver-upgrade")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("sqlserver-upgrade 不带文件名。"));
        QTextStream(stdout) << Schema::sqlServerFullMarksStatement() << "\nGO\n"
                            << Schema::sqlServerGradeStatement() << "\nGO\n"
                            << Schema::sqlServerSubjectOrderStatement() << "\nGO\n";
        for (const QString& statement : Schema::sqlServerExamStatements() + Schema::sqlServerChangeLogStatements()
                + Schema::sqlServerRoleStatements() + Schema::sqlServerClassHistoryStatements())
            QTextStream(stdout) << statement << "\nGO\n";
        return 0;
    }
    return usage(QStringLiteral("不认识的命令 %1。").arg(command));
}
