#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"
#include "data/SqlDialect.h"
#include "data/YearEnd.h"
#include "data/YearEndUndo.h"
#include "shell/Globals.h"
#include "support/FreshDatabaseSuite.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"
#include "support/YearEndFixture.h"

#include <QTest>

#include <memory>

// The year's end: the proposals from the class names, the refusals, the commit into the class
// history and 所属班级, and its undo back to the database as it was. Expected moves are worked out
// by hand from the fixture below.
class TestYearEnd : public FreshDatabaseSuite
{
    Q_OBJECT

    static const QString newTerm() { return QStringLiteral("2025-2026学年第一学期"); }

    void makeSchool() { YearEndFixture::makeSchool(*env); }

    static QList<ClassMove> proposals()
    {
        Database& db = gCurrentDb.get();
        return YearEndProposal::proposeAll(YearEnd::readSchool(db).classes, YearEndProposal::defaultPatterns(), 2025,
            YearEndProposal::kDefaultStudyYears);
    }

    // 102 kept back, 202 leaving.
    static YearEndPlan plan()
    {
        YearEndPlan p;
        p.newTerm = newTerm();
        p.classes = proposals();
        p.exceptions = { { "102", StudentFate::Repeat, QString() }, { "202", StudentFate::Leave, QString() } };
        return p;
    }

    // Every table's rows, sorted, but the year-ends' own record.
    static QStringList everyTable()
    {
        QStringList out;
        for (const QString& table : queryRowList(
                 QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                                "and name <> '学年结转' order by name"))) {
            QStringList rows = queryRowList(QStringLiteral("select * from [%1]").arg(table));
            rows.sort();
            out << table + QStringLiteral(": ") + rows.join(QStringLiteral(" / "));
        }
        return out;
    }

    static QString classesNow()
    {
        return queryRows(QStringLiteral("select 学号, 所属班级 from 学生信息 order by 学号"));
    }

private slots:
    void init()
    {
        setUp();
        makeSchool();
    }
    void cleanup() { tearDown(); }

    void proposesFromNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grade"); // 0: none stored
        QTest::addColumn<QString>("next"); // "毕业": graduates
        QTest::newRow("初一 up") << "初一(1)班" << 0 << "初二(1)班";
        QTest::newRow("初二 up") << "初二(3)班" << 0 << "初三(3)班";
        QTest::newRow("高三 leaves") << "高三(2)班" << 0 << "毕业";
        QTest::newRow("primary") << "五年级2班" << 0 << "六年级2班";
        QTest::newRow("primary leaves") << "六年级2班" << 0 << "毕业";
        QTest::newRow("entry year stays") << "计算机2401班" << 2024 << "计算机2401班";
        QTest::newRow("entry year in name") << "计算机2401班" << 0 << "计算机2401班";
        QTest::newRow("third year done") << "计算机2201班" << 2022 << "毕业";
        QTest::newRow("级 in name, done") << "22级会计1班" << 0 << "毕业";
        QTest::newRow("no rule") << "美术特长班" << 0 << "美术特长班";
    }
    void proposesFromNames()
    {
        QFETCH(QString, name);
        QFETCH(int, grade);
        QFETCH(QString, next);
        const YearEndClass c { name, QString(), grade ? std::optional<int>(grade) : std::nullopt, 1 };
        const ClassMove m = YearEndProposal::propose(c, YearEndProposal::defaultPatterns(), 2025, 3);
        QCOMPARE(m.graduates ? QStringLiteral("毕业") : m.to, next);
        QVERIFY(!m.note.isEmpty());
    }

    void proposesTheNextTerm_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("second term") << "2024-2025学年第二学期"
                                     << "2025-2026学年第一学期";
        QTest::newRow("spring") << "2025年下学期"
                                << "2026年上学期";
        QTest::newRow("no year") << "第二学期"
                                 << "";
    }
    void proposesTheNextTerm()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(YearEndProposal::nextYearTerm(last), next);
    }

    void keepsBackIntoTheYoungerClass()
    {
        // A name that stays with its cohort: the student joins the class one entry year younger.
        const QList<YearEndClass> classes = { { "计算机2401班", "计算机应用", 2024, 30 },
            { "计算机2502班", "计算机应用", 2025, 30 }, { "计算机2501班", "计算机应用", 2025, 30 },
            { "会计2501班", "会计", 2025, 30 }, { "初二(1)班", "初中", 2024, 30 } };
        const QList<ClassMove> moves
            = { { "计算机2401班", false, "计算机2401班", {} }, { "初二(1)班", false, "初三(1)班", {} } };
        QCOMPARE(YearEndProposal::repeatClass("计算机2401班", classes, moves), QStringLiteral("计算机2501班"));
        QCOMPARE(YearEndProposal::repeatClass("初二(1)班", classes, moves), QStringLiteral("初二(1)班"));
    }

    void previewsEveryMove()
    {
        const YearEndPreview p = YearEnd::preview(gCurrentDb.get(), plan(), QStringLiteral("admin"));
        QCOMPARE(p.refusal, QString());
        QStringList moves;
        for (const StudentMove& m : p.moves)
            moves << m.number + u' ' + m.reason + u' ' + m.toClass;
        moves.sort(); // listed by class
        QCOMPARE(moves,
            QStringList({ "101 升级 初二(1)班", "102 留级 初一(1)班", "103 升级 初二(1)班", "111 升级 初二(2)班",
                "201 升级 初三(1)班", "202 转出 初二(1)班", "301 毕业 初三(1)班", "302 毕业 初三(1)班",
                "401 升级 计算机2401班", "402 升级 计算机2401班" }));
        QCOMPARE(p.counts.value("升级"), 6);
        QCOMPARE(p.counts.value("留级"), 1);
        QCOMPARE(p.counts.value("转出"), 1);
        QCOMPARE(p.counts.value("毕业"), 2);
        QCOMPARE(p.newClasses, QStringList { "初二(2)班" });
        QVERIFY(p.newTerm);
        QVERIFY(p.merges.isEmpty());
        QVERIFY(p.repeatsWithClassmates.isEmpty()); // 102's classmates move on to 初二(1)班
    }

    // Kept back into the class the classmates move into (计算机2401班 stays itself and the school has
    // no younger class; or typed so): the preview says the student is not kept back at all. Into a
    // younger class, typed, it says nothing.
    void tellsOfAStudentKeptBackWithTheClassmates()
    {
        YearEndPlan p = plan();
        p.exceptions << StudentException { "401", StudentFate::Repeat, QString() }
                     << StudentException { "201", StudentFate::Repeat, QStringLiteral("初三(1)班") }
                     << StudentException { "402", StudentFate::Repeat, QStringLiteral("计算机2501班") };
        const YearEndPreview preview = YearEnd::preview(gCurrentDb.get(), p, QStringLiteral("admin"));
        QCOMPARE(preview.refusal, QString());
        QCOMPARE(preview.repeatsWithClassmates,
            QStringList(
                { "201 戊 留级到 初三(1)班，与原班同学同升一级", "401 壬 留级到 计算机2401班，与原班同学同升一级" }));
    }

    void commitsAndUndoesToTheDatabaseAsBefore_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }
    void commitsAndUndoesToTheDatabaseAsBefore()
    {
        QFETCH(QString, backend);
        const bool odbc = backend == QLatin1String("odbc");
        if (odbc) {
            ClearGlobals();
            env.reset(); // before the next one: it lets go of the application folder
            env = std::make_unique<TestEnv>();
            env->prepareOdbcSqlite();
            makeSchool();
        }
        const QStringList before = everyTable();
        Database& db = gCurrentDb.get();
        YearEndPlan p = plan();
        p.backupFile = QStringLiteral("/backup/b.db");
        QString refusal;
        const qint64 id = YearEnd::commit(db, p, QStringLiteral("admin"), &refusal);
        QVERIFY2(id > 0, qPrintable(refusal));

        QCOMPARE(classesNow(),
            QStringLiteral("101,初二(1)班|102,初一(1)班|103,初二(1)班|111,初二(2)班|201,初三(1)班|202,初二(1)班|"
                           "301,初三(1)班|302,初三(1)班|401,计算机2401班|402,计算机2401班"));
        QCOMPARE(queryRows(QStringLiteral("select 所属专业, 年级 from 班级信息 where 班级名称 = '初二(2)班'")),
            QStringLiteral("初中,2024"));
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 学期信息 where 学期名称 = '2025-2026学年第一学期'")),
            QStringLiteral("1"));
        // Students without history got their class so far first; 101 and 201 had theirs.
        QCOMPARE(
            queryRows(QStringLiteral("select 学号, 班级名称, coalesce(起始学期, '-'), 原因 from 学生班级记录 where "
                                     "结转编号 = %1 and 学号 in ('102', '201', '202', '301') order by 学号, ID")
                          .arg(id)),
            QStringLiteral("102,初一(1)班,-,入学|102,初一(1)班,2025-2026学年第一学期,留级|"
                           "201,初三(1)班,2025-2026学年第一学期,升级|"
                           "202,初二(1)班,-,入学|202,初二(1)班,2025-2026学年第一学期,转出|"
                           "301,初三(1)班,-,入学|301,初三(1)班,2025-2026学年第一学期,毕业"));
        QCOMPARE(queryRows(QStringLiteral("select 账号, 新学期, 备份文件, 状态 from 学年结转")),
            QStringLiteral("admin,2025-2026学年第一学期,/backup/b.db,已结转"));

        // After a restart: nothing but the database says what to put back.
        ClearGlobals(); // the next reference connects anew from the settings
        const YearEndUndo::Result r = YearEndUndo::undo(gCurrentDb.get(), id, QStringLiteral("admin"));
        QVERIFY2(r.undone, qPrintable(r.refusal));
        QVERIFY(r.kept.isEmpty());
        QCOMPARE(everyTable(), before);
        QCOMPARE(queryRows(QStringLiteral("select 状态, length(撤销时间) from 学年结转")), QStringLiteral("已撤销,20"));
        QVERIFY(YearEndUndo::refusal(gCurrentDb.get(), id, QStringLiteral("admin")).contains("已于"));
    }

    void refusesBadPlans_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one class, two next classes") << 0 << "“初一(1)班”对应了两个新班级：初二(1)班 和 初二(3)班";
        QTest::newRow("kept back and leaving") << 1 << "学生 102 乙 不能既留级又转出";
        QTest::newRow("class without a next class") << 2 << "班级“初三(1)班”还没有对应的新班级";
        QTest::newRow("term with scores") << 3 << "学期“2024-2025学年第二学期”已有 10 条成绩";
        QTest::newRow("no administrator") << 4 << "只有管理员可以进行学年结转";
        QTest::newRow("unknown student") << 5 << "学号“999”不是在校学生";
    }
    void refusesBadPlans()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        Database& db = gCurrentDb.get();
        YearEndPlan p = plan();
        QString account = QStringLiteral("admin");
        switch (fault) {
        case 0:
            p.classes << ClassMove { "初一(1)班", false, "初二(3)班", {} };
            break;
        case 1:
            p.exceptions << StudentException { "102", StudentFate::Leave, {} };
            break;
        case 2:
            p.classes.removeIf([](const ClassMove& m) { return m.from == QStringLiteral("初三(1)班"); });
            break;
        case 3:
            p.newTerm = QStringLiteral("2024-2025学年第二学期");
            break;
        case 4:
            TestAccounts::add(db, QStringLiteral("王老师"), AccountRole::AcademicOffice);
            account = QStringLiteral("王老师");
            break;
        case 5:
            p.exceptions << StudentException { "999", StudentFate::Leave, {} };
            break;
        }
        const QStringList before = everyTable();
        QVERIFY2(YearEnd::preview(db, p, account).refusal.contains(reason),
            qPrintable(YearEnd::preview(db, p, account).refusal));
        QString refusal;
        QCOMPARE(YearEnd::commit(db, p, account, &refusal), 0);
        QVERIFY(refusal.contains(reason));
        QCOMPARE(everyTable(), before);
    }

    void asksBeforeMergingClasses()
    {
        Database& db = gCurrentDb.get();
        YearEndPlan p = plan();
        for (ClassMove& m : p.classes) {
            if (m.from == QStringLiteral("初一(2)班"))
                m.to = QStringLiteral("初二(1)班");
        }
        const YearEndPreview preview = YearEnd::preview(db, p, QStringLiteral("admin"));
        QCOMPARE(preview.refusal, QString());
        QCOMPARE(preview.merges, QStringList { "初二(1)班：初一(1)班、初一(2)班 的学生将合在一班" });
        QString refusal;
        QCOMPARE(YearEnd::commit(db, p, QStringLiteral("admin"), &refusal), 0);
        QVERIFY(refusal.contains("请确认"));
        p.mergesConfirmed = true;
        QVERIFY(YearEnd::commit(db, p, QStringLiteral("admin"), &refusal) > 0);
        QCOMPARE(queryRows(QStringLiteral("select 学号 from 学生信息 where 所属班级 = '初二(1)班' order by 学号")),
            QStringLiteral("101|103|111|202"));
    }

    // A graduate's scores are read-only; the undo that brings them back to school makes them
    // writable again.
    void aGraduateIsWritableAgainAfterTheUndo()
    {
        Database& db = gCurrentDb.get();
        const qint64 exam = ExamCatalog::ensureMainExam(db, QStringLiteral("2024-2025学年第二学期"));
        const qint64 id = YearEnd::commit(db, plan(), QStringLiteral("admin"), nullptr);
        QVERIFY(id > 0);
        const auto change301 = [&db, exam](const QString& after) {
            ScoreBatch batch;
            batch.source = ScoreSource::Grid;
            batch.changes = { { queryRows(QStringLiteral("select ID from 成绩信息 where 学号 = '301'")).toLongLong(),
                { QStringLiteral("301"), QStringLiteral("数学"), QStringLiteral("2024-2025学年第二学期"), exam },
                QStringLiteral("80"), after } };
            DbTransaction tx(db);
            const ScoreWriteResult r = ScoreChanges::write(db, batch, { QStringLiteral("admin") });
            tx.commit();
            return r.refusal;
        };
        QCOMPARE(change301(QStringLiteral("85")), QStringLiteral("庚（301）已毕业，其成绩只读，不能修改。"));
        QCOMPARE(queryRows(QStringLiteral("select 分数 from 成绩信息 where 学号 = '301'")), QStringLiteral("80"));
        const YearEndUndo::Result r = YearEndUndo::undo(db, id, QStringLiteral("admin"));
        QVERIFY2(r.undone, qPrintable(r.refusal));
        QCOMPARE(change301(QStringLiteral("85")), QString());
        QCOMPARE(queryRows(QStringLiteral("select 分数 from 成绩信息 where 学号 = '301'")), QStringLiteral("85"));
    }

    // What the year-end made is kept by the undo where something names it since: a 班主任's class,
    // a teaching assignment's class and term; a scope row of another kind naming the same text
    // keeps nothing.
    void undoKeepsWhatIsNamedSince_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("assignment");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("classesLeft");
        QTest::addColumn<QString>("termsLeft");
        QTest::newRow("nothing") << "" << false << ""
                                 << "0"
                                 << "0";
        QTest::newRow("a 班主任's class") << "班级" << false << "班级“初二(2)班”"
                                          << "1"
                                          << "0";
        QTest::newRow("a 专业 of that text") << "专业" << false << ""
                                             << "0"
                                             << "0";
        QTest::newRow("a teaching assignment") << "" << true << "班级“初二(2)班”|学期“2025-2026学年第一学期”"
                                               << "1"
                                               << "1";
    }
    void undoKeepsWhatIsNamedSince()
    {
        QFETCH(QString, kind);
        QFETCH(bool, assignment);
        QFETCH(QString, kept);
        QFETCH(QString, classesLeft);
        QFETCH(QString, termsLeft);
        Database& db = gCurrentDb.get();
        const QString classesBefore = classesNow();
        const qint64 id = YearEnd::commit(db, plan(), QStringLiteral("admin"), nullptr);
        QVERIFY(id > 0);
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 班级信息 where 班级名称 = '初二(2)班'")),
            QStringLiteral("1")); // made by the year-end
        if (!kind.isEmpty())
            TestAccounts::add(db, QStringLiteral("wang"), AccountRole::ClassTeacher, {}, { { kind, "初二(2)班" } });
        if (assignment)
            TestAccounts::add(db, QStringLiteral("li"), AccountRole::SubjectTeacher,
                { { QStringLiteral("li"), QStringLiteral("初二(2)班"), QStringLiteral("数学"), newTerm() } });
        const YearEndUndo::Result r = YearEndUndo::undo(db, id, QStringLiteral("admin"));
        QVERIFY2(r.undone, qPrintable(r.refusal));
        QCOMPARE(r.kept.join(u'|'), kept);
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 班级信息 where 班级名称 = '初二(2)班'")), classesLeft);
        QCOMPARE(queryRows(QStringLiteral("select count(1) from 学期信息 where 学期名称 = %1").arg(SqlText(newTerm()))),
            termsLeft);
        QCOMPARE(classesNow(), classesBefore); // every student back all the same
    }

    void refusesUndoAfterTheNewYearBegan()
    {
        Database& db = gCurrentDb.get();
        const qint64 id = YearEnd::commit(db, plan(), QStringLiteral("admin"), nullptr);
        QVERIFY(id > 0);
        // Two scores of 101 and 103 (now 初二(1)班) in the new term.
        env->exec({ "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('101', '数学', "
                    "'2025-2026学年第一学期', 70)",
            "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('103', '数学', '2025-2026学年第一学期', "
            "75)" });
        const QStringList before = everyTable();
        const YearEndUndo::Result r = YearEndUndo::undo(db, id, QStringLiteral("admin"));
        QVERIFY(!r.undone);
        QVERIFY2(r.refusal.contains("初二(1)班 数学：2 条"), qPrintable(r.refusal));
        QCOMPARE(everyTable(), before);
        QCOMPARE(queryRows(QStringLiteral("select 状态 from 学年结转")), QStringLiteral("已结转"));
    }

    void refusesUndoOutOfOrderOrAfterAChange()
    {
        Database& db = gCurrentDb.get();
        const qint64 first = YearEnd::commit(db, plan(), QStringLiteral("admin"), nullptr);
        QVERIFY(first > 0);
        YearEndPlan next;
        next.newTerm = QStringLiteral("2026-2027学年第一学期");
        next.classes = YearEndProposal::proposeAll(YearEnd::readSchool(db).classes, YearEndProposal::defaultPatterns(),
            2026, YearEndProposal::kDefaultStudyYears);
        const qint64 second = YearEnd::commit(db, next, QStringLiteral("admin"), nullptr);
        QVERIFY(second > first);
        QVERIFY(YearEndUndo::refusal(db, first, QStringLiteral("admin")).contains("请先撤销它"));
        QVERIFY(YearEndUndo::undo(db, second, QStringLiteral("admin")).undone);
        env->exec({ "insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因) values ('103', '初二(2)班', "
                    "'2025-2026学年第一学期', '2025-10-01', '调班')" });
        QVERIFY(YearEndUndo::refusal(db, first, QStringLiteral("admin")).contains("学生 103"));
    }
};

QTEST_MAIN(TestYearEnd)
#include "tst_yearend.moc"
