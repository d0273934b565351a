#include "data/Schema.h"

#include "data/ClassGrade.h"
#include "data/ClassHistory.h"
#include "data/DbError.h"
#include "data/LevelSchemes.h"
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
    QStringList laterColumns = {}; // "name TYPE" added by a later step, last in the table; empty is NULL
};

// Columns in table order after ID; every column but 分数 and the later ones is text.
const QList<Table>& tables()
{
    static const QList<Table> t = {
        { "专业信息", { "专业名称" } },
        { "班级信息", { "班级名称", "所属专业" }, { "年级 INTEGER" } }, // 年级: the students' entry year
        { "学生信息", { "学号", "姓名", "所属班级" } },
        { "科目信息", { "科目名称" } },
        { "学期信息", { "学期名称" } },
        // 分数 follows; a score's exam (考试信息.ID; none: its term's main exam) and its mark (缺考 …,
        // 分数 then empty) came later.
        { "成绩信息", { "学号", "科目名称", "学期信息" }, { "考试编号 INTEGER", "成绩标记 TEXT" } },
        // An account's role (NULL: 管理员, as every account was before roles) and whether it must
        // choose a new password at its next login (1: an administrator has reset it).
        { "管理员信息", { "管理员名称", "密码" }, { "角色 TEXT", "须改密码 INTEGER" } },
        { "DataString", { "别名" } },
    };
    return t;
}

const char* kScoreView
    = "SELECT c.学号 AS 学号, s.姓名 AS 姓名, s.所属班级 AS 所属班级, c.科目名称 AS 科目名称, "
      "c.学期信息 AS 学期信息, c.分数 AS 分数, c.考试编号 AS 考试编号, c.成绩标记 AS 成绩标记 FROM 成绩信息 c "
      "INNER JOIN 学生信息 s ON s.学号 = c.学号";

// The view before the scores had an exam and a mark.
const char* kEarlierScoreView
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
    "IX_成绩信息_考试科目 ON 成绩信息 (考试编号, 科目名称, 学号)",
    "IX_考试信息_学期 ON 考试信息 (学期信息)",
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

// Several such tables, in order.
template <std::size_t N>
QStringList modelTables(SqlDialect dialect, const QString& createTable, const char* const (&nameAndColumns)[N])
{
    QStringList out;
    for (const char* table : nameAndColumns)
        out << modelTable(dialect, createTable, QString::fromUtf8(table));
    return out;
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

// The tables of a term's exams, their weights, the level schemes and the school's settings.
QStringList examModelTables(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    static const char* const tables[] = {
        // The exams of the terms; 主考试 "是" marks the term's main exam (the described windows' exam).
        "考试信息 (%1, 考试名称 NVARCHAR(255) NOT NULL, 学期信息 NVARCHAR(255) NOT NULL, 考试类别 NVARCHAR(255) NOT "
        "NULL, 考试日期 NVARCHAR(255) NULL, 考试顺序 INT NOT NULL DEFAULT 1, 主考试 NVARCHAR(255) NULL)",
        // An exam's weight in its term's 总评, in percent; 科目名称 '' for every subject without rows of its own.
        "考试权重 (%1, 考试编号 INT NOT NULL, 科目名称 NVARCHAR(255) NOT NULL DEFAULT '', 权重 FLOAT NOT NULL, "
        "UNIQUE (考试编号, 科目名称))",
        // Level schemes: named levels, each from a lower bound in percent of the subject's full mark.
        "等级方案 (%1, 方案名称 NVARCHAR(255) NOT NULL UNIQUE, 默认方案 INT NOT NULL DEFAULT 0)",
        "等级划分 (%1, 方案编号 INT NOT NULL, 等级名称 NVARCHAR(255) NOT NULL, 下限 FLOAT NOT NULL)",
        // A subject with a scheme of its own.
        "科目等级方案 (%1, 科目名称 NVARCHAR(255) NOT NULL UNIQUE, 方案编号 INT NOT NULL)",
        // The school's settings every computer of the school shares (作弊计零 …).
        "学校设置 (%1, 设置名称 NVARCHAR(255) NOT NULL UNIQUE, 设置值 NVARCHAR(255) NULL)",
    };
    return modelTables(dialect, createTable, tables);
}

// The record of every change of a score and the states of entry (submitted, locked) per exam, class
// and subject. Records are only ever added.
QStringList changeLogTables(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    static const char* const tables[] = {
        // One save of the grid, one import, one score window's save, one undo: when (UTC,
        // yyyy-MM-ddTHH:mm:ssZ), by which account, from where (录入, 批量录入, 导入, 撤销, 更正), why;
        // 撤销批次 the batch an undo put back; 标识 the writer's own key for finding its row again.
        "成绩修改批次 (%1, 标识 NVARCHAR(64) NOT NULL UNIQUE, 修改时间 NVARCHAR(32) NOT NULL, 账号 NVARCHAR(255) NOT "
        "NULL, 来源 NVARCHAR(32) NOT NULL, 原因 NVARCHAR(255) NULL, 撤销批次 INT NULL, 记录数 INT NOT NULL DEFAULT 0)",
        // One score's change in a batch: its key then (the exam's ID), the value before and after as
        // shown (a number as stored, a mark's word; NULL where there was or is no score).
        "成绩修改记录 (%1, 批次编号 INT NOT NULL, 学号 NVARCHAR(255) NOT NULL, 科目名称 NVARCHAR(255) NOT NULL, "
        "学期信息 NVARCHAR(255) NOT NULL, 考试编号 INT NULL, 原值 NVARCHAR(255) NULL, 新值 NVARCHAR(255) NULL)",
        // The state of entry of an exam's class and subject where it is not 录入中: 已提交 or 已锁定.
        "成绩状态 (%1, 考试编号 INT NOT NULL, 班级名称 NVARCHAR(255) NOT NULL, 科目名称 NVARCHAR(255) NOT NULL, 状态 "
        "NVARCHAR(32) NOT NULL, 设置人 NVARCHAR(255) NOT NULL, 设置时间 NVARCHAR(32) NOT NULL, UNIQUE (考试编号, "
        "班级名称, 科目名称))",
        // Every change of a state, with the reason a reopening needs.
        "成绩状态记录 (%1, 考试编号 INT NOT NULL, 班级名称 NVARCHAR(255) NOT NULL, 科目名称 NVARCHAR(255) NOT NULL, "
        "原状态 NVARCHAR(32) NOT NULL, 新状态 NVARCHAR(32) NOT NULL, 账号 NVARCHAR(255) NOT NULL, 修改时间 "
        "NVARCHAR(32) "
        "NOT NULL, 原因 NVARCHAR(255) NULL)",
    };
    return modelTables(dialect, createTable, tables);
}

// Who may see and change which scores: the majors, grades or classes of an account's role, and the
// teaching assignments (a teacher, a class, a subject, a term).
QStringList accountTables(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    static const char* const tables[] = {
        // 范围类别 专业, 年级 (a class's 年级, the entry year) or 班级; 范围值 the major's, grade's or class's name.
        "账号范围 (%1, 账号 NVARCHAR(255) NOT NULL, 范围类别 NVARCHAR(32) NOT NULL, 范围值 NVARCHAR(255) NOT NULL, "
        "UNIQUE (账号, 范围类别, 范围值))",
        "任课安排 (%1, 教师 NVARCHAR(255) NOT NULL, 班级名称 NVARCHAR(255) NOT NULL, 科目名称 NVARCHAR(255) NOT NULL, "
        "学期信息 NVARCHAR(255) NOT NULL, UNIQUE (教师, 班级名称, 科目名称, 学期信息))",
        // A batch an administrator entered on teachers' behalf: the teachers of its classes and subjects.
        "成绩修改代录 (%1, 批次编号 INT NOT NULL, 任课教师 NVARCHAR(255) NOT NULL, UNIQUE (批次编号, 任课教师))",
    };
    return modelTables(dialect, createTable, tables);
}

// Each student's classes over time and the year-ends that moved them.
QStringList classHistoryTables(SqlDialect dialect, const QString& createTable = QStringLiteral("CREATE TABLE"))
{
    static const char* const tables[] = {
        // From 起始学期 on (terms in the order of 学期信息.ID; NULL: from the beginning) the student is in
        // 班级名称 until their next row. 原因 入学, 升级, 调班, 留级, 转入, 转出 or 毕业; after 转出 and 毕业
        // the student has left (班级名称 the class they left). 起始日期 yyyy-MM-dd where known;
        // 结转编号 the year-end (学年结转.ID) that wrote the row.
        "学生班级记录 (%1, 学号 NVARCHAR(255) NOT NULL, 班级名称 NVARCHAR(255) NOT NULL, 起始学期 NVARCHAR(255) NULL, "
        "起始日期 NVARCHAR(32) NULL, 原因 NVARCHAR(32) NOT NULL, 结转编号 INT NULL)",
        // One year-end: when (UTC, yyyy-MM-ddTHH:mm:ssZ), by which account, the new year's first term,
        // the backup made before it, 状态 已结转 or 已撤销 and when it was undone.
        "学年结转 (%1, 结转时间 NVARCHAR(32) NOT NULL, 账号 NVARCHAR(255) NOT NULL, 新学期 NVARCHAR(255) NOT NULL, "
        "备份文件 NVARCHAR(1024) NULL, 状态 NVARCHAR(32) NOT NULL, 撤销时间 NVARCHAR(32) NULL)",
    };
    return modelTables(dialect, createTable, tables);
}

const QStringList kChangeLogIndexes = {
    "IX_成绩修改记录_批次 ON 成绩修改记录 (批次编号)",
    "IX_成绩修改记录_成绩 ON 成绩修改记录 (学号, 科目名称, 学期信息)",
};

// By student for the rows of one, by class for the students of a class then.
const QStringList kClassHistoryIndexes
    = { "IX_学生班级记录_学号 ON 学生班级记录 (学号)", "IX_学生班级记录_班级 ON 学生班级记录 (班级名称)" };

} // namespace

// The two level schemes every school starts with; the first is the default.
QStringList builtInLevelSchemes()
{
    QStringList out;
    for (const LevelScheme& scheme : LevelSchemes::builtIn()) {
        const QString name = QStringLiteral("'%1'").arg(scheme.name);
        out << QStringLiteral("INSERT INTO 等级方案 (方案名称, 默认方案) SELECT %1, %2 WHERE NOT EXISTS "
                              "(SELECT 1 FROM 等级方案 WHERE 方案名称 = %1)")
                   .arg(name)
                   .arg(scheme.isDefault ? 1 : 0);
        for (const LevelScheme::Level& level : scheme.levels)
            out << QStringLiteral("INSERT INTO 等级划分 (方案编号, 等级名称, 下限) SELECT ID, '%1', %2 FROM 等级方案 "
                                  "WHERE 方案名称 = %3 AND NOT EXISTS (SELECT 1 FROM 等级划分 d WHERE d.方案编号 = "
                                  "等级方案.ID AND d.等级名称 = '%1')")
                       .arg(level.name)
                       .arg(level.lowerPercent)
                       .arg(name);
    }
    return out;
}

namespace {

// Every term gets its main exam "期末" (kind 期末); scores without an exam go to it.
QStringList termMainExams()
{
    return {
        QStringLiteral(
            "INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) SELECT '期末', t.学期, '期末', 1, "
            "'是' FROM (SELECT 学期名称 AS 学期 FROM 学期信息 WHERE 学期名称 IS NOT NULL UNION SELECT 学期信息 "
            "FROM 成绩信息 WHERE 学期信息 IS NOT NULL) t WHERE NOT EXISTS (SELECT 1 FROM 考试信息 e WHERE "
            "e.学期信息 = t.学期)"),
        QStringLiteral(
            "UPDATE 成绩信息 SET 考试编号 = (SELECT min(e.ID) FROM 考试信息 e WHERE e.学期信息 = 成绩信息.学期信息 "
            "AND e.考试名称 = '期末') WHERE 考试编号 IS NULL AND 学期信息 IS NOT NULL"),
    };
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

bool hasColumn(QSqlQuery& q, const QString& table, const QString& column, const QString& what)
{
    run(q, QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = '%2'").arg(table, column), what);
    const bool there = q.next();
    q.finish();
    return there;
}

// Several exams a term, their weights in the 总评, level schemes and marks such as 缺考.
void addExams(QSqlQuery& q)
{
    const QString what = QStringLiteral("无法添加考试：");
    for (const QString& table : examModelTables(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")))
        run(q, table, what);
    if (!hasColumn(q, QStringLiteral("成绩信息"), QStringLiteral("考试编号"), what))
        run(q, QStringLiteral("ALTER TABLE 成绩信息 ADD COLUMN 考试编号 INTEGER"), what);
    if (!hasColumn(q, QStringLiteral("成绩信息"), QStringLiteral("成绩标记"), what))
        run(q, QStringLiteral("ALTER TABLE 成绩信息 ADD COLUMN 成绩标记 TEXT"), what);
    run(q, QStringLiteral("DROP VIEW IF EXISTS viw成绩"), what);
    run(q, QStringLiteral("CREATE VIEW viw成绩 AS ") + QString::fromUtf8(kScoreView), what);
    for (const char* ix :
        { "IX_成绩信息_考试科目 ON 成绩信息 (考试编号, 科目名称, 学号)", "IX_考试信息_学期 ON 考试信息 (学期信息)" })
        run(q, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QString::fromUtf8(ix), what);
    for (const QString& s : builtInLevelSchemes() + termMainExams())
        run(q, s, what);
}

// The record of every change of a score, and the states of entry; the scores stored until now
// have no history.
void addChangeLog(QSqlQuery& q)
{
    const QString what = QStringLiteral("无法添加成绩修改记录：");
    for (const QString& table : changeLogTables(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")))
        run(q, table, what);
    for (const QString& ix : kChangeLogIndexes)
        run(q, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + ix, what);
}

// Roles and their scopes, and the teaching assignments; every account until now is an administrator.
void addRoles(QSqlQuery& q)
{
    const QString what = QStringLiteral("无法添加角色与任课安排：");
    for (const QString& table : accountTables(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")))
        run(q, table, what);
    for (const auto& [column, type] : { std::pair { "角色", "TEXT" }, std::pair { "须改密码", "INTEGER" } })
        if (!hasColumn(q, QStringLiteral("管理员信息"), QString::fromUtf8(column), what))
            run(q, QStringLiteral("ALTER TABLE 管理员信息 ADD COLUMN %1 %2").arg(QString::fromUtf8(column), type),
                what);
}

// Each student's classes over time; every student so far has been in their one class all along.
void addClassHistory(QSqlQuery& q)
{
    const QString what = QStringLiteral("无法添加学生的班级记录：");
    for (const QString& table : classHistoryTables(SqlDialect::Sqlite, QStringLiteral("CREATE TABLE IF NOT EXISTS")))
        run(q, table, what);
    for (const QString& ix : kClassHistoryIndexes)
        run(q, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + ix, what);
    run(q, ClassHistory::firstRows(), what);
}

using Step = void (*)(QSqlQuery&);
const QList<Step>& steps()
{
    static const QList<Step> s
        = { addFullMarks, addClassGrade, addSubjectOrder, addExams, addChangeLog, addRoles, addClassHistory };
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
        cols << t.laterColumns; // as ALTER TABLE … ADD COLUMN leaves them
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromUtf8(t.name), cols.join(QStringLiteral(", ")));
}

} // namespace

QStringList sqliteStatements()
{
    QStringList out;
    for (const Table& t : tables())
        out << sqliteCreateTable(t, true);
    out << fullMarksTable(SqlDialect::Sqlite) << subjectOrderTable(SqlDialect::Sqlite);
    out << examModelTables(SqlDialect::Sqlite) << changeLogTables(SqlDialect::Sqlite)
        << accountTables(SqlDialect::Sqlite) << classHistoryTables(SqlDialect::Sqlite);
    out << QStringLiteral("CREATE VIEW viw成绩 AS ") + QString::fromUtf8(kScoreView);
    out << QStringLiteral("CREATE VIEW V班级对应科目 AS ") + QString::fromUtf8(kClassSubjectView);
    for (const QString& ix : kIndexes + kChangeLogIndexes + kClassHistoryIndexes)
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

QStringList laterObjectsIfMissing()
{
    const QString ifMissing = QStringLiteral("CREATE TABLE IF NOT EXISTS");
    QStringList out
        = { fullMarksTable(SqlDialect::Sqlite, ifMissing), subjectOrderTable(SqlDialect::Sqlite, ifMissing) };
    out << examModelTables(SqlDialect::Sqlite, ifMissing) << changeLogTables(SqlDialect::Sqlite, ifMissing)
        << accountTables(SqlDialect::Sqlite, ifMissing) << classHistoryTables(SqlDialect::Sqlite, ifMissing);
    for (const Table& t : tables())
        for (const QString& c : t.laterColumns)
            out << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2").arg(QString::fromUtf8(t.name), c);
    // The view gains its columns at the end, which CREATE OR REPLACE allows.
    out << QStringLiteral("CREATE OR REPLACE VIEW viw成绩 AS ") + QString::fromUtf8(kScoreView);
    for (const QString& ix : kIndexes + kChangeLogIndexes + kClassHistoryIndexes)
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + ix;
    return out;
}

QStringList laterRowsIfMissing()
{
    return builtInLevelSchemes() + termMainExams() + QStringList { ClassHistory::firstRows() };
}

bool isEarlierView(const QString& view, const QString& createStatement)
{
    return view == QStringLiteral("viw成绩")
        && createStatement == QStringLiteral("CREATE VIEW viw成绩 AS ") + QString::fromUtf8(kEarlierScoreView);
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
    statements << builtInLevelSchemes();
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

namespace {
// An embedded statement that adds rows, for SQL Server: its tables in dbo, its literals Unicode.
QString rowsOnSqlServer(QString s)
{
    static const QRegularExpression bare(QStringLiteral("\\b(FROM|JOIN|INTO|UPDATE) (?!dbo\\.)(?=\\p{Han})"),
        QRegularExpression::UseUnicodePropertiesOption);
    return s.replace(bare, QStringLiteral("\\1 dbo.")).replace(QStringLiteral(" '"), QStringLiteral(" N'"));
}

// Each index "名称 ON 表 (列)" guarded, so that it does nothing where the index is there.
QStringList sqlServerIndexesIfMissing(const QStringList& indexes)
{
    QStringList out;
    for (const QString& ix : indexes) {
        const QString name = ix.section(u' ', 0, 0), table = ix.section(u' ', 2, 2);
        out << QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'%1')\n    CREATE INDEX %2")
                   .arg(name, QString(ix).replace(QStringLiteral(" ON ") + table, QStringLiteral(" ON dbo.") + table));
    }
    return out;
}

// Each CREATE TABLE statement of SQL Server guarded, so that it does nothing where the table is there.
QStringList sqlServerTablesIfMissing(const QStringList& createTables)
{
    QStringList out;
    for (const QString& table : createTables) {
        const QString name = table.section(u' ', 2, 2); // "CREATE TABLE dbo.考试信息 (…"
        out << QStringLiteral("IF OBJECT_ID(N'%1', N'U') IS NULL\n    ").arg(name) + table;
    }
    return out;
}
} // namespace

QStringList sqlServerExamStatements()
{
    QStringList out;
    out << sqlServerTablesIfMissing(examModelTables(SqlDialect::SqlServer));
    out << QStringLiteral(
        "IF COL_LENGTH(N'dbo.成绩信息', N'考试编号') IS NULL\n    ALTER TABLE dbo.成绩信息 ADD 考试编号 INT NULL");
    out << QStringLiteral("IF COL_LENGTH(N'dbo.成绩信息', N'成绩标记') IS NULL\n    ALTER TABLE dbo.成绩信息 ADD "
                          "成绩标记 NVARCHAR(255) NULL");
    out << QStringLiteral("IF OBJECT_ID(N'dbo.viw成绩', N'V') IS NOT NULL\n    DROP VIEW dbo.viw成绩");
    out << QStringLiteral("CREATE VIEW dbo.viw成绩 AS\n")
            + QString::fromUtf8(kScoreView)
                  .replace(QStringLiteral("FROM 成绩信息"), QStringLiteral("FROM dbo.成绩信息"))
                  .replace(QStringLiteral("JOIN 学生信息"), QStringLiteral("JOIN dbo.学生信息"));
    for (const QString& s : builtInLevelSchemes() + termMainExams())
        out << rowsOnSqlServer(s);
    return out;
}

QStringList sqlServerChangeLogStatements()
{
    return sqlServerTablesIfMissing(changeLogTables(SqlDialect::SqlServer))
        + sqlServerIndexesIfMissing(kChangeLogIndexes);
}

QStringList sqlServerRoleStatements()
{
    QStringList out = sqlServerTablesIfMissing(accountTables(SqlDialect::SqlServer));
    for (const auto& [column, type] : { std::pair { "角色", "NVARCHAR(255)" }, std::pair { "须改密码", "INT" } })
        out << QStringLiteral(
            "IF COL_LENGTH(N'dbo.管理员信息', N'%1') IS NULL\n    ALTER TABLE dbo.管理员信息 ADD %1 %2 NULL")
                   .arg(QString::fromUtf8(column), type);
    return out;
}

QStringList sqlServerClassHistoryStatements()
{
    return sqlServerTablesIfMissing(classHistoryTables(SqlDialect::SqlServer))
        + sqlServerIndexesIfMissing(kClassHistoryIndexes) + QStringList { rowsOnSqlServer(ClassHistory::firstRows()) };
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
        for (QString c : t.laterColumns)
            cols << QStringLiteral("    ")
                    + c.replace(QStringLiteral(" INTEGER"), QStringLiteral(" INT"))
                          .replace(QStringLiteral(" TEXT"), QStringLiteral(" NVARCHAR(255)"))
                    + QStringLiteral(" NULL");
        if (QString::fromUtf8(t.name) == QStringLiteral("成绩信息"))
            cols << QStringLiteral("    分数 FLOAT NULL"); // a number, so the list windows filter it with "="
        s += QStringLiteral("CREATE TABLE dbo.%1 (\n%2\n)")
                 .arg(QString::fromUtf8(t.name), cols.join(QStringLiteral(",\n")))
            + go + u'\n';
    }
    s += fullMarksTable(SqlDialect::SqlServer) + go + u'\n';
    s += subjectOrderTable(SqlDialect::SqlServer) + go + u'\n';
    for (const QString& table : examModelTables(SqlDialect::SqlServer) + changeLogTables(SqlDialect::SqlServer)
            + accountTables(SqlDialect::SqlServer) + classHistoryTables(SqlDialect::SqlServer))
        s += table + go + u'\n';
    s += QStringLiteral("CREATE VIEW dbo.viw成绩 AS\n") + inDbo(QString::fromUtf8(kScoreView)) + go + u'\n';
    s += QStringLiteral("CREATE VIEW dbo.V班级对应科目 AS\n") + inDbo(QString::fromUtf8(kClassSubjectView)) + go
        + u'\n';
    for (const QString& ix : kIndexes + kChangeLogIndexes + kClassHistoryIndexes)
        s += QStringLiteral("CREATE INDEX ") + inDbo(ix) + go;
    s += u'\n';
    for (const QString& row : builtInLevelSchemes())
        s += inDbo(QString(row).replace(QStringLiteral(" '"), QStringLiteral(" N'"))) + go;
    // Guarded, so that running the script again cannot add a second row for the name (no login would pass).
    s += QStringLiteral("\n-- The first administrator; the password is stored as an argon2id hash.\n"
                        "IF NOT EXISTS (SELECT 1 FROM dbo.管理员信息 WHERE 管理员名称 = %1)\n    ")
             .arg(SqlText(adminName, SqlDialect::SqlServer))
        + inDbo(insertAdmin(adminName, adminPassword, SqlDialect::SqlServer)) + go;
    return s;
}

} // namespace Schema
