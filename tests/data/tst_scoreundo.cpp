#include "data/Database.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/ScoreUndo.h"
#include "shell/Globals.h"
#include "support/QueryRows.h"
#include "support/SampleBatches.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QTest>

#include <memory>

// The undo of a whole batch: every score it changed back to its value before, as a batch of its
// own; scores changed since left alone unless chosen; the states of entry refusing it whole.
// Scores and records are read back with the tests' own queries.
class TestScoreUndo : public QObject
{
    Q_OBJECT

    const ScoreActor admin { QStringLiteral("admin") };
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> gateway;
    qint64 exam = 0; // 第一学期's 期末; the sample rows have no exam of their own and are its

    ScoreKey key(const char* number, const char* subject) const
    {
        return SampleBatches::firstTermKey(number, subject, exam);
    }
    static qint64 rowId(const char* number, const char* subject)
    {
        return SampleBatches::firstTermRowId(number, subject);
    }
    static QString scores()
    {
        return queryRows(QStringLiteral("select 学号, 科目名称, 学期信息, 分数, 成绩标记 from 成绩信息 order by 学号, "
                                        "科目名称, 学期信息, 分数"));
    }
    static QString recordsOf(qint64 batch)
    {
        return queryRows(QStringLiteral("select 学号, 科目名称, 原值, 新值 from 成绩修改记录 where 批次编号 = %1 "
                                        "order by ID")
                             .arg(batch));
    }
    static QString batchCount() { return queryRows(QStringLiteral("select count(*) from 成绩修改批次")); }

    qint64 save(const QList<ScoreChange>& changes) { return SampleBatches::write(changes, ScoreSource::Grid, admin); }
    ScoreUndoResult undo(qint64 batch, const QSet<int>& ticked = {}, const QString& reason = QString())
    {
        Database& db = gCurrentDb.get();
        DbTransaction tx(db);
        const ScoreUndoResult r = ScoreUndo::write(db, ScoreUndo::plan(db, batch), ticked, admin, reason);
        if (r.written())
            tx.commit();
        return r;
    }

    // A grid save: 101 数学 85 → 88, 101 语文 9.5 → 缺考, 102 数学 100 deleted, 102 英语 77.5 added.
    qint64 saveFourChanges()
    {
        return save({ { rowId("101", "数学"), key("101", "数学"), "85", "88" },
            { rowId("101", "语文"), key("101", "语文"), "9.5", "缺考" },
            { rowId("102", "数学"), key("102", "数学"), "100", "" }, { 0, key("102", "英语"), "", "77.5" } });
    }

    static void addBackends()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("odbc") << "odbc";
    }
    void open(const QString& backend)
    {
        if (backend == QLatin1String("odbc"))
            env->prepareOdbcSqlite();
        else
            env->prepare();
        env->addSampleScores();
        exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("第一学期"));
    }

    const QString sampleScores = QStringLiteral("101,数学,第一学期,85,|101,语文,第一学期,9.5,|102,数学,第一学期,100,|"
                                                "102,数学,第二学期,59,|201,英语,第一学期,90,");
    const QString afterFourChanges
        = QStringLiteral("101,数学,第一学期,88,|101,语文,第一学期,,缺考|"
                         "102,数学,第二学期,59,|102,英语,第一学期,77.5,|201,英语,第一学期,90,");

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        gateway = std::make_unique<ScriptedGateway>();
    }
    void cleanup()
    {
        gCurrentDb.release();
        gateway.reset();
        env.reset();
    }

    // Nothing changed since the batch: the plan lists each score with no conflict, and the undo
    // puts back every value (a deleted row added again, an added one deleted) as a batch of its own.
    void undoWithoutConflictsPutsEveryScoreBack_data() { addBackends(); }
    void undoWithoutConflictsPutsEveryScoreBack()
    {
        QFETCH(QString, backend);
        open(backend);
        const qint64 batch = saveFourChanges();
        QCOMPARE(scores(), afterFourChanges);

        const ScoreUndoPlan plan = ScoreUndo::plan(gCurrentDb.get(), batch);
        QVERIFY(plan.found());
        QCOMPARE(plan.source, QStringLiteral("批量录入"));
        QVERIFY(plan.undoneBy.isEmpty());
        QStringList items;
        for (const ScoreUndoItem& i : plan.items)
            items << QStringList { i.key.number, i.name, i.key.subject, i.examName, i.written, i.restores, i.now,
                i.conflict ? "conflict" : "-", i.leftAlone }
                         .join(u',');
        QCOMPARE(items,
            QStringList({ "101,张三,数学,期末,88,85,88,-,", "101,张三,语文,期末,缺考,9.5,缺考,-,",
                "102,李四,数学,期末,,100,,-,", "102,李四,英语,期末,77.5,,77.5,-," }));

        const ScoreUndoResult r = undo(batch, {}, QStringLiteral("填错了班级"));
        QVERIFY2(r.written(), qPrintable(r.refusal));
        QCOMPARE(r.undone, 4);
        QCOMPARE(r.left, 0);
        QCOMPARE(scores(), sampleScores);
        QCOMPARE(recordsOf(r.batch), QStringLiteral("101,数学,88,85|101,语文,缺考,9.5|102,数学,,100|102,英语,77.5,"));
        QCOMPARE(queryRows(QStringLiteral("select 来源, 撤销批次, 原因, 记录数, 账号 from 成绩修改批次 where ID = %1")
                               .arg(r.batch)),
            QStringLiteral("撤销,%1,填错了班级,4,admin").arg(batch));
    }

    // The undo is a batch like any other: undone in turn it gives back what the first batch wrote;
    // the first batch then reads as undone, by the first undo.
    void theUndoOfTheUndoRestoresTheBatch()
    {
        open(QStringLiteral("embedded"));
        const qint64 batch = saveFourChanges();
        const qint64 first = undo(batch).batch;
        QVERIFY(first > 0);

        const ScoreUndoPlan again = ScoreUndo::plan(gCurrentDb.get(), batch);
        QCOMPARE(again.undoneBy.size(), 1);
        QCOMPARE(again.undoneBy[0].batch, first);
        QCOMPARE(again.undoneBy[0].account, QStringLiteral("admin"));

        const ScoreUndoResult r = undo(first);
        QVERIFY2(r.written(), qPrintable(r.refusal));
        QCOMPARE(scores(), afterFourChanges);
        QCOMPARE(recordsOf(r.batch), QStringLiteral("101,数学,85,88|101,语文,9.5,缺考|102,数学,100,|102,英语,,77.5"));
        QCOMPARE(queryRows(QStringLiteral("select 撤销批次 from 成绩修改批次 where ID = %1").arg(r.batch)),
            QString::number(first));
    }

    // The batch changed four scores; a later save changed one again, deleted one and added one the
    // batch had deleted. Those three are conflicts: each keeps its score unless ticked; the fourth
    // goes back whatever is ticked. Item order: 101 数学, 101 语文, 201 英语, 102 数学.
    void conflictsAreLeftAloneUnlessTicked_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("undone");
        QTest::newRow("none ticked") << QList<int> {}
                                     << "101,数学,第一学期,95,|101,语文,第一学期,9.5,|102,数学,第一学期,70,|"
                                        "102,数学,第二学期,59,"
                                     << 1;
        QTest::newRow("the deleted one ticked") << QList<int> { 2 }
                                                << "101,数学,第一学期,95,|101,语文,第一学期,9.5,|102,数学,第一学期,"
                                                   "70,|102,数学,第二学期,59,|201,英语,第一学期,90,"
                                                << 2;
        QTest::newRow("all ticked") << QList<int> { 0, 2, 3 }
                                    << "101,数学,第一学期,85,|101,语文,第一学期,9.5,|102,数学,第一学期,100,|"
                                       "102,数学,第二学期,59,|201,英语,第一学期,90,"
                                    << 4;
    }
    void conflictsAreLeftAloneUnlessTicked()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, expected);
        QFETCH(int, undone);
        open(QStringLiteral("embedded"));
        const qint64 batch = save({ { rowId("101", "数学"), key("101", "数学"), "85", "88" },
            { rowId("101", "语文"), key("101", "语文"), "9.5", "10" },
            { rowId("201", "英语"), key("201", "英语"), "90", "91" },
            { rowId("102", "数学"), key("102", "数学"), "100", "" } });
        save({ { rowId("101", "数学"), key("101", "数学"), "88", "95" },
            { rowId("201", "英语"), key("201", "英语"), "91", "" }, { 0, key("102", "数学"), "", "70" } });

        const ScoreUndoPlan plan = ScoreUndo::plan(gCurrentDb.get(), batch);
        QList<bool> conflicts;
        QStringList now;
        for (const ScoreUndoItem& i : plan.items) {
            conflicts << i.conflict;
            now << i.now;
        }
        QCOMPARE(conflicts, QList<bool>({ true, false, true, true }));
        QCOMPARE(now, QStringList({ "95", "10", "", "70" }));

        const ScoreUndoResult r = undo(batch, QSet<int>(ticked.cbegin(), ticked.cend()));
        QVERIFY2(r.written(), qPrintable(r.refusal));
        QCOMPARE(r.undone, undone);
        QCOMPARE(r.left, 4 - undone);
        QCOMPARE(scores(), expected);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from 成绩修改记录 where 批次编号 = %1").arg(r.batch)),
            QString::number(undone));
    }

    // Scores the undo cannot put back, whatever is ticked: a student deleted since with the score
    // the batch deleted, and a key that holds two rows now. A score changed twice in the batch is
    // one item, from its first value to its last.
    void whatCannotBeUndoneIsLeftAlone()
    {
        open(QStringLiteral("embedded"));
        const qint64 batch = save({ { rowId("101", "数学"), key("101", "数学"), "85", "88" },
            { rowId("101", "数学"), key("101", "数学"), "88", "90" },
            { rowId("201", "英语"), key("201", "英语"), "90", "" },
            { rowId("102", "数学"), key("102", "数学"), "100", "99" } });
        env->exec({ "Delete from 学生信息 where 学号 = '201'",
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数) values "
                           "('102','数学','第一学期',%1,50)")
                .arg(exam) });

        const ScoreUndoPlan plan = ScoreUndo::plan(gCurrentDb.get(), batch);
        QCOMPARE(plan.items.size(), 3);
        QCOMPARE(plan.items[0].restores, QStringLiteral("85"));
        QCOMPARE(plan.items[0].written, QStringLiteral("90"));
        QVERIFY(plan.items[0].leftAlone.isEmpty());
        QVERIFY(plan.items[1].leftAlone.contains(QStringLiteral("学生已删除")));
        QVERIFY(plan.items[2].conflict);
        QVERIFY(plan.items[2].leftAlone.contains(QStringLiteral("2 条成绩")));

        const ScoreUndoResult r = undo(batch, { 0, 1, 2 });
        QVERIFY2(r.written(), qPrintable(r.refusal));
        QCOMPARE(r.undone, 1);
        QCOMPARE(r.left, 2);
        QCOMPARE(scores(),
            QStringLiteral("101,数学,第一学期,85,|101,语文,第一学期,9.5,|102,数学,第一学期,50,|102,数学,第一学期,99,|"
                           "102,数学,第二学期,59,"));
    }

    // A locked class and subject refuses the undo whole, naming the lock: no score and no record written.
    void aLockRefusesTheWholeUndo()
    {
        open(QStringLiteral("embedded"));
        const qint64 batch = save({ { rowId("101", "数学"), key("101", "数学"), "85", "88" },
            { rowId("201", "英语"), key("201", "英语"), "90", "91" } });
        {
            DbTransaction tx(gCurrentDb.get());
            QString why;
            QCOMPARE(ScoreStateChanges::lock(gCurrentDb.get(), exam, { { "一班", "数学" } }, admin, &why), 1);
            tx.commit();
        }
        const QString before = scores();
        const ScoreUndoResult r = undo(batch);
        QVERIFY(!r.written());
        QVERIFY(!r.changedMeanwhile);
        QVERIFY2(r.refusal.contains(QStringLiteral("一班 数学")) && r.refusal.contains(QStringLiteral("锁定")),
            qPrintable(r.refusal));
        QCOMPARE(scores(), before);
        QCOMPARE(batchCount(), QStringLiteral("1"));
    }

    // A change after the preview, of a score or by another undo of the batch, refuses the write of
    // the preview the user saw: nothing is written.
    void aChangeAfterThePreviewRefusesIt_data()
    {
        QTest::addColumn<bool>("anotherUndo");
        QTest::newRow("a score changed") << false;
        QTest::newRow("undone by another") << true;
    }
    void aChangeAfterThePreviewRefusesIt()
    {
        QFETCH(bool, anotherUndo);
        open(QStringLiteral("embedded"));
        const qint64 batch = saveFourChanges();
        const ScoreUndoPlan seen = ScoreUndo::plan(gCurrentDb.get(), batch);
        if (anotherUndo)
            QVERIFY(undo(batch).written());
        else
            save({ { rowId("101", "数学"), key("101", "数学"), "88", "60" } });
        const QString before = scores();
        const QString batches = batchCount();

        DbTransaction tx(gCurrentDb.get());
        const ScoreUndoResult r = ScoreUndo::write(gCurrentDb.get(), seen, {}, admin);
        tx.commit();
        QVERIFY(!r.written());
        QVERIFY(r.changedMeanwhile);
        QVERIFY2(r.refusal.contains(anotherUndo ? QStringLiteral("已撤销") : QStringLiteral("预览时为 88，现在为 60")),
            qPrintable(r.refusal));
        QCOMPARE(scores(), before);
        QCOMPARE(batchCount(), batches);
    }
};

QTEST_MAIN(TestScoreUndo)
#include "tst_scoreundo.moc"
