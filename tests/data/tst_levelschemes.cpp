#include "data/Database.h"
#include "data/DbError.h"
#include "data/LevelSchemes.h"
#include "data/Schema.h"
#include "data/SchoolSettings.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

// The school's level schemes and the subjects' own schemes as stored, and the setting 作弊计零, on
// the embedded database and through ODBC; read back with queries of the tests' own.
class TestLevelSchemes : public QObject
{
    Q_OBJECT

    struct Backend
    {
        TestEnv env;
        ScriptedGateway gw;
        explicit Backend(const QString& kind)
        {
            if (kind == QLatin1String("odbc")) {
                env.prepareOdbcSqlite();
                env.exec(Schema::builtInLevelSchemes()); // as a new embedded file starts
            } else {
                env.prepare();
            }
        }
    };

    static void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }

    // The schemes by name with their default flag and levels highest first, and the subjects' schemes.
    static QString everything()
    {
        return queryRows(QStringLiteral(
                   "select s.方案名称, s.默认方案, d.等级名称, d.下限 from 等级方案 s join 等级划分 d on "
                   "d.方案编号 = s.ID order by s.方案名称, d.下限 desc"))
            + u'#'
            + queryRows(
                QStringLiteral("select k.科目名称, s.方案名称 from 科目等级方案 k join 等级方案 s on s.ID = k.方案编号 "
                               "order by k.科目名称"));
    }

    static LevelScheme scheme(qint64 id, const char* name, bool isDefault, QList<LevelScheme::Level> levels)
    {
        LevelScheme s;
        s.id = id;
        s.name = QString::fromUtf8(name);
        s.isDefault = isDefault;
        s.levels = std::move(levels);
        return s;
    }

private slots:
    // The built-in five levels renamed and made not default, A—E's bounds changed and given to 数学,
    // a new scheme made the default and given to 语文.
    void storedAndReadBack_data() { addBackends(); }
    void storedAndReadBack()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        const LevelSchemes before = LevelSchemes::read(gCurrentDb.get());
        QCOMPARE(before.schemes().size(), 2);
        const qint64 five = before.schemes()[0].id;
        const qint64 ae = before.schemes()[1].id;
        QList<LevelScheme> schemes = {
            scheme(five, " 五级 ", false, before.schemes()[0].levels),
            scheme(ae, "A—E", false, { { "A", 85 }, { "B", 75 }, { "C", 60 }, { "D", 40.5 }, { "E", 0 } }),
            scheme(0, "两级", true, { { "合格", 60 }, { "不合格", 0 } }),
        };
        LevelSchemes::store(gCurrentDb.get(), schemes, { { "数学", "A—E" }, { "语文", "两级" } });
        QCOMPARE(everything(),
            QStringLiteral("A—E,0,A,85|A—E,0,B,75|A—E,0,C,60|A—E,0,D,40.5|A—E,0,E,0|"
                           "两级,1,合格,60|两级,1,不合格,0|"
                           "五级,0,优秀,90|五级,0,良好,80|五级,0,中等,70|五级,0,及格,60|五级,0,不及格,0"
                           "#数学,A—E|语文,两级"));
        // The renamed scheme kept its row.
        QCOMPARE(queryRows(QStringLiteral("select ID from 等级方案 where 方案名称 = '五级'")), QString::number(five));

        // What the windows read: 87 of 100 is A under A—E's new bounds, 59.5 below 两级's 60; 英语 has
        // no scheme of its own and takes the default.
        const LevelSchemes after = LevelSchemes::read(gCurrentDb.get());
        QCOMPARE(after.forSubject(QStringLiteral("数学")).levelOf(87, 100), QStringLiteral("A"));
        QCOMPARE(after.forSubject(QStringLiteral("语文")).levelOf(59.5, 100), QStringLiteral("不合格"));
        QCOMPARE(after.forSubject(QStringLiteral("英语")).name, QStringLiteral("两级"));

        // Stored again without A—E: its scheme and levels are gone, 数学 falls back to the default;
        // the other two swap their names in the same save.
        schemes = { scheme(five, "两级", false, schemes[0].levels),
            scheme(after.forSubject("语文").id, "五级", true, { { "合格", 60 }, { "不合格", 0 } }) };
        LevelSchemes::store(gCurrentDb.get(), schemes, { { "语文", "两级" } });
        QCOMPARE(everything(),
            QStringLiteral("两级,0,优秀,90|两级,0,良好,80|两级,0,中等,70|两级,0,及格,60|两级,0,不及格,0|"
                           "五级,1,合格,60|五级,1,不合格,0#语文,两级"));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from 等级划分 where 方案编号 = %1").arg(ae)),
            QStringLiteral("0"));
        QVERIFY(db.gw.messages.isEmpty());
    }

    void refused_data()
    {
        using L = QList<LevelScheme::Level>;
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<L>("secondLevels");
        QTest::addColumn<QString>("subjectScheme");
        QTest::addColumn<QString>("message");
        const L good { { "A", 60 }, { "B", 0 } };
        QTest::newRow("overlapping") << "二" << L { { "A", 60 }, { "B", 60 }, { "C", 0 } } << ""
                                     << "等级方案“二”：等级的下限必须从高到低排列且互不重叠：“B”(60%) 不低于“A”(60%)。";
        QTest::newRow("name twice") << " 一" << good << ""
                                    << "等级方案“一”出现了两次。";
        QTest::newRow("no name") << " " << good << ""
                                 << "第 2 个等级方案没有名称。";
        QTest::newRow("unknown scheme for a subject") << "二" << good << "三"
                                                      << "科目“数学”的等级方案“三”不存在。";
    }
    // Refused with the reason, and nothing of it written.
    void refused()
    {
        QFETCH(QString, secondName);
        QFETCH(QList<LevelScheme::Level>, secondLevels);
        QFETCH(QString, subjectScheme);
        QFETCH(QString, message);
        Backend db(QStringLiteral("embedded"));
        const QString before = everything();
        LevelScheme second = scheme(0, "", false, secondLevels);
        second.name = secondName;
        const QList<LevelScheme> schemes = { scheme(0, "一", true, { { "A", 50 }, { "B", 0 } }), second };
        QHash<QString, QString> subjects;
        if (!subjectScheme.isEmpty())
            subjects.insert(QStringLiteral("数学"), subjectScheme);
        QCOMPARE(LevelSchemes::check(schemes, subjects), message);
        try {
            LevelSchemes::store(gCurrentDb.get(), schemes, subjects);
            QFAIL("stored");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), message + QStringLiteral("等级方案没有保存。"));
        }
        QCOMPARE(everything(), before);
        QVERIFY(LevelSchemes::check({}).startsWith(QStringLiteral("至少要有一个等级方案")));
    }

    // A statement that fails late (the subjects' table is missing) leaves the schemes as they were.
    void failedStoreWritesNothing()
    {
        Backend db(QStringLiteral("embedded"));
        const QString before = queryRows(QStringLiteral("select 方案名称, 默认方案 from 等级方案 order by ID"));
        db.env.exec({ QStringLiteral("drop table 科目等级方案") });
        QVERIFY_THROWS_EXCEPTION(
            DbError, LevelSchemes::store(gCurrentDb.get(), { scheme(0, "新", true, { { "A", 0 } }) }, {}));
        QCOMPARE(queryRows(QStringLiteral("select 方案名称, 默认方案 from 等级方案 order by ID")), before);
    }

    void cheatingCountsAsZero_data() { addBackends(); }
    void cheatingCountsAsZero()
    {
        QFETCH(QString, backend);
        Backend db(backend);
        QVERIFY(!SchoolSettings::cheatingCountsAsZero(gCurrentDb.get()));
        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), true);
        QCOMPARE(
            queryRows(QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '作弊计零'")), QStringLiteral("是"));
        QVERIFY(SchoolSettings::cheatingCountsAsZero(gCurrentDb.get()));
        {
            // Written inside a transaction that is rolled back: not kept.
            DbTransaction transaction(gCurrentDb.get());
            SchoolSettings::writeCheatingCountsAsZero(gCurrentDb.get(), false);
        }
        QCOMPARE(
            queryRows(QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '作弊计零'")), QStringLiteral("是"));
        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), false);
        QCOMPARE(
            queryRows(QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '作弊计零'")), QStringLiteral("否"));
    }
};

QTEST_GUILESS_MAIN(TestLevelSchemes)
#include "tst_levelschemes.moc"
