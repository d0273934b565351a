#include "../analysis/PastClassesFixture.h"
#include "../analysis/TermExamsFixture.h"

#include "analysis/ClassScoreSheetQuery.h"
#include "analysis/SelectionScores.h"
#include "data/AdoType.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbErrorCause.h"
#include "data/LevelSchemes.h"
#include "data/PostgresSchema.h"
#include "data/Schema.h"
#include "data/SchoolSettings.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "data/YearEnd.h"
#include "data/YearEndUndo.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ImportPlan.h"
#include "maintenance/ImportSource.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "shell/QueryValue.h"
#include "support/EngineChecks.h"
#include "support/PgCluster.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"
#include "support/YearEndFixture.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// The program on a live PostgreSQL server (the throwaway cluster CTest starts): the connection and
// its failures, the schema script through psql, and the windows' statements through the one
// dialect layer, each test in a database of its own.
class TestPostgres : public QObject
{
    Q_OBJECT

    using Server = PgCluster;
    static Server server() { return testCluster(); }

    static QString freshDatabase() { return freshClusterDatabase(); }

    static void pointSettingsAt(const QString& database, const QString& password)
    {
        const Server s = server();
        WriteIni(QStringLiteral("SqlUser"), s.user);
        WriteIni(QStringLiteral("SqlPSW"), password);
        WriteIni(QStringLiteral("SqlServer"), QStringLiteral("postgresql://%1:%2").arg(s.host).arg(s.port));
        WriteIni(QStringLiteral("SqlDataBase"), database);
        WriteIni(QStringLiteral("LoginTimeout"), QStringLiteral("3"));
    }

    // A test's folder, gateway and connection to a fresh database that holds the schema.
    struct Live
    {
        TestEnv env;
        ScriptedGateway gw;
        Live()
        {
            pointSettingsAt(freshDatabase(), server().password);
            makeProgramSchemaOnServer(env);
        }
    };

    static QString text(const QString& sql) { return Value::text(QueryValue(sql)); }

    // The entry grid with 一班's scores of 第一学期 loaded.
    static std::unique_ptr<ScoreEntryWindow> loadedGrid()
    {
        auto w = std::make_unique<ScoreEntryWindow>();
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第一学期"));
        w->loadScores();
        return w;
    }

private slots:
    void initTestCase()
    {
        if (server().port == 0)
            QFAIL(
                "no test cluster: SCOREBOOK_PG_CLUSTER/conninfo is missing (CTest's postgres.cluster.start makes it)");
    }

    void connectsWithPostgresDialect()
    {
        Live db;
        QVERIFY(db.gw.messages.isEmpty());
        QCOMPARE(gCurrentDb->dialect(), SqlDialect::Postgres);
        QCOMPARE(SqlText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
        const QStringList names = { "O'Brien", "a;b", "100%", "[x]", "计算机科学与技术", "a\\b", "张三 " };
        for (const QString& n : names)
            gCurrentDb->ExeSql(QStringLiteral("Insert into  专业信息 (专业名称)values(") + SqlText(n) + u')');
        RecordsetPtr all
            = gCurrentDb->OpenRecordset(QStringLiteral("select [专业名称] from dbo.[专业信息] order by [ID]"));
        QStringList back;
        for (all->MoveFirst(); !all->Eof(); all->MoveNext())
            back << all->value(0).toString();
        QCOMPARE(back, names);
        QCOMPARE(text(QStringLiteral("select count(1) from 专业信息 where 专业名称=N'a;b'")), QStringLiteral("1"));
    }

    // A database an earlier version's script made (no exams, levels or marks; scores in two terms,
    // one of them not in 学期信息) is brought up to date by the upgrade statements, which can run
    // again without a change.
    void earlierDatabaseUpgrades()
    {
        TestEnv env;
        ScriptedGateway gw;
        pointSettingsAt(freshDatabase(), server().password);
        QVERIFY(gCurrentDb->isOpen());
        QStringList earlier;
        for (QString st : PostgresSchema::statements()) {
            if (st.contains(QStringLiteral("考试信息")) || st.contains(QStringLiteral("考试权重"))
                || st.contains(QStringLiteral("等级")) || st.contains(QStringLiteral("学校设置"))
                || st.contains(QStringLiteral("考试科目")) || st.contains(QStringLiteral("学生班级记录")))
                continue;
            st.replace(QStringLiteral(", \"考试编号\" INTEGER, \"成绩标记\" TEXT"), QString());
            st.replace(QStringLiteral(", c.\"考试编号\" AS \"考试编号\", c.\"成绩标记\" AS \"成绩标记\""), QString());
            earlier << st;
        }
        env.exec(earlier);
        env.exec({ QStringLiteral("insert into 学期信息 (学期名称) values ('T1')"),
            QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('1', '甲', '一班')"),
            QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('1', '数学', 'T1', 90)"),
            QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('1', '数学', 'T2', 80)") });
        QVERIFY_THROWS_EXCEPTION(DbError, text(QStringLiteral("select count(*) from 考试信息")));
        for (int run = 0; run < 2; ++run) {
            // A score written without its exam meanwhile: the second run, with the server's rules
            // there, puts it under its term's main exam too.
            if (run == 1)
                env.exec({ QStringLiteral(
                    "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('1', '语文', 'T1', 70)") });
            gCurrentDb->BeginTrans();
            env.exec(PostgresSchema::upgradeStatements());
            gCurrentDb->CommitTrans();
        }
        QCOMPARE(text(QStringLiteral("select count(*) from 考试信息 where 考试名称 = '期末' and 主考试 = '是'")),
            QStringLiteral("2"));
        QCOMPARE(text(QStringLiteral("select count(*) from 成绩信息 c join 考试信息 e on e.ID = c.考试编号 and "
                                     "e.学期信息 = c.学期信息 and e.考试名称 = '期末'")),
            QStringLiteral("3"));
        QCOMPARE(text(QStringLiteral("select count(*) from 等级方案")), QStringLiteral("2"));
        QCOMPARE(text(QStringLiteral("select count(*) from 等级划分")), QStringLiteral("10"));
        QCOMPARE(text(QStringLiteral("select 考试编号 from viw成绩 where 学期信息 = 'T2'")),
            text(QStringLiteral("select ID from 考试信息 where 学期信息 = 'T2'")));
        // One history row however often the upgrade ran, from the first listed term with scores.
        QCOMPARE(text(QStringLiteral("select count(*) from 学生班级记录")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral(
                     "select 班级名称 || ' ' || 起始学期 || ' ' || 原因 from 学生班级记录 where 学号 = '1'")),
            QStringLiteral("一班 T1 入学"));
    }

    // The class of each student then, on the server: the sheet, a term's read and every term's.
    void pastClasses()
    {
        Live db;
        db.env.exec(pastclasses::rows());
        QStringList sheet;
        for (const auto& st : queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("第一学期")).students)
            sheet << st.number;
        QCOMPARE(sheet, (QStringList { "101", "102" }));
        const auto rowsOf = [](const QString& cls, const QString& term) {
            const SelectionScores read
                = SelectionScores::read({ QString(), cls, term, QStringLiteral("数学"), true, ExamChoice::main(), {} });
            QStringList out;
            for (const SelectionScores::Score& s : read.scores())
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(read.students()[s.student].number, read.students()[s.student].className, s.term,
                               QString::number(*s.score));
            out.sort();
            return out;
        };
        QCOMPARE(rowsOf(QStringLiteral("二班"), QStringLiteral("第二学期")),
            (QStringList { "101 二班 第二学期 90", "102 一班 第二学期 60", "201 二班 第二学期 40" }));
        QCOMPARE(rowsOf(QStringLiteral("一班"), QString()),
            (QStringList { "101 一班 第一学期 80", "101 二班 第二学期 90", "102 一班 第一学期 70",
                "102 一班 第二学期 60", "201 二班 第一学期 50", "201 二班 第二学期 40" }));
    }

    void fieldsAndTypeCodes()
    {
        Live db;
        db.env.addSampleScores();
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select * from [成绩信息]"));
        const QStringList names = { "ID", "学号", "科目名称", "学期信息", "分数", "考试编号", "成绩标记" };
        const QList<int> codes = { AdoType::Integer, AdoType::VarWChar, AdoType::VarWChar, AdoType::VarWChar,
            AdoType::Double, AdoType::Integer, AdoType::VarWChar };
        QCOMPARE(rs->fieldCount(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(rs->field(i).name, names[i]);
            QCOMPARE(rs->field(i).type, codes[i]);
        }
    }

    void countsSumsBandsAndRanking()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::countsOfSampleScores();

        // The class sheet, grouped by the server: 张三 in 数学 and 语文, 李四 in 数学 only.
        const ClassScoreSheetData sheet = queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("第一学期"));
        QCOMPARE(sheet.subjects, QStringList({ "数学", "语文" }));
        QCOMPARE(sheet.students.size(), 2);
        QCOMPARE(sheet.students[0].number, QStringLiteral("101"));
        QCOMPARE(sheet.students[0].scores.value(0), 85.0);
        QCOMPARE(sheet.students[1].number, QStringLiteral("102"));
        QCOMPARE(sheet.students[1].scores.value(0), 100.0);
    }

    // The class sheet of one exam and of the 总评 as on the embedded database (TermExamsFixture.h),
    // the groups from the server; its group order is its own, so the students are compared sorted.
    void classSheetOfExamsOnTheServer()
    {
        Live db;
        db.env.exec(termexams::rows()
            + QStringList { QStringLiteral("insert into 科目信息 (科目名称) values ('数学')"),
                QStringLiteral("insert into 科目信息 (科目名称) values ('语文')") });
        using termexams::Sheet;
        for (const auto& [choice, which] :
            { std::pair { ExamChoice::of(11), Sheet::Midterm }, std::pair { ExamChoice::main(), Sheet::Final },
                std::pair { ExamChoice::overall(), Sheet::Overall } }) {
            QStringList shown
                = termexams::sheetText(queryClassScoreSheet(QStringLiteral("一班"), QStringLiteral("T1"), choice));
            QStringList expected = termexams::expected(which);
            std::sort(shown.begin() + 1, shown.end());
            std::sort(expected.begin() + 1, expected.end());
            QCOMPARE(shown, expected);
        }
    }

    // A long list's first screen at once, the rest read on a connection of its own to the server.
    void firstRowsThenTheRest()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::firstRowsThenTheRest();
        // Inside a transaction the rest is not cancelled (that would abort the transaction): a result
        // long enough to be still on its way when the first rows are there.
        gCurrentDb->BeginTrans();
        bool complete = true;
        QCOMPARE(
            gCurrentDb
                ->OpenRecordsetFirstRows(QStringLiteral("select g from generate_series(1, 1000000) g"), 2, &complete)
                ->RecordCount(),
            2);
        QVERIFY(!complete);
        gCurrentDb->ExeSql(QStringLiteral("Insert into 科目信息 (科目名称) values ('生物')"));
        gCurrentDb->CommitTrans();
        QCOMPARE(text(QStringLiteral("select count(*) from 科目信息 where 科目名称 = '生物'")), QStringLiteral("1"));
    }

    void sortAndFilterTheResult()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::sortAndFilterOfSampleScores();
    }

    void errorsAndTransactions()
    {
        Live db;
        try {
            gCurrentDb->ExeSql(QStringLiteral(
                "Insert into  成绩信息 (学号,科目名称,学期信息,分数)values('101','数学','第一学期','1.2.3')"));
            QFAIL("a score that is no number was stored");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("1.2.3")), qPrintable(e.description()));
        }
        EngineChecks::rollbackAndCommit();
    }

    // A statement that runs past StatementTimeout is stopped by the server; the user reads why in
    // Chinese, and the connection goes on working.
    void aStatementPastItsTimeIsStopped()
    {
        TestEnv env;
        ScriptedGateway gw;
        pointSettingsAt(freshDatabase(), server().password);
        WriteIni(QStringLiteral("StatementTimeout"), QStringLiteral("1"));
        QVERIFY(gCurrentDb->isOpen());
        try {
            QueryValue(QStringLiteral("select pg_sleep(3)"));
            QFAIL("a statement of 3 s ran past a timeout of 1 s");
        } catch (const DbError& e) {
            QVERIFY2(dbErrorCause(e.description()).contains(QStringLiteral("超时")), qPrintable(e.description()));
        }
        QCOMPARE(text(QStringLiteral("select 1")), QStringLiteral("1"));
        ClearGlobals();
    }

    // The server restarts under the program: the next action fails with the server's words and a
    // Chinese cause, writes nothing of a transaction that was open, and the action after it finds
    // the server again.
    void theServerRestartsInTheMiddle()
    {
        Live db;
        db.env.addSampleScores();
        const auto restart = [] {
            QProcess p;
            p.start(QStringLiteral(SCOREBOOK_FIXTURES "/../../scripts/pg-test-cluster.sh"),
                { QStringLiteral("restart"), qEnvironmentVariable("SCOREBOOK_PG_CLUSTER") });
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        const QString insert = QStringLiteral("Insert into  科目信息 (科目名称)values(%1)");

        QVERIFY(restart());
        try {
            QueryValue(QStringLiteral("select count(1) from 成绩信息"));
            QFAIL("a statement on the restarted server's old connection answered");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("connection"), Qt::CaseInsensitive),
                qPrintable(e.description()));
        }
        QCOMPARE(text(QStringLiteral("select count(1) from 成绩信息")), QStringLiteral("5"));

        {
            DbTransaction tx(gCurrentDb.get());
            gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("物理"))));
            QVERIFY(restart());
            QVERIFY_THROWS_EXCEPTION(DbError, gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("化学")))));
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QCOMPARE(text(QStringLiteral("select count(1) from 科目信息")), QStringLiteral("0"));
        gCurrentDb->ExeSql(insert.arg(SqlText(QStringLiteral("生物"))));
        QCOMPARE(text(QStringLiteral("select count(1) from 科目信息")), QStringLiteral("1"));
    }

    // The entry grid's one save on the server: an update, an insert and a delete in batched
    // statements, in one transaction.
    void scoreAndExamStatements()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::scoreAndExamStatements();
    }

    // Each change written with its record on the server, and a lock refusing the next.
    void scoreChangesRecorded()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::scoreChangesRecorded();
    }

    // The history of score changes read on the server, newest first and narrowed.
    void scoreHistoryRead()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::scoreHistoryRead();
    }

    // A batch undone on the server, a conflict left and then ticked, the undos undone.
    void batchUndone()
    {
        Live db;
        db.env.addSampleScores();
        EngineChecks::batchUndone();
    }

    // A year-end with 留级, 转出, a graduating class, a new class and a new term committed on the
    // server, then undone back to the rows as they were.
    void yearEndCommittedAndUndone()
    {
        Live db;
        YearEndFixture::makeSchool(db.env);
        const auto rows = [] {
            return QStringList { queryRows(QStringLiteral("select 学号, 所属班级 from 学生信息 order by 学号")),
                queryRows(QStringLiteral("select 班级名称, 所属专业, 年级 from 班级信息 order by 班级名称")),
                queryRows(QStringLiteral("select 学期名称 from 学期信息 order by ID")),
                queryRows(QStringLiteral("select 学号, 班级名称, 起始学期, 原因 from 学生班级记录 order by ID")),
                queryRows(QStringLiteral("select 设置名称, 设置值 from 学校设置 order by 设置名称")) };
        };
        const QStringList before = rows();
        Database& d = gCurrentDb.get();
        YearEndPlan plan;
        plan.newTerm = QStringLiteral("2025-2026学年第一学期");
        plan.classes = YearEndProposal::proposeAll(YearEnd::readSchool(d).classes, YearEndProposal::defaultPatterns(),
            2025, YearEndProposal::kDefaultStudyYears);
        plan.exceptions = { { "102", StudentFate::Repeat, {} }, { "202", StudentFate::Leave, {} } };
        QString refusal;
        const qint64 id = YearEnd::commit(d, plan, QStringLiteral("admin"), &refusal);
        QVERIFY2(id > 0, qPrintable(refusal));
        QCOMPARE(queryRows(QStringLiteral("select 学号, 所属班级 from 学生信息 where 学号 in ('101', '102', '111', "
                                          "'301') order by 学号")),
            QStringLiteral("101,初二(1)班|102,初一(1)班|111,初二(2)班|301,初三(1)班"));
        QCOMPARE(queryRows(QStringLiteral("select 原因, count(1) from 学生班级记录 where 结转编号 = %1 group by 原因 "
                                          "order by 原因")
                               .arg(id)),
            QStringLiteral("入学,8|升级,6|毕业,2|留级,1|转出,1"));
        db.env.exec({ QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('401', '数学', "
                                     "'2025-2026学年第一学期', 70)") });
        QVERIFY(YearEndUndo::refusal(d, id, QStringLiteral("admin")).contains("计算机2401班 数学：1 条"));
        db.env.exec({ QStringLiteral("delete from 成绩信息 where 学期信息 = '2025-2026学年第一学期'") });
        const YearEndUndo::Result r = YearEndUndo::undo(d, id, QStringLiteral("admin"));
        QVERIFY2(r.undone, qPrintable(r.refusal));
        QCOMPARE(rows(), before);
    }

    void theEntryGridSavesOnTheServer()
    {
        Live db;
        db.env.addSampleScores();
        db.gw.answerMessages({ MsgStyle::Yes }); // the question before a stored score is deleted
        const std::unique_ptr<ScoreEntryWindow> w = loadedGrid();
        ScoreGridModel* m = w->model();
        const auto cell = [m](const QString& number, const QString& subject) {
            int row = -1, column = -1;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->text(r, 0) == number)
                    row = r;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->subject(c) == subject)
                    column = c;
            return m->index(row, column);
        };
        QVERIFY(cell(QStringLiteral("101"), QStringLiteral("数学")).isValid());
        QCOMPARE(m->text(cell("101", "数学").row(), cell("101", "数学").column()), QStringLiteral("85"));
        QVERIFY(m->setData(cell("101", "数学"), QStringLiteral("90"), Qt::EditRole));
        QVERIFY(m->setData(cell("102", "语文"), QStringLiteral("70.5"), Qt::EditRole));
        QVERIFY(m->setData(cell("101", "语文"), QString(), Qt::EditRole));
        QVERIFY(w->saveChanges());
        const auto score = [](const char* number, const char* subject) {
            return text(
                QStringLiteral("select 分数 from 成绩信息 where 学号='%1' and 科目名称='%2' and 学期信息='第一学期'")
                    .arg(QString::fromUtf8(number), QString::fromUtf8(subject)));
        };
        QCOMPARE(score("101", "数学"), QStringLiteral("90"));
        QCOMPARE(score("102", "语文"), QStringLiteral("70.5"));
        QCOMPARE(text(QStringLiteral("select count(1) from 成绩信息 where 学号='101' and 科目名称='语文'")),
            QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("select count(1) from 成绩信息")), QStringLiteral("5"));
    }

    // The grid on a term of two exams: the 总评 column read over both, a mark typed over the main
    // exam's row without an exam, written as that exam's with 分数 empty.
    void theEntryGridsExamsAndMarksOnTheServer()
    {
        Live db;
        db.env.addSampleScores();
        db.env.exec(
            { "INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序) VALUES ('期中', '第一学期', '期中', 1)",
                "INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES ('期末', '第一学期', "
                "'期末', 2, '是')" });
        const QString mid = text(QStringLiteral("select ID from 考试信息 where 考试名称='期中'"));
        const QString last = text(QStringLiteral("select ID from 考试信息 where 考试名称='期末'"));
        db.env.exec({ QStringLiteral("INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) VALUES "
                                     "('101', '数学', '第一学期', %1, 75)")
                          .arg(mid),
            QStringLiteral("INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (%1, '', 40), (%2, '', 60)")
                .arg(mid, last) });
        const std::unique_ptr<ScoreEntryWindow> w = loadedGrid();
        ScoreGridModel* m = w->model();
        QCOMPARE(m->content().subjects, (QStringList { "数学", "语文" }));
        const int math = ScoreGridModel::kFirstScoreColumn, mathOverall = m->scoreColumnEnd();
        QCOMPARE(m->columnCount(), mathOverall + 2);
        // 101: (75×40 + 85×60) ÷ 100 = 81; 102 sat 期末 alone.
        QCOMPARE(m->text(0, mathOverall), QStringLiteral("81"));
        QCOMPARE(m->text(1, mathOverall), QStringLiteral("100"));
        QVERIFY(m->setData(m->index(1, math), QStringLiteral("缺"), Qt::EditRole));
        QVERIFY(w->saveChanges());
        QCOMPARE(text(QStringLiteral(
                     "select coalesce(cast(分数 as varchar(20)), '-') || 成绩标记 || cast(考试编号 as "
                     "varchar(20)) from 成绩信息 where 学号='102' and 科目名称='数学' and 学期信息='第一学期'")),
            QStringLiteral("-缺考") + last);
        QCOMPARE(m->text(1, math), QStringLiteral("缺考"));
        QCOMPARE(m->text(1, mathOverall), QStringLiteral("缺考"));
        QCOMPARE(m->text(0, mathOverall), QStringLiteral("81"));
    }

    // The settings window's one save: A—E renamed and given to 数学, a new default scheme, the five
    // levels deleted, 作弊计零 set, in one transaction on the server.
    void levelSettingsStoredOnTheServer()
    {
        Live db;
        db.env.exec(Schema::builtInLevelSchemes()); // as the script starts a database
        const LevelSchemes before = LevelSchemes::read(gCurrentDb.get());
        QCOMPARE(before.schemes().size(), 2);
        LevelScheme ae = before.schemes()[1];
        ae.name = QStringLiteral("字母");
        LevelScheme two;
        two.name = QStringLiteral("两级");
        two.isDefault = true;
        two.levels = { { QStringLiteral("合格"), 59.5 }, { QStringLiteral("不合格"), 0 } };
        {
            DbTransaction transaction(gCurrentDb.get());
            LevelSchemes::write(gCurrentDb.get(), { ae, two }, { { QStringLiteral("数学"), QStringLiteral("字母") } });
            SchoolSettings::writeCheatingCountsAsZero(gCurrentDb.get(), true);
            transaction.commit();
        }
        QCOMPARE(text(QStringLiteral("select count(1) from 等级方案")), QStringLiteral("2"));
        QCOMPARE(
            text(QStringLiteral("select 方案名称 from 等级方案 where ID = %1").arg(ae.id)), QStringLiteral("字母"));
        QCOMPARE(text(QStringLiteral("select 方案名称 from 等级方案 where 默认方案 = 1")), QStringLiteral("两级"));
        QCOMPARE(text(QStringLiteral("select d.下限 from 等级划分 d join 等级方案 s on s.ID = d.方案编号 where "
                                     "d.等级名称 = '合格' and s.方案名称 = '两级'")),
            QStringLiteral("59.5"));
        QCOMPARE(text(QStringLiteral("select count(1) from 等级划分")), QStringLiteral("7"));
        QCOMPARE(text(QStringLiteral("select s.方案名称 from 科目等级方案 k join 等级方案 s on s.ID = k.方案编号 where "
                                     "k.科目名称 = '数学'")),
            QStringLiteral("字母"));
        QCOMPARE(text(QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '作弊计零'")), QStringLiteral("是"));
    }

    // An import on the server: numbers and marks in one batch of inserts and one of updates, each
    // row under its exam (a changed row without one under its term's main exam), a term without
    // exams given its 期末 first, every row recorded.
    void theImportWritesMarksIntoExamsOnTheServer()
    {
        Live db;
        db.env.addSampleScores();
        db.env.exec({ "Insert into 科目信息 (科目名称) values ('数学')",
            "Insert into 科目信息 (科目名称) values ('语文')", "Insert into 科目信息 (科目名称) values ('英语')",
            "Insert into 学期信息 (学期名称) values ('第一学期')",
            "Insert into 学期信息 (学期名称) values ('第二学期')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期中','第一学期','期中',1,'否')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',2,'是')" });
        const ImportSource source = ImportSource::fromText(QStringLiteral("学号,科目名称,学期信息,考试,分数\n"
                                                                          "101,数学,第一学期,期中,缺考\n"
                                                                          "102,数学,第一学期,期中,77\n"
                                                                          "101,数学,第一学期,,90\n"
                                                                          "101,语文,第一学期,,作弊\n"
                                                                          "201,英语,第二学期,,66\n"));
        QStringList headers;
        QString error;
        QVERIFY2(source.readHeader(&headers, &error), qPrintable(error));
        ImportPlan plan(gCurrentDb.get(), ImportKind::ScoresLong, QString(), false);
        plan.setColumns(headers, matchColumns(importFields(ImportKind::ScoresLong), headers));
        QVERIFY2(readInto(plan, source, {}, &error), qPrintable(error));
        QCOMPARE(plan.count(ImportItem::New), 3);
        QCOMPARE(plan.count(ImportItem::Change), 2);
        QVERIFY(writeImport(gCurrentDb.get(), plan, currentActor()).conflicts.isEmpty());
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select c.学号, c.科目名称, c.学期信息, e.考试名称, c.分数, c.成绩标记 from 成绩信息 c left join "
            "考试信息 e on e.ID = c.考试编号 order by c.ID"));
        QStringList rows;
        for (int i = 0; i < rs->RecordCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 6; ++c)
                row << (Value::text(rs->valueAt(i, c)).isEmpty() ? QStringLiteral("-")
                                                                 : Value::text(rs->valueAt(i, c)));
            rows << row.join(u' ');
        }
        QCOMPARE(rows,
            (QStringList { "101 数学 第一学期 期末 90 -", "101 语文 第一学期 期末 - 作弊", "102 数学 第一学期 - 100 -",
                "102 数学 第二学期 - 59 -", "201 英语 第一学期 - 90 -", "101 数学 第一学期 期中 - 缺考",
                "102 数学 第一学期 期中 77 -", "201 英语 第二学期 期末 66 -" }));
        // One batch of the import, a record for each of the five rows written.
        QCOMPARE(text(QStringLiteral("select 来源 || '/' || 记录数 from 成绩修改批次")), QStringLiteral("导入/5"));
        QCOMPARE(text(QStringLiteral("select count(1) from 成绩修改记录")), QStringLiteral("5"));
    }

    // A refused login, a database that is not there and a port nobody answers on: a message in
    // Chinese naming the cause and the server, and the next start asks for the settings again.
    void connectionFailures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("cause");
        QTest::newRow("password") << "password"
                                  << "数据库服务器拒绝登录";
        QTest::newRow("database") << "database"
                                  << "没有这个数据库";
        QTest::newRow("port") << "port"
                              << "无法连接数据库服务器，请检查网络和服务器名";
    }
    void connectionFailures()
    {
        QFETCH(QString, what);
        QFETCH(QString, cause);
        TestEnv env;
        ScriptedGateway gw;
        pointSettingsAt(what == QLatin1String("database") ? QStringLiteral("无此库") : QStringLiteral("postgres"),
            what == QLatin1String("password") ? QStringLiteral("wrong") : server().password);
        if (what == QLatin1String("port"))
            WriteIni(QStringLiteral("SqlServer"), QStringLiteral("postgresql://127.0.0.1:1"));
        QVERIFY(!gCurrentDb->isOpen());
        QCOMPARE(gw.messages.size(), 1);
        QVERIFY2(gw.messages[0].prompt.contains(cause), qPrintable(gw.messages[0].prompt));
        QVERIFY2(gw.messages[0].prompt.contains(QStringLiteral("postgresql://")), qPrintable(gw.messages[0].prompt));
        QCOMPARE(ReadIni(QStringLiteral("SqlUser")), QString());
    }

    // The printed script makes the schema through psql in one transaction; a second run fails on
    // its first table and leaves one administrator.
    void scriptRunsInPsql()
    {
        const Server s = server();
        const QString database = freshDatabase();
        QProcess tool;
        tool.start(QStringLiteral(SCOREBOOK_DB_TOOL), { QStringLiteral("postgres-script") });
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray script = tool.readAllStandardOutput();
        QVERIFY(script.contains("CREATE TABLE \"成绩信息\""));

        const auto psql = [&](const QByteArray& input, const QStringList& extra = {}) {
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("PGPASSWORD"), s.password);
            p.setProcessEnvironment(e);
            p.start(QStringLiteral("psql"),
                QStringList { QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port),
                    QStringLiteral("-U"), s.user, QStringLiteral("-d"), database, QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qAt") }
                    + extra);
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(30000);
            return std::pair { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed() };
        };
        QCOMPARE(psql(script).first, 0);
        QVERIFY(psql(script).first != 0);
        QCOMPARE(
            psql("select count(*) from \"管理员信息\" where \"管理员名称\" = 'admin'").second, QStringLiteral("1"));
        QVERIFY(psql("select \"密码\" from \"管理员信息\"").second.startsWith(QStringLiteral("$argon2id$")));

        // The program works on what the script made.
        TestEnv env;
        ScriptedGateway gw;
        pointSettingsAt(database, s.password);
        QVERIFY(gCurrentDb->isOpen());
        QCOMPARE(text(QStringLiteral("select count(1) from [管理员信息]")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPostgres)
#include "tst_postgres.moc"
