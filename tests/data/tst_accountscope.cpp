#include "data/AccountScope.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/Schema.h"
#include "data/ScoreChanges.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using Assignments = QList<TeachingAssignment>;
using ScopeRows = QList<QPair<QString, QString>>;

// What an account may see and change: each role's scores, read by the condition the data layer
// composes into its statements, and the one write path refusing what lies outside.
class TestAccountScope : public QObject
{
    Q_OBJECT

    ScriptedGateway gateway;
    std::unique_ptr<TestEnv> env;
    qint64 exam = 0; // 第一学期's 期末

    // 一班 and 二班 study 计算机 (entered 2024 and 2023), 三班 电子 (2024); one student each, with
    // 数学 and 语文 in 第一学期 and 数学 in 第二学期.
    void seed()
    {
        env->exec({
            "Insert into 班级信息 (班级名称,所属专业,年级) values ('一班','计算机',2024),('二班','计算机',2023),"
            "('三班','电子',2024)",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班'),('201','李四','二班'),"
            "('301','王五','三班')",
            "Insert into 科目信息 (科目名称) values ('数学'),('语文')",
            "Insert into 学期信息 (学期名称) values ('第一学期'),('第二学期')",
        });
        for (const char* n : { "101", "201", "301" })
            env->exec({ QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('%1','数学','第一学期',80),"
                "('%1','语文','第一学期',70),('%1','数学','第二学期',60)")
                            .arg(QString::fromLatin1(n)) });
        exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("第一学期"));
    }

    static QStringList visible(const AccountScope& scope)
    {
        const QString condition = scope.readCondition(QStringLiteral("c"));
        return queryRowList(QStringLiteral("select 学号, 科目名称, 学期信息 from 成绩信息 c%1 order by 学号, 学期信息, "
                                           "科目名称")
                                .arg(condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition));
    }

    static QString scores()
    {
        return queryRowList(QStringLiteral("select 学号, 科目名称, 学期信息, 分数 from 成绩信息 order by ID"))
            .join(u';');
    }

    static ScoreWriteResult write(const QString& account, const QList<ScoreChange>& changes)
    {
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        batch.changes = changes;
        DbTransaction tx(gCurrentDb.get());
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, { account });
        tx.commit();
        return r;
    }

    // 学号's 第一学期 数学 from 80 to a new score.
    ScoreChange mathChange(const QString& number, const QString& after) const
    {
        const qint64 row
            = queryRowList(QStringLiteral("select ID from 成绩信息 where 学号 = '%1' and 科目名称 = '数学' and "
                                          "学期信息 = '第一学期'")
                               .arg(number))
                  .value(0)
                  .toLongLong();
        return { row, { number, QStringLiteral("数学"), QStringLiteral("第一学期"), exam }, QStringLiteral("80"),
            after };
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->prepare();
        seed();
    }
    void cleanup() { env.reset(); }

    // Each role reads what the rule gives it, and the in-memory answer (mayRead, for the windows'
    // own checks) agrees with the statement's.
    void eachRoleReadsItsScores_data()
    {
        QTest::addColumn<QString>("role"); // a stored word; "" an account from before the roles
        QTest::addColumn<ScopeRows>("scope");
        QTest::addColumn<Assignments>("assignments");
        QTest::addColumn<QStringList>("expected");
        const QStringList all101 = { "101|数学|第一学期", "101|语文|第一学期", "101|数学|第二学期" };
        const QStringList all201 = { "201|数学|第一学期", "201|语文|第一学期", "201|数学|第二学期" };
        const QStringList all301 = { "301|数学|第一学期", "301|语文|第一学期", "301|数学|第二学期" };
        QTest::newRow("an account from before the roles")
            << "" << ScopeRows {} << Assignments {} << all101 + all201 + all301;
        QTest::newRow("教务") << "教务" << ScopeRows {} << Assignments {} << all101 + all201 + all301;
        QTest::newRow("年级组长 of a major")
            << "年级组长/专业负责人" << ScopeRows { { "专业", "计算机" } } << Assignments {} << all101 + all201;
        QTest::newRow("年级组长 of a grade")
            << "年级组长/专业负责人" << ScopeRows { { "年级", "2024" } } << Assignments {} << all101 + all301;
        QTest::newRow("年级组长 of a major and a grade")
            << "年级组长/专业负责人" << ScopeRows { { "专业", "电子" }, { "年级", "2023" } } << Assignments {}
            << all201 + all301;
        QTest::newRow("班主任") << "班主任" << ScopeRows { { "班级", "一班" } } << Assignments {} << all101;
        QTest::newRow("班主任 who also teaches another class")
            << "班主任" << ScopeRows { { "班级", "一班" } } << Assignments { { {}, "二班", "数学", "第一学期" } }
            << all101 + QStringList { "201|数学|第一学期" };
        QTest::newRow("任课教师: the assignments' class, subject and term")
            << "任课教师" << ScopeRows {}
            << Assignments { { {}, "一班", "数学", "第一学期" }, { {}, "三班", "数学", "第一学期" },
                   { {}, "一班", "语文", "第二学期" } }
            << QStringList { "101|数学|第一学期", "301|数学|第一学期" };
        QTest::newRow("任课教师: a class scope row grants nothing")
            << "任课教师" << ScopeRows { { "班级", "二班" } } << Assignments { { {}, "一班", "数学", "第二学期" } }
            << QStringList { "101|数学|第二学期" };
        QTest::newRow("任课教师 without assignments") << "任课教师" << ScopeRows {} << Assignments {} << QStringList {};
        QTest::newRow("a role the program does not know: its assignments only")
            << "校长" << ScopeRows { { "专业", "计算机" } } << Assignments { { {}, "三班", "语文", "第一学期" } }
            << QStringList { "301|语文|第一学期" };
    }
    void eachRoleReadsItsScores()
    {
        QFETCH(QString, role);
        QFETCH(ScopeRows, scope);
        QFETCH(Assignments, assignments);
        QFETCH(QStringList, expected);
        Database& db = gCurrentDb.get();
        TestAccounts::add(db, QStringLiteral("某老师"), AccountRole::SubjectTeacher, assignments, scope);
        db.ExeSql(QStringLiteral("update 管理员信息 set 角色 = %1 where 管理员名称 = '某老师'")
                      .arg(role.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(role)));
        const AccountScope s = AccountScope::read(db, QStringLiteral("某老师"));
        QCOMPARE(visible(s), expected);
        const QHash<QString, QString> classOf = { { "101", "一班" }, { "201", "二班" }, { "301", "三班" } };
        for (const QString& row : queryRowList(QStringLiteral("select 学号, 科目名称, 学期信息 from 成绩信息"))) {
            const QStringList k = row.split(u'|');
            QCOMPARE(s.mayRead(classOf.value(k[0]), k[1], k[2]), expected.contains(row));
        }
    }

    // 101 moved from 一班 to 二班 in 第二学期: a class's scores of a term are those of the students
    // in it then, for the roles of classes and for the assignments alike.
    void aMovedStudentIsReadWithTheClassOfEachTerm_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<ScopeRows>("scope");
        QTest::addColumn<Assignments>("assignments");
        QTest::addColumn<QStringList>("expected");
        const QStringList first101 = { "101|数学|第一学期", "101|语文|第一学期" };
        const QStringList all201 = { "201|数学|第一学期", "201|语文|第一学期", "201|数学|第二学期" };
        const QStringList all301 = { "301|数学|第一学期", "301|语文|第一学期", "301|数学|第二学期" };
        QTest::newRow("班主任 of the old class")
            << "班主任" << ScopeRows { { "班级", "一班" } } << Assignments {} << first101;
        QTest::newRow("班主任 of the new class") << "班主任" << ScopeRows { { "班级", "二班" } } << Assignments {}
                                                 << QStringList { "101|数学|第二学期" } + all201;
        QTest::newRow("年级组长 of the old class's grade")
            << "年级组长/专业负责人" << ScopeRows { { "年级", "2024" } } << Assignments {} << first101 + all301;
        QTest::newRow("年级组长 of the new class's grade")
            << "年级组长/专业负责人" << ScopeRows { { "年级", "2023" } } << Assignments {}
            << QStringList { "101|数学|第二学期" } + all201;
        QTest::newRow("年级组长 of both classes' major")
            << "年级组长/专业负责人" << ScopeRows { { "专业", "计算机" } } << Assignments {}
            << first101 + QStringList { "101|数学|第二学期" } + all201;
        QTest::newRow("任课教师 of the old class then")
            << "任课教师" << ScopeRows {}
            << Assignments { { {}, "一班", "数学", "第一学期" }, { {}, "一班", "数学", "第二学期" } }
            << QStringList { "101|数学|第一学期" };
        QTest::newRow("任课教师 of the new class")
            << "任课教师" << ScopeRows {}
            << Assignments { { {}, "二班", "数学", "第一学期" }, { {}, "二班", "数学", "第二学期" } }
            << QStringList { "101|数学|第二学期", "201|数学|第一学期", "201|数学|第二学期" };
    }
    void aMovedStudentIsReadWithTheClassOfEachTerm()
    {
        QFETCH(QString, role);
        QFETCH(ScopeRows, scope);
        QFETCH(Assignments, assignments);
        QFETCH(QStringList, expected);
        Database& db = gCurrentDb.get();
        env->exec({ "update 学生信息 set 所属班级 = '二班' where 学号 = '101'", "delete from 学生班级记录",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '一班', '第一学期', '入学'), "
            "('101', '二班', '第二学期', '调班'), ('201', '二班', '第一学期', '入学'), ('301', '三班', NULL, "
            "'入学')" });
        TestAccounts::add(db, QStringLiteral("某老师"), AccountRole::SubjectTeacher, assignments, scope);
        db.ExeSql(QStringLiteral("update 管理员信息 set 角色 = '%1' where 管理员名称 = '某老师'").arg(role));
        QStringList rows = visible(AccountScope::read(db, QStringLiteral("某老师")));
        rows.sort();
        expected.sort();
        QCOMPARE(rows, expected);
    }

    // An account that is not there (deleted meanwhile) reads nothing.
    void anUnknownAccountReadsNothing()
    {
        const AccountScope s = AccountScope::read(gCurrentDb.get(), QStringLiteral("无此人"));
        QVERIFY(!s.exists());
        QCOMPARE(visible(s), QStringList {});
        QVERIFY(!s.mayWrite(QStringLiteral("一班"), QStringLiteral("数学"), QStringLiteral("第一学期")));
    }

    // The write path reads the account's scope itself: a change outside it is refused naming the
    // class and subject, and nothing of the batch is written; 教务 and an unknown account change
    // nothing; a role changed between two saves holds at the second.
    void theWritePathRefusesWhatLiesOutside()
    {
        Database& db = gCurrentDb.get();
        TestAccounts::add(
            db, QStringLiteral("王老师"), AccountRole::SubjectTeacher, { { {}, "一班", "数学", "第一学期" } });
        TestAccounts::add(db, QStringLiteral("教务处"), AccountRole::AcademicOffice);
        const QString before = scores();

        ScoreWriteResult r = write(QStringLiteral("王老师"), { mathChange("101", "81"), mathChange("201", "82") });
        QVERIFY(!r.written());
        QVERIFY2(r.refusal.contains(QStringLiteral("二班 数学（第一学期）")), qPrintable(r.refusal));
        QCOMPARE(scores(), before);
        QCOMPARE(queryRowList(QStringLiteral("select count(1) from 成绩修改批次")), QStringList { "0" });

        // A row moved from another class's key into the teacher's: the old key is a change too.
        ScoreChange moved = mathChange("201", "83");
        moved.was = moved.key;
        moved.key.number = QStringLiteral("101");
        moved.key.subject = QStringLiteral("数学");
        r = write(QStringLiteral("王老师"), { moved });
        QVERIFY2(r.refusal.contains(QStringLiteral("二班 数学")), qPrintable(r.refusal));

        r = write(QStringLiteral("教务处"), { mathChange("101", "81") });
        QVERIFY2(r.refusal.contains(QStringLiteral("不能修改成绩")), qPrintable(r.refusal));
        r = write(QStringLiteral("无此人"), { mathChange("101", "81") });
        QVERIFY2(r.refusal.contains(QStringLiteral("已不存在")), qPrintable(r.refusal));
        QCOMPARE(scores(), before);

        QVERIFY(write(QStringLiteral("王老师"), { mathChange("101", "81") }).written());
        QVERIFY(scores().contains(QStringLiteral("101|数学|第一学期|81")));
        db.ExeSql(QStringLiteral("update 管理员信息 set 角色 = '班主任' where 管理员名称 = '王老师'"));
        db.ExeSql(QStringLiteral("delete from 任课安排"));
        r = write(QStringLiteral("王老师"), { mathChange("101", "84") });
        QVERIFY2(r.refusal.contains(QStringLiteral("王老师，班主任")), qPrintable(r.refusal));
    }

    // An administrator's change of an assigned class and subject names its teachers beside the
    // administrator; one of a class nobody teaches names none.
    void anAdministratorEntersOnATeachersBehalf()
    {
        Database& db = gCurrentDb.get();
        TestAccounts::add(
            db, QStringLiteral("王老师"), AccountRole::SubjectTeacher, { { {}, "一班", "数学", "第一学期" } });
        TestAccounts::add(db, QStringLiteral("赵老师"), AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" }, { {}, "一班", "数学", "第二学期" } });
        const ScoreWriteResult assigned = write(QStringLiteral("admin"), { mathChange("101", "90") });
        const ScoreWriteResult unassigned = write(QStringLiteral("admin"), { mathChange("301", "91") });
        QVERIFY(assigned.written() && unassigned.written());
        QCOMPARE(
            queryRowList(QStringLiteral("select b.账号, d.任课教师 from 成绩修改代录 d join 成绩修改批次 b on b.ID = "
                                        "d.批次编号 where d.批次编号 = %1 order by d.任课教师")
                             .arg(assigned.batch)),
            (QStringList { "admin|王老师", "admin|赵老师" }));
        QCOMPARE(
            queryRowList(QStringLiteral("select count(1) from 成绩修改代录 where 批次编号 = %1").arg(unassigned.batch)),
            QStringList { "0" });
    }

    // A database made before the roles: opening it adds them, and its accounts are administrators.
    void earlierAccountsBecomeAdministrators()
    {
        const QString file = env->databaseFile();
        gCurrentDb.release();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v5"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const char* s : { "DROP TABLE 账号范围", "DROP TABLE 任课安排", "DROP TABLE 成绩修改代录",
                     "ALTER TABLE 管理员信息 DROP COLUMN 角色", "ALTER TABLE 管理员信息 DROP COLUMN 须改密码",
                     "PRAGMA user_version = 5" })
                QVERIFY2(q.exec(QString::fromUtf8(s)), s);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v5"));
        QVERIFY(gCurrentDb->isOpen());
        QCOMPARE(queryRowList(QStringLiteral("PRAGMA user_version")),
            QStringList { QString::number(Schema::latestVersion()) });
        const AccountScope admin = AccountScope::read(gCurrentDb.get(), QStringLiteral("admin"));
        QVERIFY(admin.isAdministrator());
        QCOMPARE(queryRowList(QStringLiteral("select count(1) from 任课安排")), QStringList { "0" });
        QVERIFY(write(QStringLiteral("admin"), { mathChange("201", "88") }).written());
    }
};

QTEST_MAIN(TestAccountScope)
#include "tst_accountscope.moc"
