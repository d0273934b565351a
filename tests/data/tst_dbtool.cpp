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
            = QStringLiteral("select group_concat(学号||姓名||科目名称||学期信息||分数, ',') from viw成绩");
        QCOMPARE(scalar(again, digest), scalar(file, digest));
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

        const QString again = dir.filePath(QStringLiteral("again.db"));
        QCOMPARE(tool({ QStringLiteral("bench-data"), again, QStringLiteral("5000") }).code, 0);
        const QString digest = QStringLiteral(
            "select group_concat(学号||姓名||所属班级||科目名称||学期信息||ifnull(分数,'-'), ',') from viw成绩");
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
            return b.startsWith(QStringLiteral("IF OBJECT_ID(N'dbo.考试信息', N'U') IS NULL\n    CREATE TABLE dbo.考试信息 ("));
        }));
        QVERIFY(std::any_of(batches.begin(), batches.end(), [](const QString& b) {
            return b.startsWith(QStringLiteral("UPDATE dbo.成绩信息 SET 考试编号 = (SELECT min(e.ID) FROM dbo.考试信息 e"))
                && b.contains(QStringLiteral("e.考试名称 = N'期末'"));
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
