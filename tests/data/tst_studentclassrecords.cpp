#include "data/ClassTransferUndo.h"
#include "data/StudentClassRecords.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

// A student's class history as its window shows it, and a mistaken 调班 taken back (or refused with
// nothing written).
class TestStudentClassRecords : public QObject
{
    Q_OBJECT

    // Terms T1 < T2 < T3 < T4 by ID.
    // 101 moved: 一班 from T1, 调班 to 二班 from T3 on 2025-03-10.
    // 102 graduated: 三班 from the beginning, 升级 to 四班 in T2 (year-end 1), 毕业 from 四班 in T4 (year-end 2).
    // 103 has no rows (所属班级 一班).
    // 104's rows were written out of their order: the 调班 to 二班 from T3 first, then 入学 一班 from the beginning.
    // 105 changed class in the term they came: 入学 一班 in T2, 调班 to 二班 in T2.
    // 106 is a number two students share, with a 调班 row; 107 was moved on a day still to come.
    static void prepareSchool(TestEnv& env)
    {
        env.prepare();
        env.exec({ "insert into 班级信息 (班级名称) values ('一班'), ('二班'), ('三班'), ('四班')",
            "insert into 学期信息 (学期名称) values ('T1'), ('T2'), ('T3'), ('T4')",
            "insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '甲', '二班'), ('102', '乙', '四班'), "
            "('103', '丙', '一班'), ('104', '丁', '二班'), ('105', '戊', '二班'), ('106', '己', '二班'), ('106', "
            "'庚', '二班'), ('107', '辛', '二班')",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因, 结转编号) values "
            "('101', '一班', 'T1', NULL, '入学', NULL), ('101', '二班', 'T3', '2025-03-10', '调班', NULL), "
            "('102', '三班', NULL, NULL, '入学', NULL), ('102', '四班', 'T2', NULL, '升级', 1), "
            "('102', '四班', 'T4', NULL, '毕业', 2), "
            "('104', '二班', 'T3', '2025-03-10', '调班', NULL), ('104', '一班', NULL, NULL, '入学', NULL), "
            "('105', '一班', 'T2', NULL, '入学', NULL), ('105', '二班', 'T2', '2025-03-01', '调班', NULL), "
            "('106', '一班', NULL, NULL, '入学', NULL), ('106', '二班', 'T2', '2025-03-01', '调班', NULL), "
            "('107', '一班', NULL, NULL, '入学', NULL), ('107', '二班', 'T3', '2999-01-01', '调班', NULL)" });
    }

    static qint64 studentId(const QString& number)
    {
        return queryRows(QStringLiteral("select min(ID) from 学生信息 where 学号 = '%1'").arg(number)).toLongLong();
    }

    // The ID of the student's row of that class and 原因.
    static qint64 rowId(const QString& number, const QString& className, const QString& reason)
    {
        return queryRows(
            QStringLiteral("select ID from 学生班级记录 where 学号 = '%1' and 班级名称 = '%2' and 原因 = '%3'")
                .arg(number, className, reason))
            .toLongLong();
    }

    // A change of the student's score in the term, logged at the UTC time.
    static void logChange(TestEnv& env, const QString& number, const QString& term, const QString& utc)
    {
        static int batch = 0;
        const QString key = QStringLiteral("b%1").arg(++batch);
        env.exec({ QStringLiteral("insert into 成绩修改批次 (标识, 修改时间, 账号, 来源, 记录数) values ('%1', '%2', "
                                  "'admin', '录入', 1)")
                       .arg(key, utc),
            QStringLiteral(
                "insert into 成绩修改记录 (批次编号, 学号, 科目名称, 学期信息, 新值) select ID, '%1', '数学', "
                "'%2', '80' from 成绩修改批次 where 标识 = '%3'")
                .arg(number, term, key) });
    }

    static QString everything()
    {
        return queryRows(QStringLiteral("select * from 学生班级记录 order by ID")) + u'#'
            + queryRows(QStringLiteral("select * from 学生信息 order by ID"));
    }

private slots:
    // Each line: 班级, 从, 到, 原因, 日期, 来源.
    void lines_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("moved") << "101" << QStringList { "一班,T1,T2,入学,,", "二班,T3,至今,调班,2025-03-10," };
        QTest::newRow("graduated") << "102"
                                   << QStringList { "三班,最初,T1,入学,,", "四班,T2,T3,升级,,学年结转 1",
                                          "四班,T4,—,毕业,,学年结转 2" };
        QTest::newRow("without rows") << "103" << QStringList { "一班,最初,至今,入学,," };
        QTest::newRow("written out of order")
            << "104" << QStringList { "一班,最初,T2,入学,,", "二班,T3,至今,调班,2025-03-10," };
        QTest::newRow("moved in the term they came")
            << "105" << QStringList { "一班,T2,—,入学,,", "二班,T2,至今,调班,2025-03-01," };
    }

    void lines()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, expected);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        QStringList shown;
        for (const ClassHistoryLine& l : StudentClassRecords::lines(gCurrentDb.get(), studentId(number)))
            shown << QStringList { l.record.className, l.from, l.to, l.record.reason, l.record.startDate, l.source }
                         .join(u',');
        QCOMPARE(shown, expected);
    }

    // The row goes and 所属班级 is the class before; a change logged before the day or in a term before the
    // 调班's does not stand in the way.
    void takenBack()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        logChange(env, "101", "T3", "2025-03-01T02:00:00Z");
        logChange(env, "101", "T2", "2025-04-01T02:00:00Z");
        QCOMPARE(ClassTransferUndo::write(gCurrentDb.get(), "101", rowId("101", "二班", "调班"), "admin"), QString());
        QCOMPARE(queryRows(QStringLiteral("select 班级名称, 原因 from 学生班级记录 where 学号 = '101' order by ID")),
            QStringLiteral("一班,入学"));
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 = '101'")), QStringLiteral("一班"));
        // The rule's order, not the rows' IDs, says which row is the last.
        QCOMPARE(ClassTransferUndo::write(gCurrentDb.get(), "104", rowId("104", "二班", "调班"), "admin"), QString());
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 = '104'")), QStringLiteral("一班"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("changedTerm"); // a change logged on 2025-03-11 in this term, "" for none
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not an administrator") << "101"
                                              << "二班"
                                              << "调班"
                                              << "wang"
                                              << ""
                                              << "只有管理员可以撤销调班。";
        QTest::newRow("a score entered since in the new class")
            << "101"
            << "二班"
            << "调班"
            << "admin"
            << "T4"
            << "该生调入 二班 以来（2025-03-10 起）已录入成绩，不能撤销这次调班：\nT4 数学：1 条";
        QTest::newRow("a day still to come: every change counts")
            << "107"
            << "二班"
            << "调班"
            << "admin"
            << "T3"
            << "该生调入 二班 以来（2999-01-01 起）已录入成绩，不能撤销这次调班：\nT3 数学：1 条";
        QTest::newRow("not the last row") << "101"
                                          << "一班"
                                          << "入学"
                                          << "admin"
                                          << ""
                                          << "这条班级记录已不是该生的最近一条，班级记录已有变动，请重新打开班级记录。";
        QTest::newRow("the last row is no 调班") << "102"
                                                 << "四班"
                                                 << "毕业"
                                                 << "admin"
                                                 << ""
                                                 << "该生最近一条班级记录是“毕业”，不是调班，不能撤销。";
        QTest::newRow("a shared number") << "106"
                                         << "二班"
                                         << "调班"
                                         << "admin"
                                         << ""
                                         << "学号“106”有 2 名学生，班级记录无法区分他们，不能撤销调班。";
        QTest::newRow("no such student") << "999"
                                         << "二班"
                                         << "调班"
                                         << "admin"
                                         << ""
                                         << "学号为“999”的学生不存在。";
    }

    void refused()
    {
        QFETCH(QString, number);
        QFETCH(QString, className);
        QFETCH(QString, reason);
        QFETCH(QString, account);
        QFETCH(QString, changedTerm);
        QFETCH(QString, refusal);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("wang"), AccountRole::SubjectTeacher);
        if (!changedTerm.isEmpty())
            logChange(env, number, changedTerm, "2025-03-11T02:00:00Z");
        const qint64 row = number == "999" ? rowId("101", className, reason) : rowId(number, className, reason);
        const QString before = everything();
        QCOMPARE(ClassTransferUndo::write(gCurrentDb.get(), number, row, account), refusal);
        QCOMPARE(everything(), before);
    }
};

QTEST_MAIN(TestStudentClassRecords)
#include "tst_studentclassrecords.moc"
