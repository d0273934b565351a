#include "data/ClassHistory.h"
#include "data/SqlDialect.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

// The class of a student in a term, read from the history by the statements every reader uses.
class TestClassHistory : public QObject
{
    Q_OBJECT

    // The terms in the order of their IDs, which is not their names' order (春 sorts before 秋).
    static QStringList terms() { return { "秋季2024", "春季2025", "秋季2025", "春季2026" }; }

    static void prepareSchool(TestEnv& env)
    {
        env.prepare();
        QStringList statements;
        for (const QString& t : terms())
            statements << QStringLiteral("insert into 学期信息 (学期名称) values (%1)").arg(SqlText(t));
        env.exec(statements);
    }

    // One student "S" with the rows "班级 起始学期 原因" in the order written ("-": NULL).
    static void addStudent(TestEnv& env, const QString& currentClass, const QStringList& rows)
    {
        QStringList statements = { QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('S', '甲', %1)")
                                       .arg(SqlText(currentClass)) };
        for (const QString& row : rows) {
            const QStringList f = row.split(u' ');
            statements << QStringLiteral(
                "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('S', %1, %2, %3)")
                              .arg(SqlText(f[0]), f[1] == u'-' ? QStringLiteral("NULL") : SqlText(f[1]), SqlText(f[2]));
        }
        env.exec(statements);
    }

private slots:
    void classInTerm_data()
    {
        QTest::addColumn<QString>("current"); // 所属班级
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("expected"); // empty: in no class

        const QStringList moved = { "一班 秋季2024 入学", "二班 春季2025 调班" };
        QTest::newRow("no rows: the current class") << "二班" << QStringList {} << "秋季2024"
                                                    << "二班";
        QTest::newRow("from the beginning") << "一班" << QStringList { "一班 - 入学" } << "春季2026"
                                            << "一班";
        QTest::newRow("before the change") << "二班" << moved << "秋季2024"
                                           << "一班";
        QTest::newRow("the change's own term") << "二班" << moved << "春季2025"
                                               << "二班";
        QTest::newRow("after the change") << "二班" << moved << "春季2026"
                                          << "二班";
        // By name 春季2025 comes before 秋季2024 and the student would not have come yet.
        QTest::newRow("terms in the order of their IDs")
            << "二班" << QStringList { "一班 秋季2024 入学", "二班 秋季2025 调班" } << "春季2025"
            << "一班";
        QTest::newRow("before the first row") << "一班" << QStringList { "一班 春季2025 转入" } << "秋季2024"
                                              << "";
        QTest::newRow("two rows of one term: the later")
            << "三班" << (moved + QStringList { "三班 春季2025 调班" }) << "春季2025"
            << "三班";
        QTest::newRow("rows written out of order")
            << "二班" << QStringList { "二班 春季2025 调班", "一班 秋季2024 入学" } << "秋季2024"
            << "一班";
        QTest::newRow("graduated: the last year")
            << "一班" << QStringList { "一班 - 入学", "一班 秋季2025 毕业" } << "春季2025"
            << "一班";
        QTest::newRow("graduated: after") << "一班" << QStringList { "一班 - 入学", "一班 秋季2025 毕业" } << "春季2026"
                                          << "";
        QTest::newRow("left") << "二班" << (moved + QStringList { "二班 秋季2025 转出" }) << "秋季2025"
                              << "";
        QTest::newRow("held back after a promotion")
            << "一班" << QStringList { "一班 - 入学", "二班 秋季2025 升级", "一班 秋季2025 留级" } << "春季2026"
            << "一班";
        QTest::newRow("an unlisted term comes last") << "二班" << moved << "补考"
                                                     << "二班";
        QTest::newRow("an unlisted start is the beginning")
            << "一班" << QStringList { "一班 旧学期 入学" } << "秋季2024"
            << "一班";
    }

    // studentsInTerm, inClassesInTerm, classThen, inClassesThen, the batch's studentsInTerms and a
    // score row's condition over the term runs agree on every case.
    void classInTerm()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, rows);
        QFETCH(QString, term);
        QFETCH(QString, expected);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        addStudent(env, current, rows);
        // Another student of every class, so that a condition that holds for everyone shows.
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('T', '乙', '一班')") });

        using ClassHistory::Classes;
        QCOMPARE(queryRows(QStringLiteral("select 班级名称 from (%1) k where 学号 = 'S'")
                               .arg(ClassHistory::studentsInTerm(term, Classes::all()))),
            expected);
        for (const QString& className : QStringList { "一班", "二班", "三班" }) {
            const QString in = queryRows(QStringLiteral("select 学号 from 学生信息 where %1 order by 学号")
                                             .arg(ClassHistory::inClassesInTerm(QStringLiteral("学号"),
                                                 QStringLiteral("所属班级"), term, Classes::one(className))));
            QStringList students;
            if (className == expected)
                students << QStringLiteral("S");
            if (className == QStringLiteral("一班"))
                students << QStringLiteral("T");
            QCOMPARE(in, students.join(u'|'));
        }
        // The same asked of a student beside a row's term.
        const QString rowTerm = SqlText(term);
        QCOMPARE(queryRows(QStringLiteral("select %1 from 学生信息 s where s.学号 = 'S'")
                               .arg(ClassHistory::classThen(QStringLiteral("s"), rowTerm))),
            expected);
        for (const QString& className : QStringList { "一班", "二班", "三班" })
            QCOMPARE(
                queryRows(QStringLiteral("select count(*) from 学生信息 s where s.学号 = 'S' and %1")
                              .arg(ClassHistory::inClassesThen(QStringLiteral("s"), rowTerm, Classes::one(className)))),
                className == expected ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(queryRows(QStringLiteral("select coalesce(班级名称, '') from (%1) k")
                               .arg(ClassHistory::studentsInTerms({ QStringLiteral("'S'") }, { term }))),
            expected);
        for (const QString& className : QStringList { "一班", "二班", "三班" }) {
            const ClassHistory::TermRuns runs = ClassHistory::TermRuns::read(gCurrentDb.get(), Classes::one(className));
            QCOMPARE(queryRows(QStringLiteral("select count(*) from (select 'S' as 学号, %1 as 学期信息) c where %2")
                                   .arg(rowTerm,
                                       runs.condition(QStringLiteral("c.学号"), QStringLiteral("c.学期信息"),
                                           Classes::one(className)))),
                className == expected ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    // The runs begin at the first term and where a row of a student ever in the classes starts.
    void termRunsCutWhereTheClassesStudentsMove()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        addStudent(env, QStringLiteral("二班"), { "一班 秋季2024 入学", "二班 秋季2025 调班" });
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('T', '乙', '三班')"),
            QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('T', '三班', '春季2025', "
                           "'转入')") });
        const auto runsOf = [](const QString& className) {
            const ClassHistory::TermRuns runs
                = ClassHistory::TermRuns::read(gCurrentDb.get(), ClassHistory::Classes::one(className));
            QStringList out;
            for (const QStringList& run : runs.runs())
                out << run.join(u' ');
            return out.join(QStringLiteral(" | "));
        };
        QCOMPARE(runsOf(QStringLiteral("一班")), QStringLiteral("秋季2024 春季2025 | 秋季2025 春季2026"));
        QCOMPARE(runsOf(QStringLiteral("三班")), QStringLiteral("秋季2024 | 春季2025 秋季2025 春季2026"));
        QCOMPARE(runsOf(QStringLiteral("四班")), QStringLiteral("秋季2024 春季2025 秋季2025 春季2026"));
    }

    // A class's subjects are those of the scores of its students in each score's term.
    void subjectsOfAClassFollowTheHistory()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        addStudent(env, QStringLiteral("二班"), { "一班 秋季2024 入学", "二班 春季2025 调班" });
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('T', '乙', '二班')"),
            QStringLiteral("insert into 科目信息 (科目名称) values ('数学'), ('语文'), ('英语'), ('物理')"),
            QStringLiteral(
                "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('S', '数学', '秋季2024', 80), "
                "('S', '语文', '春季2025', 70), ('T', '英语', '秋季2024', 60)") });
        const auto subjectsOf = [](const QString& className) {
            return queryRows(QStringLiteral("select 科目名称 from (%1) k order by 科目名称")
                                 .arg(ClassHistory::subjectsOfClass(className)));
        };
        QCOMPARE(subjectsOf(QStringLiteral("一班")), QStringLiteral("数学"));
        QCOMPARE(subjectsOf(QStringLiteral("二班")), QStringLiteral("英语|语文"));
        QCOMPARE(subjectsOf(QStringLiteral("三班")), QString());
    }

    // Two students without rows who share a number are each in their own class, row by row.
    void sharedNumberWithoutRows()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        env.exec({ QStringLiteral(
            "insert into 学生信息 (学号, 姓名, 所属班级) values ('D', '甲', '一班'), ('D', '乙', '二班')") });
        using ClassHistory::Classes;
        const QString term = QStringLiteral("秋季2024");
        QCOMPARE(queryRows(QStringLiteral("select 姓名 from 学生信息 where %1")
                               .arg(ClassHistory::inClassesInTerm(QStringLiteral("学号"), QStringLiteral("所属班级"),
                                   term, Classes::one(QStringLiteral("二班"))))),
            QStringLiteral("乙"));
        QCOMPARE(queryRows(QStringLiteral("select s.姓名 from (%1) k inner join 学生信息 s on s.学号 = k.学号 and "
                                          "(k.学生 is null or k.学生 = s.ID)")
                               .arg(ClassHistory::studentsInTerm(term, Classes::one(QStringLiteral("一班"))))),
            QStringLiteral("甲"));
        QCOMPARE(
            queryRows(QStringLiteral("select s.姓名, %1 from 学生信息 s where %2 order by s.ID")
                          .arg(ClassHistory::classThen(QStringLiteral("s"), SqlText(term)),
                              ClassHistory::everInClasses(QStringLiteral("s"), Classes::one(QStringLiteral("二班"))))),
            QStringLiteral("乙,二班"));
    }

    void hasLeft_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("left");
        QTest::newRow("no rows") << QStringList {} << false;
        QTest::newRow("in a class") << QStringList { "一班 - 入学", "二班 春季2025 调班" } << false;
        QTest::newRow("graduated") << QStringList { "一班 - 入学", "一班 秋季2025 毕业" } << true;
        QTest::newRow("left mid-year") << QStringList { "一班 - 入学", "一班 春季2025 转出" } << true;
        // A 转出 in an unlisted term still counts: such a term comes after every listed one.
        QTest::newRow("left in an unlisted term") << QStringList { "一班 - 入学", "一班 补考 转出" } << true;
        QTest::newRow("came back after leaving")
            << QStringList { "一班 - 入学", "一班 春季2025 转出", "二班 秋季2025 转入" } << false;
        QTest::newRow("graduation undone by a later row of its term")
            << QStringList { "一班 - 入学", "一班 秋季2025 毕业", "二班 秋季2025 留级" } << false;
    }

    // Whether a student has left, against every listed and unlisted term at once.
    void hasLeft()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, left);
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        addStudent(env, QStringLiteral("一班"), rows);
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('T', '乙', '一班')") });
        QCOMPARE(queryRows(QStringLiteral("select 学号 from 学生信息 where %1 order by 学号")
                               .arg(ClassHistory::hasLeft(QStringLiteral("学号")))),
            left ? QStringLiteral("S") : QString());
        QCOMPARE(queryRows(QStringLiteral("select 学号 from 学生信息 where not %1 order by 学号")
                               .arg(ClassHistory::hasLeft(QStringLiteral("学号")))),
            left ? QStringLiteral("T") : QStringLiteral("S|T"));
    }

    // A condition of the caller's own narrows both the history's rows and the students without any.
    void callersCondition()
    {
        TestEnv env;
        ScriptedGateway gw;
        prepareSchool(env);
        addStudent(env, QStringLiteral("二班"), { "一班 秋季2024 入学", "二班 春季2025 调班" });
        env.exec({ QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('T', '乙', '一班')"),
            QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('U', '丙', '三班')") });
        const auto classes = ClassHistory::Classes::where(
            [](const QString& column) { return column + QStringLiteral(" IN ('一班', '三班')"); });
        QCOMPARE(queryRows(QStringLiteral("select 学号, 班级名称 from (%1) k order by 学号")
                               .arg(ClassHistory::studentsInTerm(QStringLiteral("秋季2024"), classes))),
            QStringLiteral("S,一班|T,一班|U,三班"));
        QCOMPARE(queryRows(QStringLiteral("select 学号, 班级名称 from (%1) k order by 学号")
                               .arg(ClassHistory::studentsInTerm(QStringLiteral("春季2025"), classes))),
            QStringLiteral("T,一班|U,三班"));
        QCOMPARE(queryRows(QStringLiteral("select 学号 from 学生信息 where %1 order by 学号")
                               .arg(ClassHistory::everInClasses(QStringLiteral("学生信息"), classes))),
            QStringLiteral("S|T|U"));
        QCOMPARE(queryRows(QStringLiteral("select 学号 from 学生信息 where %1 order by 学号")
                               .arg(ClassHistory::everInClasses(
                                   QStringLiteral("学生信息"), ClassHistory::Classes::one(QStringLiteral("二班"))))),
            QStringLiteral("S"));
    }
};

QTEST_MAIN(TestClassHistory)
#include "tst_classhistory.moc"
