#include "data/PasswordHash.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The command-line tool: creating files, the demo school, the script, and its refusals.
class TestDbTool : public QObject
{
    Q_OBJECT

    struct Run
    {
        int code;
        QString out, err;
    };

    static Run tool(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(SCOREBOOK_DB_TOOL), args);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return { -1, {}, {} };
        return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()) };
    }

    static QVariant scalar(const QString& file, const QString& sql)
    {
        QVariant v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return v;
    }

private slots:
    void demoSchool()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("demo.db"));
        const Run r = tool({ QStringLiteral("demo"), file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("210 名学生")));
        QVERIFY(scalar(file, QStringLiteral("select count(*) from 专业信息")).toInt() >= 3);
        QVERIFY(scalar(file, QStringLiteral("select count(*) from 班级信息")).toInt() >= 6);
        QVERIFY(scalar(file, QStringLiteral("select count(*) from 学生信息")).toInt() >= 200);
        QVERIFY(scalar(file, QStringLiteral("select count(*) from 科目信息")).toInt() >= 8);
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from 学期信息")).toInt(), 2);
        // Every band holds a believable share of the scores.
        const int total = scalar(file, QStringLiteral("select count(*) from 成绩信息")).toInt();
        QVERIFY(total > 2000);
        for (const char* band :
            { "分数<60", "分数>=60 and 分数<70", "分数>=70 and 分数<80", "分数>=80 and 分数<90", "分数>=90" }) {
            const int n
                = scalar(file, QStringLiteral("select count(*) from viw成绩 where ") + QString::fromUtf8(band)).toInt();
            QVERIFY2(n > total / 20 && n < total / 2, band);
        }
        const QString hash
            = scalar(file, QStringLiteral("select 密码 from 管理员信息 where 管理员名称='admin'")).toString();
        QVERIFY(PasswordHash::matches(hash, QStringLiteral("mosel")));
#ifdef Q_OS_UNIX
        // The file holds that hash: only its owner may read it.
        const QFileDevice::Permissions others
            = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions {});
#endif

        // The same data every time.
        const QString again = dir.filePath(QStringLiteral("again.db"));
        QCOMPARE(tool({ QStringLiteral("demo"), again }).code, 0);
        const QString digest
            = QStringLiteral("select group_concat(学号||姓名||科目名称||学期信息||考试编号||ifnull(分数,'-')"
                             "||ifnull(成绩标记,'-'), ',') from viw成绩");
        QCOMPARE(scalar(again, digest), scalar(file, digest));
    }

    // Each term holds a 期中 and its main 期末 weighted 40 / 60; the 期末 rows are, ID for ID, the
    // scores the demo school had with one score per subject and term (the version-3 fixture was
    // written by that program), and the 期中 rows come beside them with a few marks.
    void demoSchoolExams()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("demo.db"));
        const Run r = tool({ QStringLiteral("demo"), file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("4 场考试")), qPrintable(r.out));
        QCOMPARE(scalar(file,
                     QStringLiteral("select group_concat(学期信息||考试名称||考试类别||考试顺序||主考试, ',') from "
                                    "(select * from 考试信息 order by 学期信息, 考试顺序)"))
                     .toString(),
            QStringLiteral("2024-2025学年第一学期期中期中1否,2024-2025学年第一学期期末期末2是,"
                           "2024-2025学年第二学期期中期中1否,2024-2025学年第二学期期末期末2是"));
        QCOMPARE(
            scalar(file,
                QStringLiteral("select group_concat(e.学期信息||e.考试名称||w.科目名称||w.权重, ',') from 考试权重 w "
                               "join 考试信息 e on e.ID = w.考试编号"))
                .toString(),
            QStringLiteral("2024-2025学年第一学期期中40.0,2024-2025学年第一学期期末60.0,"
                           "2024-2025学年第二学期期中40.0,2024-2025学年第二学期期末60.0"));

        // 2410 scores in the fixture, all of them 期末 rows here, unchanged.
        const QString finals = QStringLiteral(
            "from 成绩信息 c join 考试信息 e on e.ID = c.考试编号 and e.学期信息 = c.学期信息 and e.考试名称 = '期末'");
        const QString fixture = QStringLiteral(SCOREBOOK_FIXTURES "/demo-version3.db");
        QCOMPARE(scalar(file, QStringLiteral("select count(*) ") + finals).toInt(), 2410);
        QCOMPARE(scalar(file, QStringLiteral("select count(*) ") + finals + QStringLiteral(" where c.成绩标记 is null"))
                     .toInt(),
            2410);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("attached"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("attach database '%1' as old").arg(fixture)));
            QVERIFY(q.exec(QStringLiteral("select count(*) ") + finals
                + QStringLiteral(" join old.成绩信息 o on o.ID = c.ID and o.学号 = c.学号 and o.科目名称 = c.科目名称 "
                                 "and o.学期信息 = c.学期信息 and o.分数 = c.分数")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2410);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("attached"));

        // The 期中: at most one row per student, subject and term; 210 students × 6 subjects × 2 terms
        // = 2520 cells, about 3 % not sat.
        const int total = scalar(file, QStringLiteral("select count(*) from 成绩信息")).toInt();
        QVERIFY2(r.out.contains(QStringLiteral("%1 条成绩").arg(total)), qPrintable(r.out));
        const int midterm = total - 2410;
        QVERIFY2(midterm > 2520 * 94 / 100 && midterm < 2520, qPrintable(QString::number(midterm)));
        QCOMPARE(scalar(file,
                     QStringLiteral(
                         "select count(*) from (select distinct 学号, 科目名称, 学期信息, 考试编号 from 成绩信息)"))
                     .toInt(),
            total);
        // A few marks, all in the 期中, never with a score; 免考 only in 体育.
        const auto marks = [&](const char* mark) {
            return scalar(file,
                QStringLiteral("select count(*) from 成绩信息 where 成绩标记 = '%1'").arg(QString::fromUtf8(mark)))
                .toInt();
        };
        QVERIFY2(marks("缺考") > 15 && marks("缺考") < 80, qPrintable(QString::number(marks("缺考"))));
        QVERIFY(marks("缓考") > 0);
        QVERIFY(marks("作弊") > 0);
        QVERIFY(marks("免考") > 0);
        QCOMPARE(
            scalar(file, QStringLiteral("select count(*) from 成绩信息 where 成绩标记 = '免考' and 科目名称 <> '体育'"))
                .toInt(),
            0);
        QCOMPARE(scalar(file,
                     QStringLiteral("select count(*) from 成绩信息 where 成绩标记 is not null and (分数 is not null "
                                    "or 考试编号 not in (select ID from 考试信息 where 考试名称 = '期中'))"))
                     .toInt(),
            0);
    }

    void benchSchool()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("large.db"));
        const Run r = tool({ QStringLiteral("bench-data"), file, QStringLiteral("5000") });
        QCOMPARE(r.code, 0);
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from 成绩信息")).toInt(), 5000);
        // Every score row belongs to a student; some hold no score, some a half.
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from viw成绩")).toInt(), 5000);
        const int missing = scalar(file, QStringLiteral("select count(*) from 成绩信息 where 分数 is null")).toInt();
        QVERIFY2(missing > 150 && missing < 350, qPrintable(QString::number(missing)));
        QVERIFY(
            scalar(file, QStringLiteral("select count(*) from 成绩信息 where 分数 - cast(分数 as int) = 0.5")).toInt()
            > 200);
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from 科目信息")).toInt(), 12);
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from 学期信息")).toInt(), 8);
        QCOMPARE(scalar(file,
                     QStringLiteral("select group_concat(学期名称, ',') from (select 学期名称 from 学期信息 "
                                    "order by ID limit 2)"))
                     .toString(),
            QStringLiteral("2021-2022学年第一学期,2021-2022学年第二学期"));
        QVERIFY(scalar(file, QStringLiteral("select count(*) from sqlite_stat1")).toInt() > 0); // planner statistics

        // Four exams a term, 期末 the main one; every row under an exam of its own term, at most one
        // row per student, subject, term and exam.
        QVERIFY2(r.out.contains(QStringLiteral("32 场考试")) && r.out.contains(QStringLiteral("5000 条成绩")),
            qPrintable(r.out));
        QCOMPARE(
            scalar(file,
                QStringLiteral("select group_concat(考试名称||考试类别||考试顺序||主考试, ',') from (select * from "
                               "考试信息 where 学期信息 = '2021-2022学年第一学期' order by 考试顺序)"))
                .toString(),
            QStringLiteral("平时平时1否,期中期中2否,月考月考3否,期末期末4是"));
        QCOMPARE(scalar(file,
                     QStringLiteral(
                         "select group_concat(考试名称, ',') from (select 考试名称 from 考试信息 where 学期信息 = "
                         "'2024-2025学年第二学期' order by 考试顺序)"))
                     .toString(),
            QStringLiteral("平时,期中,模拟,期末"));
        QCOMPARE(scalar(file,
                     QStringLiteral(
                         "select count(*) from (select 学期信息 from 考试信息 group by 学期信息 having "
                         "count(*) = 4 and sum(主考试 = '是') = 1 and sum(主考试 = '是' and 考试名称 = '期末') = 1)"))
                     .toInt(),
            8);
        QCOMPARE(scalar(file,
                     QStringLiteral("select count(*) from 成绩信息 c join 考试信息 e on e.ID = c.考试编号 and "
                                    "e.学期信息 = c.学期信息"))
                     .toInt(),
            5000);
        QCOMPARE(scalar(file,
                     QStringLiteral(
                         "select count(*) from (select distinct 学号, 科目名称, 学期信息, 考试编号 from 成绩信息)"))
                     .toInt(),
            5000);
        // The weights: 20/30/0/50 for every subject and 40/0/0/60 for 体育, each set 100 in every term.
        QCOMPARE(
            scalar(file,
                QStringLiteral("select count(*) from (select e.学期信息, w.科目名称 from 考试权重 w join 考试信息 e on "
                               "e.ID = w.考试编号 group by e.学期信息, w.科目名称 having sum(w.权重) = 100)"))
                .toInt(),
            16);
        QCOMPARE(
            scalar(file,
                QStringLiteral("select group_concat(e.考试名称||':'||w.科目名称||w.权重, ',') from (select * from "
                               "考试权重 order by 科目名称, 考试编号) w join 考试信息 e on e.ID = w.考试编号 where "
                               "e.学期信息 = '2022-2023学年第二学期'"))
                .toString(),
            QStringLiteral(
                "平时:20.0,期中:30.0,月考:0.0,期末:50.0,平时:体育40.0,期中:体育0.0,月考:体育0.0,期末:体育60.0"));
        // Marks: about 1 % 缺考, a few 作弊, 免考 in 体育 alone; a mark never beside a score.
        const auto marked = [&](const QString& condition) {
            return scalar(file, QStringLiteral("select count(*) from 成绩信息 where ") + condition).toInt();
        };
        const int absent = marked(QStringLiteral("成绩标记 = '缺考'"));
        QVERIFY2(absent > 25 && absent < 90, qPrintable(QString::number(absent)));
        QVERIFY(marked(QStringLiteral("成绩标记 = '作弊'")) > 0);
        QVERIFY(marked(QStringLiteral("成绩标记 = '免考'")) > 0);
        QCOMPARE(marked(QStringLiteral("成绩标记 = '免考' and 科目名称 <> '体育'")), 0);
        QCOMPARE(marked(QStringLiteral("成绩标记 is not null and 分数 is not null")), 0);

        const QString again = dir.filePath(QStringLiteral("again.db"));
        QCOMPARE(tool({ QStringLiteral("bench-data"), again, QStringLiteral("5000") }).code, 0);
        const QString digest
            = QStringLiteral("select group_concat(学号||姓名||所属班级||科目名称||学期信息||考试编号||ifnull(分数,'-')"
                             "||ifnull(成绩标记,'-'), ',') from viw成绩");
        QCOMPARE(scalar(again, digest), scalar(file, digest));
    }

    // The first administrator: the options, else LoginUser/LoginPassword from the settings file
    // beside the tool, else admin / mosel.
    void firstAdministrator_data()
    {
        QTest::addColumn<QByteArray>("settings"); // beside the tool; empty: no settings file
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        const QByteArray teacher = "[UserDefault]\r\nLoginUser=王老师\r\nLoginPassword=s3cret\r\n";
        QTest::newRow("defaults") << QByteArray() << QStringList {} << "admin"
                                  << "mosel";
        QTest::newRow("settings") << teacher << QStringList {} << "王老师"
                                  << "s3cret";
        QTest::newRow("options") << QByteArray() << QStringList { "--admin", "李老师", "--password", "pw 2" }
                                 << "李老师"
                                 << "pw 2";
        QTest::newRow("options before settings")
            << teacher << QStringList { "--admin", "李老师", "--password", "pw 2" } << "李老师"
            << "pw 2";
    }

    void firstAdministrator()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, options);
        QFETCH(QString, name);
        QFETCH(QString, password);
        // A copy of the tool in a folder of its own, so that the settings beside it are this test's.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("scorebook-db"));
        QVERIFY(QFile::copy(QStringLiteral(SCOREBOOK_DB_TOOL), copy));
        if (!settings.isEmpty()) {
            QFile ini(dir.filePath(QStringLiteral("UserDefault.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(settings);
        }
        const QString file = dir.filePath(QStringLiteral("new.db"));
        QProcess p;
        p.start(copy, QStringList { QStringLiteral("create"), file } + options);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(scalar(file, QStringLiteral("select count(*) from 管理员信息")).toInt(), 1);
        QCOMPARE(scalar(file, QStringLiteral("select 管理员名称 from 管理员信息")).toString(), name);
        QVERIFY(
            PasswordHash::matches(scalar(file, QStringLiteral("select 密码 from 管理员信息")).toString(), password));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList {} << 2 << "用法";
        QTest::newRow("unknown command") << QStringList { "drop" } << 2 << "drop";
        QTest::newRow("missing file") << QStringList { "create" } << 2 << "文件名";
        QTest::newRow("missing option value") << QStringList { "create", "x.db", "--admin" } << 2 << "--admin";
        QTest::newRow("bench rows missing") << QStringList { "bench-data", "x.db" } << 2 << "成绩条数";
        QTest::newRow("bench rows not a number") << QStringList { "bench-data", "x.db", "many" } << 2 << "成绩条数";
        QTest::newRow("existing file") << QStringList { "create", "EXISTING" } << 1 << "已经存在";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("existing.db"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        args.replaceInStrings(QStringLiteral("EXISTING"), existing);
        const Run r = tool(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }

    void sqlServerScriptOnStdout()
    {
        const Run r = tool({ QStringLiteral("sqlserver-script") });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("CREATE TABLE dbo.管理员信息")));
        QVERIFY(r.out.contains(QStringLiteral("$argon2id$")));
        QVERIFY(r.out.contains(QStringLiteral("CREATE TABLE dbo.科目满分")));
        QVERIFY(r.out.contains(QStringLiteral("CREATE TABLE dbo.科目顺序")));
    }

    // An existing server is brought up to date by guarded statements, each a batch of its own.
    void upgradeStatementsForAnExistingServer()
    {
        const Run r = tool({ QStringLiteral("sqlserver-upgrade") });
        QCOMPARE(r.code, 0);
        const QStringList batches = r.out.split(QStringLiteral("\nGO\n"), Qt::SkipEmptyParts);
        QVERIFY(batches.size() > 3);
        QVERIFY2(batches[2].startsWith(QStringLiteral("IF OBJECT_ID(N'dbo.科目顺序', N'U') IS NULL\n    CREATE TABLE "
                                                      "dbo.科目顺序 (")),
            qPrintable(batches[2]));
        // The exams: each new table guarded, the scores' exam column, every score under its term's 期末.
        QVERIFY(batches.contains(QStringLiteral("IF COL_LENGTH(N'dbo.成绩信息', N'考试编号') IS NULL\n    ALTER TABLE "
                                                "dbo.成绩信息 ADD 考试编号 INT NULL")));
        QVERIFY(std::any_of(batches.begin(), batches.end(), [](const QString& b) {
            return b.startsWith(
                QStringLiteral("IF OBJECT_ID(N'dbo.考试信息', N'U') IS NULL\n    CREATE TABLE dbo.考试信息 ("));
        }));
        QVERIFY(std::any_of(batches.begin(), batches.end(), [](const QString& b) {
            return b.startsWith(
                       QStringLiteral("UPDATE dbo.成绩信息 SET 考试编号 = (SELECT min(e.ID) FROM dbo.考试信息 e"))
                && b.contains(QStringLiteral("e.考试名称 = N'期末'"));
        }));
        // The class history: its table guarded, then one row for each student who has none.
        QVERIFY(std::any_of(batches.begin(), batches.end(), [](const QString& b) {
            return b.startsWith(
                QStringLiteral("IF OBJECT_ID(N'dbo.学生班级记录', N'U') IS NULL\n    CREATE TABLE dbo.学生班级记录 ("));
        }));
        QVERIFY(std::any_of(batches.begin(), batches.end(), [](const QString& b) {
            return b.startsWith(QStringLiteral("INSERT INTO dbo.学生班级记录 (学号, 班级名称, 起始学期, 原因)"))
                && b.contains(QStringLiteral("N'入学' FROM dbo.学生信息 s"))
                && b.contains(QStringLiteral("NOT EXISTS (SELECT 1 FROM dbo.学生班级记录 h WHERE h.学号 = s.学号)"));
        }));
    }

    void fullMarksStatementForAnExistingServer()
    {
        const Run r = tool({ QStringLiteral("sqlserver-fullmarks") });
        QCOMPARE(r.code, 0);
        QVERIFY2(
            r.out.startsWith(QStringLiteral("IF OBJECT_ID(N'dbo.科目满分', N'U') IS NULL\n    CREATE TABLE "
                                            "dbo.科目满分 (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, 科目名称 "
                                            "NVARCHAR(255) NOT NULL UNIQUE, 满分 FLOAT NOT NULL DEFAULT 100)\nGO\n")),
            qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
