#include "data/Schema.h"

#include "data/ClassGrade.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Schema {

namespace {

struct Table
{
    const char* name;
    QStringList textColumns;
    QStringList laterColumns = {}; // integers added by a later step, last in the table; empty is NULL
};

// Columns in table order after ID; every column but 分数 and the later ones is text.
const QList<Table>& tables()
{
    static const QList<Table> t = {
        { "专业信息", { "专业名称" } },
        { "班级信息", { "班级名称", "所属专业" }, { "年级" } }, // 年级: the students' entry year
        { "学生信息", { "学号", "姓名", "所属班级" } },
        { "科目信息", { "科目名称" } },
        { "学期信息", { "学期名称" } },
        { "成绩信息", { "学号", "科目名称", "学期信息" } }, // 分数 follows
        { "管理员信息", { "管理员名称", "密码" } },
        { "DataString", { "别名" } },
    };
    return t;
}

const char* kScoreView
    = "SELECT c.学号 AS 学号, s.姓名 AS 姓名, s.所属班级 AS 所属班级, c.科目名称 AS 科目名称, "
      "c.学期信息 AS 学期信息, c.分数 AS 分数 FROM 成绩信息 c INNER JOIN 学生信息 s ON s.学号 = c.学号";

// Each subject at most once per class: the subjects the class's students have scores in.
const char* kClassSubjectView = "SELECT DISTINCT s.所属班级 AS 所属班级, c.科目名称 AS 科目名称 FROM 成绩信息 c INNER "
                                "JOIN 学生信息 s ON s.学号 = c.学号";

const QStringList kIndexes = {
    "IX_学生信息_学号 ON 学生信息 (学号)",
    "IX_学生信息_所属班级 ON 学生信息 (所属班级)",
    "IX_班级信息_所属专业 ON 班级信息 (所属专业)",
    "IX_成绩信息_科目学期学号 ON 成绩信息 (科目名称, 学期信息, 学号)",
    "IX_成绩信息_学号学期 ON 成绩信息 (学号, 学期信息)",
    "IX_管理员信息_管理员名称 ON 管理员信息 (管理员名称)",
};

// A table of the school's model beside the described ones, so that those stay as they are: its
// name and columns with "%1" where the ID column goes, the one part that differs between the two
// engines besides the schema.
QString modelTable(SqlDialect dialect, const QString& createTable, const QString& nameAndColumns)
{
    const bool server = dialect == SqlDialect::SqlServer;
    return QStringLiteral("%1 %2").arg(createTable,
        (server ? QStringLiteral("dbo.") : QString())
            + nameAndColumns.arg(server ? QStringLiteral("ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY")
                                        : QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")));
}

// Full marks per subject.
QString fullMarksTable(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    return modelTable(dialect, createTable,
        QStringLiteral("科目满分 (%1, 科目名称 NVARCHAR(255) NOT NULL UNIQUE, 满分 FLOAT NOT NULL DEFAULT 100)"));
}

// The school's order of its subjects (a subject without a row follows those with one, as added).
QString subjectOrderTable(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    return modelTable(dialect, createTable,
        QStringLiteral("科目顺序 (%1, 科目名称 NVARCHAR(255) NOT NULL UNIQUE, 顺序 INT NOT NULL)"));
}

QString insertAdmin(const QString& name, const QString& password, SqlDialect dialect)
{
    return QStringLiteral("INSERT INTO 管理员信息 (管理员名称, 密码) VALUES (%1, %2)")
        .arg(SqlText(name, dialect), SqlText(PasswordHash::hash(password), dialect));
}

[[noreturn]] void stepFailed(QSqlQuery& q, const QString& what)
{
    const QSqlError e = q.lastError();
    q.exec(QStringLiteral("ROLLBACK"));
    throw DbError(e.nativeErrorCode().toInt(), what + e.databaseText());
}

void run(QSqlQuery& q, const QString& statement, const QString& what)
{
    if (!q.exec(statement))
        stepFailed(q, what);
}

int userVersion(QSqlQuery& q)
{
    run(q, QStringLiteral("PRAGMA user_version"), QStringLiteral("无法读取数据库版本："));
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return version;
}

// The steps that bring a database made by an earlier version up to date, in order; step n takes
// version n to n + 1. A step only adds (tables, columns and what they start with).
void addFullMarks(QSqlQuery& q)
{
    // IF NOT EXISTS: files made before the versions were counted may have it.
    run(q, fullMarksTable(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")),
        QStringLiteral("无法添加表 科目满分："));
}

void addClassGrade(QSqlQuery& q)
{
    const QString what = QStringLiteral("无法添加班级的年级：");
    run(q, QStringLiteral("SELECT 1 FROM pragma_table_info('班级信息') WHERE name = '年级'"), what);
    const bool there = q.next(); // tables made from the latest statements without a version number
    q.finish();
    if (!there)
        run(q, QStringLiteral("ALTER TABLE 班级信息 ADD COLUMN 年级 INTEGER"), what);
    // The grade each class's name proposes; the rest stays empty to be entered in the class window.
    run(q, QStringLiteral("SELECT ID, 班级名称 FROM 班级信息 WHERE 年级 IS NULL"), what);
    QList<std::pair<qint64, int>> proposed;
    while (q.next())
        if (const std::optional<int> grade = proposedGrade(q.value(1).toString()))
            proposed << std::pair { q.value(0).toLongLong(), *grade };
    q.finish();
    if (!q.prepare(QStringLiteral("UPDATE 班级信息 SET 年级 = ? WHERE ID = ?")))
        stepFailed(q, what);
    for (const auto& [id, grade] : proposed) {
        q.bindValue(0, grade);
        q.bindValue(1, id);
        if (!q.exec())
            stepFailed(q, what);
    }
}

void addSubjectOrder(QSqlQuery& q)
{
    run(q, subjectOrderTable(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")),
        QStringLiteral("无法添加表 科目顺序："));
}

using Step = void (*)(QSqlQuery&);
const QList<Step>& steps()
{
    static const QList<Step> s = { addFullMarks, addClassGrade, addSubjectOrder };
    return s;
}

} // namespace

int latestVersion() { return int(steps().size()); }

int upgradeSqlite(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Read first: an up-to-date file needs no write, so opening takes no write lock.
    int version = userVersion(q);
    int done = 0;
    while (version < latestVersion()) {
        // Each step in a transaction of its own; a second program opening the same file waits here
        // and then finds the step done.
        run(q, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("无法更新数据库结构："));
        version = userVersion(q);
        if (version < latestVersion()) {
            steps()[version](q);
            run(q, QStringLiteral("PRAGMA user_version = %1").arg(version + 1), QStringLiteral("无法更新数据库结构："));
            ++done;
        }
        run(q, QStringLiteral("COMMIT"), QStringLiteral("无法更新数据库结构："));
        version = userVersion(q);
    }
    return done;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table& t : tables())
        names << QString::fromUtf8(t.name);
    return names;
}

namespace {

QString sqliteCreateTable(const Table& t, bool withLaterColumns)
{
    QStringList cols = { QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT") };
    for (const QString& c : t.textColumns)
        cols << c + QStringLiteral(" TEXT");
    if (QString::fromUtf8(t.name) == QStringLiteral("成绩信息"))
        cols << QStringLiteral(
            "分数 REAL CONSTRAINT 分数必须是数字 CHECK (分数 IS NULL OR typeof(分数) IN ('integer','real'))");
    if (withLaterColumns)
        for (const QString& c : t.laterColumns)
            cols << c + QStringLiteral(" INTEGER"); // as ALTER TABLE … ADD COLUMN leaves it
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromUtf8(t.name), cols.join(QStringLiteral(", ")));
}

} // namespace

QStringList sqliteStatements()
{
    QStringList out;
    for (const Table& t : tables())
        out << sqliteCreateTable(t, true);
    out << fullMarksTable(SqlDialect::Sqlite) << subjectOrderTable(SqlDialect::Sqlite);
    out << QStringLiteral("CREATE VIEW viw成绩 AS ") + QString::fromUtf8(kScoreView);
    out << QStringLiteral("CREATE VIEW V班级对应科目 AS ") + QString::fromUtf8(kClassSubjectView);
    for (const QString& ix : kIndexes)
        out << QStringLiteral("CREATE INDEX ") + ix;
    return out;
}

bool isEarlierTable(const QString& table, const QString& createStatement)
{
    for (const Table& t : tables())
        if (QString::fromUtf8(t.name) == table && !t.laterColumns.isEmpty())
            return createStatement == sqliteCreateTable(t, false);
    return false;
}

bool createSqlite(QSqlDatabase& db, const QString& adminName, const QString& adminPassword)
{
    QSqlQuery q(db);
    const auto fail = [&](const QString& what) {
        const QSqlError e = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        throw DbError(e.nativeErrorCode().toInt(), what + e.databaseText());
    };
    const auto tableNames = [&] {
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'")))
            fail(QStringLiteral("无法读取数据库结构："));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        q.finish(); // the read ends here: no lock stays behind
        return names;
    };
    // An existing database is only read: another program writing it must not stop the start.
    if (tableNames().contains(QStringLiteral("管理员信息")))
        return false;
    // An immediate transaction: a second program starting on the same new file waits here and
    // then finds the schema made, instead of making it twice.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        fail(QStringLiteral("无法建立数据库："));
    const QStringList existing = tableNames();
    if (existing.contains(QStringLiteral("管理员信息"))) {
        q.exec(QStringLiteral("COMMIT"));
        return false;
    }
    if (!existing.isEmpty()) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw DbError(-1,
            QStringLiteral("数据库文件“%1”不是成绩数据库（其中已有别的表：%2）。")
                .arg(db.databaseName(), existing.join(QStringLiteral("、"))));
    }
    QStringList statements = sqliteStatements();
    statements << insertAdmin(adminName, adminPassword, SqlDialect::Sqlite);
    statements << QStringLiteral("PRAGMA user_version = %1").arg(latestVersion()); // made as the latest
    for (const QString& s : statements)
        if (!q.exec(s))
            fail(QStringLiteral("建立数据库失败："));
    if (!q.exec(QStringLiteral("COMMIT")))
        fail(QStringLiteral("建立数据库失败，无法保存："));
    return true;
}

QString sqlServerFullMarksStatement()
{
    return QStringLiteral("IF OBJECT_ID(N'dbo.科目满分', N'U') IS NULL\n    ") + fullMarksTable(SqlDialect::SqlServer);
}

QString sqlServerSubjectOrderStatement()
{
    return QStringLiteral("IF OBJECT_ID(N'dbo.科目顺序', N'U') IS NULL\n    ")
        + subjectOrderTable(SqlDialect::SqlServer);
}

QString sqlServerGradeStatement()
{
    return QStringLiteral(
        "IF COL_LENGTH(N'dbo.班级信息', N'年级') IS NULL\n    ALTER TABLE dbo.班级信息 ADD 年级 INT NULL");
}

QString sqlServerScript(const QString& adminName, const QString& adminPassword)
{
    // Every object in dbo: the texts shared with SQLite name their tables bare after FROM, JOIN, ON and INTO.
    const auto inDbo = [](QString text) {
        static const QRegularExpression bare(QStringLiteral("\\b(FROM|JOIN|ON|INTO) (?!dbo\\.)(\\w+)(?= )"),
            QRegularExpression::UseUnicodePropertiesOption);
        return text.replace(bare, QStringLiteral("\\1 dbo.\\2"));
    };
    const QString go = QStringLiteral(";\nGO\n");
    QString s
        = QStringLiteral(
              "-- Scorebook: the score database for Microsoft SQL Server:\n"
              "-- tables, views, indexes and the first administrator.\n"
              "-- Run it once in the database that SqlDataBase names, as a UTF-8 file, stopping at the first error:\n"
              "--   sqlcmd -S server -d DataResult -U sa -P password -b -f 65001 -i scorebook.sql\n"
              "SET NOCOUNT ON")
        + go + u'\n';
    for (const Table& t : tables()) {
        QStringList cols = { QStringLiteral("    ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY") };
        for (const QString& c : t.textColumns)
            cols << QStringLiteral("    ") + c + QStringLiteral(" NVARCHAR(255) NULL");
        for (const QString& c : t.laterColumns)
            cols << QStringLiteral("    ") + c + QStringLiteral(" INT NULL");
        if (QString::fromUtf8(t.name) == QStringLiteral("成绩信息"))
            cols << QStringLiteral("    分数 FLOAT NULL"); // a number, so the list windows filter it with "="
        s += QStringLiteral("CREATE TABLE dbo.%1 (\n%2\n)")
                 .arg(QString::fromUtf8(t.name), cols.join(QStringLiteral(",\n")))
            + go + u'\n';
    }
    s += fullMarksTable(SqlDialect::SqlServer) + go + u'\n';
    s += subjectOrderTable(SqlDialect::SqlServer) + go + u'\n';
    s += QStringLiteral("CREATE VIEW dbo.viw成绩 AS\n") + inDbo(QString::fromUtf8(kScoreView)) + go + u'\n';
    s += QStringLiteral("CREATE VIEW dbo.V班级对应科目 AS\n") + inDbo(QString::fromUtf8(kClassSubjectView)) + go
        + u'\n';
    for (const QString& ix : kIndexes)
        s += QStringLiteral("CREATE INDEX ") + inDbo(ix) + go;
    // Guarded, so that running the script again cannot add a second row for the name (no login would pass).
    s += QStringLiteral("\n-- The first administrator; the password is stored as an argon2id hash.\n"
                        "IF NOT EXISTS (SELECT 1 FROM dbo.管理员信息 WHERE 管理员名称 = %1)\n    ")
             .arg(SqlText(adminName, SqlDialect::SqlServer))
        + inDbo(insertAdmin(adminName, adminPassword, SqlDialect::SqlServer)) + go;
    return s;
}

} // namespace Schema
