#include "data/ClassTransfer.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

// 调班: the history row and 所属班级 written together, or a refusal with its reason and nothing.
class TestClassTransfer : public QObject
{
    Q_OBJECT

    // Terms T1 < T2 < T3 by ID. 101 in 一班 from T1 without a date; 102 moved to 二班 in T2 on
    // 2025-03-10; 103 graduated from 三班 in T3 (三班 has no one left); 104 left; 105 has no rows;
    // 106 is a number two students share.
    static void prepareSchool(TestEnv& env)
    {
        env.prepare();
        env.exec({ "insert into 班级信息 (班级名称) values ('一班'), ('二班'), ('三班'), ('四班')",
            "insert into 学期信息 (学期名称) values ('T1'), ('T2'), ('T3')",
            "insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '甲', '一班'), ('102', '乙', '二班'), "
            "('103', '丙', '三班'), ('104', '丁', '一班'), ('105', '戊', '一班'), ('106', '己', '一班'), ('106', "
            "'庚', '二班')",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因) values ('101', '一班', 'T1', NULL, "
            "'入学'), ('102', '一班', 'T1', NULL, '入学'), ('102', '二班', 'T2', '2025-03-10', '调班'), ('103', "
            "'三班', NULL, NULL, '入学'), ('103', '三班', 'T3', NULL, '毕业'), ('104', '一班', NULL, NULL, '入学'), "
            "('104', '一班', 'T2', '2025-04-01', '转出')" });
    }

    static QString historyOf(const QString& number)
    {
        return queryRows(QStringLiteral("select 班级名称, coalesce(起始学期, '-'), coalesce(起始日期, '-'), 原因 from "
                                        "学生班级记录 where 学号 = '%1' order by ID")
                             .arg(number));
    }

private slots:
    void refused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("toClass");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("reason");
        const QDate day(2025, 5, 1);
        QTest::newRow("no such student") << "999"
                                         << "二班"
                                         << "T2" << day << "学号为“999”的学生不存在。";
        QTest::newRow("a shared number") << "106"
                                         << "三班"
                                         << "T2" << day
                                         << "学号“106”有 2 名学生，班级记录无法区分他们，不能调班。请先更正学号。";
        QTest::newRow("graduated") << "103"
                                   << "一班"
                                   << "T3" << day << "该生已于 T3 从 三班 毕业，不能调班。";
        QTest::newRow("left") << "104"
                              << "二班"
                              << "T3" << day << "该生已于 T2 从 一班 转出，不能调班。";
        QTest::newRow("no such class") << "101"
                                       << "五班"
                                       << "T2" << day << "班级“五班”不存在。";
        QTest::newRow("the own class") << "102"
                                       << "二班"
                                       << "T3" << day << "该生已在 二班，无需调班。";
        QTest::newRow("a graduated cohort's class") << "101"
                                                    << "三班"
                                                    << "T2" << day << "班级“三班”的学生已全部毕业，不能调入。";
        QTest::newRow("no such term") << "101"
                                      << "二班"
                                      << "T9" << day << "学期“T9”不存在。";
        QTest::newRow("a term before the last change")
            << "102"
            << "四班"
            << "T1" << day << "起始学期“T1”早于该生上次变动的学期“T2”，不能调班。";
        QTest::newRow("a date before the last change")
            << "102"
            << "四班"
            << "T2" << QDate(2025, 3, 9) << "调班日期 2025-03-09 早于该生上次变动的日期 2025-03-10，不能调班。";
        QTest::newRow("no date") << "101"
                                 << "二班"
                                 << "T2" << QDate() << "请填写调班日期。";
    }

    void refused()
    {
        QFETCH(QString, number);
        QFETCH(QString, toClass);
        QFETCH(QString, term);
        QFETCH(QDate, date);
        QFETCH(QString, reason);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        const QString before = queryRows(QStringLiteral("select * from 学生班级记录 order by ID"))
            + queryRows(QStringLiteral("select * from 学生信息 order by ID"));
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { number, toClass, term, date }), reason);
        QCOMPARE(queryRows(QStringLiteral("select * from 学生班级记录 order by ID"))
                + queryRows(QStringLiteral("select * from 学生信息 order by ID")),
            before);
    }

    // The row is added and 所属班级 follows; a student without rows first gets the class they were in
    // all along; a later date in the same term as the last change is taken.
    void written()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { "105", "二班", "T2", QDate(2025, 3, 1) }), QString());
        QCOMPARE(historyOf("105"), QStringLiteral("一班,-,-,入学|二班,T2,2025-03-01,调班"));
        QCOMPARE(ClassTransfers::write(gCurrentDb.get(), { "102", "四班", "T2", QDate(2025, 3, 10) }), QString());
        QCOMPARE(historyOf("102"), QStringLiteral("一班,T1,-,入学|二班,T2,2025-03-10,调班|四班,T2,2025-03-10,调班"));
        QCOMPARE(
            queryRows(QStringLiteral("select 学号, 所属班级 from 学生信息 where 学号 in ('102', '105') order by 学号")),
            QStringLiteral("102,四班|105,二班"));
    }
};

QTEST_MAIN(TestClassTransfer)
#include "tst_classtransfer.moc"
