#include "data/Database.h"
#include "data/DbError.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The one write path of the scores: each change written with its record in one batch, both or
// neither; the states of entry refusing changes; submitting, locking and reopening recorded.
class TestScoreChanges : public QObject
{
    Q_OBJECT

    static QStringList rows(const QString& sql) { return queryRowList(sql); }
    static QStringList scores()
    {
        return rows(
            QStringLiteral("select 学号, 科目名称, 学期信息, 考试编号, 分数, 成绩标记 from 成绩信息 order by 学号, "
                           "科目名称, 学期信息"));
    }
    static QStringList records()
    {
        return rows(QStringLiteral("select b.来源, b.账号, r.学号, r.科目名称, r.学期信息, r.考试编号, r.原值, r.新值 "
                                   "from 成绩修改记录 r join 成绩修改批次 b on b.ID = r.批次编号 order by r.ID"));
    }
    static qint64 rowId(const QString& number, const QString& subject)
    {
        return rows(
            QStringLiteral("select ID from 成绩信息 where 学号 = '%1' and 科目名称 = '%2' and 学期信息 = '第一学期'")
                .arg(number, subject))
            .value(0)
            .toLongLong();
    }

    ScoreWriteResult writeBatch(const ScoreBatch& batch, const ScoreActor& actor = { QStringLiteral("admin") })
    {
        DbTransaction tx(gCurrentDb.get());
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, actor);
        tx.commit();
        return r;
    }

    ScriptedGateway gateway;
    TestEnv* env = nullptr;
    qint64 exam = 0; // 第一学期's 期末
    QString examText;

private slots:
    void init()
    {
        env = new TestEnv;
        env->prepare();
        env->addSampleScores();
        exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("第一学期"));
        examText = QString::number(exam);
    }
    void cleanup()
    {
        gCurrentDb.release();
        delete env;
    }

    // A batch adds, changes, marks and deletes rows; each change has its record with the value
    // before and after, and nothing that changes nothing is recorded.
    void eachChangeIsWrittenWithItsRecord()
    {
        const ScoreKey k101m { "101", "数学", "第一学期", exam }, k101y { "101", "语文", "第一学期", exam },
            k102m { "102", "数学", "第一学期", exam }, k102e { "102", "英语", "第一学期", exam },
            k201e { "201", "英语", "第一学期", exam };
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        batch.changes = {
            { rowId("101", "数学"), k101m, "85", "88" }, // changed
            { rowId("101", "语文"), k101y, "9.5", "缺考" }, // a mark
            { rowId("102", "数学"), k102m, "100", "" }, // deleted
            { 0, k102e, "", "77.5" }, // added
            { rowId("201", "英语"), k201e, "90", "90" }, // the same: not written
        };
        const ScoreWriteResult r = writeBatch(batch);
        QVERIFY(r.written());
        QVERIFY(r.batch > 0);
        QCOMPARE(scores(),
            QStringList({ "101|数学|第一学期|" + examText + "|88|", "101|语文|第一学期|" + examText + "||缺考",
                "102|数学|第二学期||59|", "102|英语|第一学期|" + examText + "|77.5|", "201|英语|第一学期||90|" }));
        const QString e = examText;
        QCOMPARE(records(),
            QStringList({ "批量录入|admin|101|数学|第一学期|" + e + "|85|88",
                "批量录入|admin|101|语文|第一学期|" + e + "|9.5|缺考",
                "批量录入|admin|102|数学|第一学期|" + e + "|100|",
                "批量录入|admin|102|英语|第一学期|" + e + "||77.5" }));
        QCOMPARE(rows(QStringLiteral("select 记录数 from 成绩修改批次")), QStringList({ "4" }));
    }

    // The score window may move a row to another key: the old key loses its score and the new one gets it.
    void aMovedRowIsRecordedUnderBothKeys()
    {
        ScoreBatch batch;
        batch.source = ScoreSource::Correction;
        batch.reason = QStringLiteral("学号录错");
        batch.changes = { { rowId("101", "数学"), { "102", "物理", "第一学期", exam }, "85", "86",
            { "101", "数学", "第一学期", exam } } };
        QVERIFY(writeBatch(batch).written());
        QCOMPARE(rows(QStringLiteral("select count(*) from 成绩信息 where 学号 = '101' and 科目名称 = '数学'")),
            QStringList({ "0" }));
        QCOMPARE(rows(QStringLiteral("select 分数 from 成绩信息 where 学号 = '102' and 科目名称 = '物理'")),
            QStringList({ "86" }));
        QCOMPARE(records(),
            QStringList({ "更正|admin|101|数学|第一学期|" + examText + "|85|",
                "更正|admin|102|物理|第一学期|" + examText + "||86" }));
        QCOMPARE(rows(QStringLiteral("select 原因 from 成绩修改批次")), QStringList({ "学号录错" }));
    }

    // A locked class and subject refuses every change, an administrator's too, naming the lock and
    // who set it; a submitted one refuses all but an administrator. A refused batch writes nothing.
    void statesRefuseChanges_data()
    {
        QTest::addColumn<QString>("state"); // lock, submit
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("written");
        QTest::newRow("locked, administrator") << "lock" << true << false;
        QTest::newRow("locked, teacher") << "lock" << false << false;
        QTest::newRow("submitted, administrator") << "submit" << true << true;
        QTest::newRow("submitted, teacher") << "submit" << false << false;
    }
    void statesRefuseChanges()
    {
        QFETCH(QString, state);
        QFETCH(bool, administrator);
        QFETCH(bool, written);
        const ScoreActor boss { QStringLiteral("教务处") };
        TestAccounts::add(gCurrentDb.get(), boss.account, AccountRole::AcademicOffice);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("李老师"),
            administrator ? AccountRole::Administrator : AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" }, { {}, "二班", "数学", "第一学期" } });
        {
            DbTransaction tx(gCurrentDb.get());
            QString why;
            if (state == QStringLiteral("lock"))
                QCOMPARE(ScoreStateChanges::lock(gCurrentDb.get(), exam, { { "一班", "数学" } }, boss, &why), 1);
            else
                QCOMPARE(ScoreStateChanges::submit(gCurrentDb.get(), exam, { { "一班", "数学" } }, boss), 1);
            tx.commit();
        }
        const QStringList before = scores();
        ScoreBatch batch;
        batch.changes = { { 0, { "201", "数学", "第一学期", exam }, "", "70" }, // 二班: open
            { rowId("102", "数学"), { "102", "数学", "第一学期", exam }, "100", "99" } }; // 一班 数学
        const ScoreWriteResult r = writeBatch(batch, { QStringLiteral("李老师") });
        QCOMPARE(r.written(), written);
        if (written) {
            QCOMPARE(records().size(), 2);
            return;
        }
        QCOMPARE(scores(), before);
        QVERIFY(records().isEmpty());
        QVERIFY2(r.refusal.contains(QStringLiteral("一班 数学（第一学期 期末）")), qPrintable(r.refusal));
        QVERIFY2(r.refusal.contains(QStringLiteral("由 教务处 ")), qPrintable(r.refusal));
        QVERIFY(r.refusal.contains(state == QStringLiteral("lock") ? QStringLiteral("锁定") : QStringLiteral("提交")));
    }

    // Submit, lock and reopen: who may, the reason a reopening needs, and every step recorded.
    void statesChangeAsTheRulesAllow()
    {
        Database& db = gCurrentDb.get();
        const ScoreActor teacher { QStringLiteral("李老师") }, admin { QStringLiteral("admin") };
        const ScoreStateChanges::Cells cells = { { "一班", "数学" }, { "一班", "语文" } };
        TestAccounts::add(db, teacher.account, AccountRole::SubjectTeacher,
            { { {}, "一班", "数学", "第一学期" }, { {}, "一班", "语文", "第一学期" } });
        DbTransaction tx(db);
        QString why;
        QCOMPARE(ScoreStateChanges::submit(db, exam, cells, teacher), 2);
        QCOMPARE(ScoreStateChanges::submit(db, exam, cells, teacher), 0); // already submitted
        QCOMPARE(ScoreStateChanges::lock(db, exam, cells, teacher, &why), -1);
        QVERIFY(why.contains(QStringLiteral("管理员")));
        QCOMPARE(ScoreStateChanges::lock(db, exam, { { "一班", "数学" } }, admin, &why), 1);
        QCOMPARE(ScoreStateChanges::reopen(db, exam, cells, admin, QStringLiteral("  "), &why), -1);
        QVERIFY(why.contains(QStringLiteral("原因")));
        QCOMPARE(ScoreStateChanges::reopen(db, exam, cells, teacher, QStringLiteral("改错"), &why), -1);
        const ScoreStates now = ScoreStates::read(db, { exam });
        QCOMPARE(now.of(exam, "一班", "数学"), EntryState::Locked);
        QCOMPARE(now.of(exam, "一班", "语文"), EntryState::Submitted);
        QCOMPARE(now.of(exam, "二班", "数学"), EntryState::Entering);
        QCOMPARE(
            ScoreStateChanges::reopen(db, exam, { { "一班", "数学" } }, admin, QStringLiteral("成绩录错"), &why), 1);
        QCOMPARE(ScoreStates::read(db, { exam }).of(exam, "一班", "数学"), EntryState::Entering);
        tx.commit();
        QCOMPARE(rows(QStringLiteral(
                     "select 科目名称, 原状态, 新状态, 账号, coalesce(原因, '') from 成绩状态记录 order by ID")),
            QStringList({ "数学|录入中|已提交|李老师|", "语文|录入中|已提交|李老师|", "数学|已提交|已锁定|admin|",
                "数学|已锁定|录入中|admin|成绩录错" }));
    }

    // A statement that fails after the rows were written (a trigger refusing one record) leaves
    // neither the rows nor any record.
    void aFailureMidBatchLeavesNeither()
    {
        env->exec({ QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON 成绩修改记录 WHEN NEW.学号 = '201' "
                                   "BEGIN SELECT RAISE(ABORT, 'planted'); END") });
        const QStringList before = scores();
        ScoreBatch batch;
        batch.changes = { { rowId("101", "数学"), { "101", "数学", "第一学期", exam }, "85", "60" },
            { rowId("201", "英语"), { "201", "英语", "第一学期", exam }, "90", "91" } };
        QVERIFY_THROWS_EXCEPTION(DbError, writeBatch(batch));
        QCOMPARE(scores(), before);
        QVERIFY(records().isEmpty());
        QCOMPARE(rows(QStringLiteral("select count(*) from 成绩修改批次")), QStringList({ "0" }));
    }

    // A program killed (kill -9) between writing the rows and their records: on the next opening
    // the scores and the record agree, as before the batch.
    void aKilledWriterLeavesScoresAndRecordsAgreeing()
    {
        const QStringList before = scores();
        const qint64 id = rowId("101", "数学");
        gCurrentDb.release(); // the child opens the file itself
        const pid_t child = fork();
        if (child == 0) {
            Database::setStatementLog([](const QString& s) {
                if (s.contains(QStringLiteral("成绩修改批次")))
                    ::kill(::getpid(), SIGKILL); // the rows are written, their records not yet
            });
            ScoreBatch batch;
            batch.changes = { { id, { "101", "数学", "第一学期", exam }, "85", "12" } };
            DbTransaction tx(gCurrentDb.get());
            ScoreChanges::write(gCurrentDb.get(), batch, { QStringLiteral("admin") });
            tx.commit();
            ::_exit(0); // not reached
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(scores(), before);
        QVERIFY(records().isEmpty());
    }
};

QTEST_MAIN(TestScoreChanges)
#include "tst_scorechanges.moc"
