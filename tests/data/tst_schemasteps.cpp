#include "data/ClassGrade.h"
#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/DatabaseRestore.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The schema's versioned steps: a database made before a step opens with the step run once, its
// rows kept; the grade a class name proposes.
class TestSchemaSteps : public QObject
{
    Q_OBJECT

    static QString fixture() { return QStringLiteral(SCOREBOOK_FIXTURES "/demo-before-model.db"); }

    static QVariant one(const QString& sql)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
        const QVariant v = rs->Eof() ? QVariant() : rs->value(0);
        rs->Close();
        return v;
    }

    // Statements run on a file with a connection of the test's own, before the program opens it.
    static void prepareFile(const QString& file, const QStringList& statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("steps"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const QString& s : statements)
                QVERIFY2(q.exec(s), qPrintable(s));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("steps"));
    }

    // The tables as the version before the classes' 年级 made them.
    static QStringList versionOneSchema()
    {
        QStringList out;
        for (QString s : Schema::sqliteStatements())
            out << s.replace(QStringLiteral(", 年级 INTEGER)"), QStringLiteral(")"));
        return out << QStringLiteral("PRAGMA user_version = 1");
    }

    // The tables as the version before the class history made them.
    static QStringList versionSixSchema()
    {
        QStringList out;
        for (const QString& s : Schema::sqliteStatements())
            if (!s.contains(QStringLiteral("学生班级记录")) && !s.contains(QStringLiteral("学年结转")))
                out << s;
        return out << QStringLiteral("PRAGMA user_version = 6");
    }

    // Every row of every table of a file but the class history's, "table: row" sorted, read with a
    // connection of the test's own.
    static QStringList rowsOf(const QString& file)
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
            db.setDatabaseName(file);
            if (!db.open())
                return { QStringLiteral("not opened") };
            QSqlQuery tables(db), q(db);
            tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                       "'sqlite_%' AND name NOT IN ('学生班级记录', '学年结转')"));
            while (tables.next()) {
                const QString table = tables.value(0).toString();
                if (!q.exec(QStringLiteral("SELECT * FROM [%1]").arg(table)))
                    return { table };
                while (q.next()) {
                    QStringList cells;
                    for (int i = 0; i < q.record().count(); ++i)
                        cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                    out << table + QStringLiteral(": ") + cells.join(u'|');
                }
            }
            out.sort();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rows"));
        return out;
    }

    // Every object of a file's schema as "type name: sql", sorted, after its version.
    static QStringList schemaOf(const QString& file, const QStringList& before = {})
    {
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
            db.setDatabaseName(file);
            if (!db.open())
                return { QStringLiteral("not opened") };
            QSqlQuery q(db);
            for (const QString& s : before)
                if (!q.exec(s))
                    return { s };
            q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
            while (q.next())
                out << QStringLiteral("%1 %2: %3")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            out.sort();
            q.exec(QStringLiteral("PRAGMA user_version"));
            out.prepend(QStringLiteral("version %1").arg(q.next() ? q.value(0).toInt() : -1));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("schema"));
        return out;
    }

private slots:
    // The fixture of an earlier version ends with exactly the schema a new database has (a backup of
    // it then compares equal with the program's own when it is restored); 科目顺序 starts empty, so
    // the subjects keep the order they were added in.
    void olderFileEndsWithTheNewSchema()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepareFrom(fixture());
        QCOMPARE(one(QStringLiteral("select count(*) from 科目顺序")).toInt(), 0);
        ClearGlobals();
        QTemporaryDir dir;
        QStringList fresh = Schema::sqliteStatements();
        fresh << QStringLiteral("PRAGMA user_version = %1").arg(Schema::latestVersion());
        QCOMPARE(schemaOf(env.databaseFile()), schemaOf(dir.filePath(QStringLiteral("new.db")), fresh));
    }

    // A step that fails writes nothing of its own and leaves the version before it; once the cause is
    // gone the next opening runs it.
    void failedStepLeavesTheVersionBeforeIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("steps.db"));
        QStringList versionTwo;
        for (const QString& s : Schema::sqliteStatements())
            if (!s.contains(QStringLiteral("科目顺序")))
                versionTwo << s;
        // An index takes the name the third step's table needs.
        prepareFile(file,
            versionTwo << QStringLiteral("PRAGMA user_version = 2")
                       << QStringLiteral("CREATE INDEX 科目顺序 ON 学生信息 (姓名)"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("upgrade"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY_THROWS_EXCEPTION(DbError, Schema::upgradeSqlite(db));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            q.finish();
            QVERIFY(q.exec(QStringLiteral("DROP INDEX 科目顺序")));
            QCOMPARE(Schema::upgradeSqlite(db), Schema::latestVersion() - 2); // the third step and those after it
            QCOMPARE(Schema::upgradeSqlite(db), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("upgrade"));
        QTemporaryDir freshDir;
        QStringList fresh = Schema::sqliteStatements();
        fresh << QStringLiteral("PRAGMA user_version = %1").arg(Schema::latestVersion());
        QCOMPARE(schemaOf(file), schemaOf(freshDir.filePath(QStringLiteral("new.db")), fresh));
    }

    void proposedGrade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grade"); // 0: none
        QTest::newRow("yyNN class number") << "计算机2401班" << 2024;
        QTest::newRow("yyNN, year 20") << "2001班" << 2020;
        QTest::newRow("year and 级") << "2023级软件1班" << 2023;
        QTest::newRow("year and 年") << "2022年入学3班" << 2022;
        QTest::newRow("yy and 级") << "24级1班" << 2024;
        QTest::newRow("year and class number") << "软件202403班" << 2024;
        QTest::newRow("written year wins over a number") << "实验2301班(2022级)" << 2022;
        QTest::newRow("no digits") << "实验班" << 0;
        QTest::newRow("one digit") << "高一(3)班" << 0;
        QTest::newRow("five digits") << "计算机12401班" << 0;
        QTest::newRow("year of leaving") << "2027届1班" << 0;
        QTest::newRow("another century") << "1999级1班" << 0;
    }

    void proposedGrade()
    {
        QFETCH(QString, name);
        QFETCH(int, grade);
        QCOMPARE(::proposedGrade(name).value_or(0), grade);
    }

    // The demo school as schools have it: every class named …240N班 gets 2024, the steps run once.
    void fixtureGetsItsGrades()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepareFrom(fixture());
        QCOMPARE(one(QStringLiteral("PRAGMA user_version")).toInt(), Schema::latestVersion());
        const int classes = one(QStringLiteral("select count(*) from 班级信息")).toInt();
        QVERIFY(classes > 0);
        QCOMPARE(one(QStringLiteral("select count(*) from 班级信息 where 年级 = 2024")).toInt(), classes);
        QVERIFY(gw.messages.isEmpty());

        // A grade the school changed stays as it is at the next opening.
        env.exec({ QStringLiteral("update 班级信息 set 年级 = NULL where ID = 1") });
        ClearGlobals();
        QVERIFY(gCurrentDb->isOpen());
        QVERIFY(Value::isNull(one(QStringLiteral("select 年级 from 班级信息 where ID = 1"))));
    }

    // A file of the version before 年级: the column is added and filled from each name; a name that
    // proposes nothing leaves it empty.
    void versionOneGetsTheColumn()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareFile(env.databaseFile(),
            versionOneSchema()
                + QStringList {
                    QStringLiteral("insert into 班级信息 (班级名称, 所属专业) values ('软件2302班', '软件')"),
                    QStringLiteral("insert into 班级信息 (班级名称, 所属专业) values ('实验班', '软件')"),
                    QStringLiteral("insert into 管理员信息 (管理员名称, 密码) values ('admin', 'mosel')") });
        env.prepare();
        QCOMPARE(one(QStringLiteral("select 年级 from 班级信息 where 班级名称 = '软件2302班'")).toInt(), 2023);
        QVERIFY(Value::isNull(one(QStringLiteral("select 年级 from 班级信息 where 班级名称 = '实验班'"))));
        QCOMPARE(one(QStringLiteral("select count(*) from 班级信息")).toInt(), 2);
        QCOMPARE(one(QStringLiteral("PRAGMA user_version")).toInt(), Schema::latestVersion());
    }

    // A file of the version before the class history: every student gets one row, their current class
    // from the first term (in the terms' order, not their names') that has their scores; none where
    // they have none or only in a term the school does not list; a number two classes' students share
    // stays without (one row could not tell them apart). Opening again adds nothing.
    void versionSixGetsOneHistoryRowEach()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareFile(env.databaseFile(),
            versionSixSchema()
                + QStringList { QStringLiteral("insert into 管理员信息 (管理员名称, 密码) values ('admin', 'mosel')"),
                    QStringLiteral("insert into 学期信息 (学期名称) values ('甲'), ('乙'), ('丙')"),
                    QStringLiteral(
                        "insert into 学生信息 (学号, 姓名, 所属班级) values ('1', '张', '一班'), "
                        "('2', '李', '二班'), ('3', '王', '三班'), ('4', '赵', '一班'), ('4', '钱', '二班')"),
                    QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('1', '数学', '丙', "
                                   "80), ('1', '数学', '乙', 70), ('1', '语文', '乙', 75), ('3', '数学', '丁', 60)") });
        env.prepare();
        QCOMPARE(one(QStringLiteral("PRAGMA user_version")).toInt(), Schema::latestVersion());
        const auto rows = [] {
            QStringList out;
            RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
                "select 学号, 班级名称, coalesce(起始学期, '-'), coalesce(起始日期, '-'), 原因, coalesce(结转编号, 0) "
                "from 学生班级记录 order by 学号"));
            for (; !rs->Eof(); rs->MoveNext()) {
                QStringList row;
                for (int i = 0; i < 6; ++i)
                    row << rs->value(i).toString();
                out << row.join(u' ');
            }
            rs->Close();
            return out;
        };
        const QStringList expected = { "1 一班 乙 - 入学 0", "2 二班 - - 入学 0", "3 三班 - - 入学 0" };
        QCOMPARE(rows(), expected);
        ClearGlobals();
        QVERIFY(gCurrentDb->isOpen());
        QCOMPARE(rows(), expected);
        QVERIFY(gw.messages.isEmpty());
    }

    // A school's file of the version before the class history, with scores under exams, accounts and
    // assignments, opens with every row as it was and each student in their class from their first
    // scored term: 102 in 一班 from 第一学期, 101 (scores in 第二学期 only) from 第二学期, 201 without
    // scores in 二班 in every term. The classes of a past term read from those rows.
    void versionSixSchoolKeepsItsRows()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareFile(env.databaseFile(),
            versionSixSchema()
                + QStringList {
                    QStringLiteral("insert into 管理员信息 (管理员名称, 密码, 角色) values ('admin', 'mosel', "
                                   "'管理员'), ('王老师', 'x', '教师')"),
                    QStringLiteral("insert into 班级信息 (班级名称, 年级) values ('一班', 2024), ('二班', 2024)"),
                    QStringLiteral("insert into 学期信息 (学期名称) values ('第一学期'), ('第二学期')"),
                    QStringLiteral("insert into 科目信息 (科目名称) values ('数学'), ('语文')"),
                    QStringLiteral("insert into 考试信息 (考试名称, 学期信息, 考试类别, 主考试) values ('期末', "
                                   "'第一学期', '期末', '是'), ('期末', '第二学期', '期末', '是')"),
                    QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '张', '一班'), "
                                   "('102', '李', '一班'), ('201', '王', '二班')"),
                    QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('102', "
                                   "'数学', '第一学期', 1, 85), ('102', '语文', '第二学期', 2, 70), ('101', '数学', "
                                   "'第二学期', 2, 60.5)"),
                    QStringLiteral(
                        "insert into 任课安排 (教师, 班级名称, 科目名称, 学期信息) values ('王老师', '一班', "
                        "'数学', '第一学期')"),
                    QStringLiteral("insert into 账号范围 (账号, 范围类别, 范围值) values ('王老师', '班级', '一班')"),
                });
        const QStringList before = rowsOf(env.databaseFile());
        QCOMPARE(before.filter(QStringLiteral("成绩信息: ")).size(), 3);
        env.prepare();
        QCOMPARE(one(QStringLiteral("PRAGMA user_version")).toInt(), Schema::latestVersion());
        QCOMPARE(queryRowList(QStringLiteral("select 学号, 班级名称, coalesce(起始学期, '-'), 原因 from 学生班级记录 "
                                             "order by 学号")),
            (QStringList { "101|一班|第二学期|入学", "102|一班|第一学期|入学", "201|二班|-|入学" }));
        const auto inClass = [](const QString& className, const QString& term) {
            return queryRows(QStringLiteral("select k.学号 from (%1) k order by k.学号")
                                 .arg(ClassHistory::studentsInTerm(term, ClassHistory::Classes::one(className))));
        };
        QCOMPARE(inClass(QStringLiteral("一班"), QStringLiteral("第一学期")), QStringLiteral("102"));
        QCOMPARE(inClass(QStringLiteral("一班"), QStringLiteral("第二学期")), QStringLiteral("101|102"));
        QCOMPARE(inClass(QStringLiteral("二班"), QStringLiteral("第一学期")), QStringLiteral("201"));
        ClearGlobals(); // the program's connection off the file before it is read again
        QCOMPARE(rowsOf(env.databaseFile()), before);
        QVERIFY(gw.messages.isEmpty());
    }

    // A backup made before 年级 restores: its rows come over and the grades are proposed at the
    // next opening.
    void earlierBackupRestores()
    {
        TestEnv env;
        ScriptedGateway gw;
        env.prepare();
        const QString current = env.databaseFile();
        ClearGlobals(); // no connection of the program on the file that is replaced
        QTemporaryDir dir;
        const QString older = TestEnv::ownedCopy(fixture(), dir.path());
        DatabaseBackup::restore(older, current);
        QVERIFY(gCurrentDb->isOpen());
        const int classes = one(QStringLiteral("select count(*) from 班级信息")).toInt();
        QVERIFY(classes > 0);
        QCOMPARE(one(QStringLiteral("select count(*) from 班级信息 where 年级 = 2024")).toInt(), classes);
    }
};

QTEST_MAIN(TestSchemaSteps)
#include "tst_schemasteps.moc"
