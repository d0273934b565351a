#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/ScoreUndo.h"
#include "maintenance/ScoreGridData.h"
#include "shell/Globals.h"
#include "support/FreshDatabaseSuite.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"

#include <QTest>

#include <memory>

// The one write path and the entry grid take a score's class from the term of the score: after a
// 调班 an old term's score follows the old class's lock and teachers, and its grid lists the
// class as it was. A student who has left the school keeps their
// scores read-only, an undo of theirs too; nothing of a refused batch is written.
class TestTermClassWrites : public FreshDatabaseSuite
{
    Q_OBJECT

    qint64 first = 0, second = 0; // the terms' 期末

    // T1 < T2. 101 甲 in 一班 in T1, moved to 二班 in T2; 102 乙 in 一班 (no rows); 301 丙 in 三班
    // in T1, graduated in T2; 302 丁 in 一班 in T1, left (转出) in T2. Everyone has a 数学 score
    // in T1, 101 one in T2 too.
    void makeSchool()
    {
        env->exec({ "insert into 班级信息 (班级名称) values ('一班'), ('二班'), ('三班')",
            "insert into 学期信息 (学期名称) values ('T1'), ('T2')", "insert into 科目信息 (科目名称) values ('数学')",
            "insert into 学生信息 (学号, 姓名, 所属班级) values ('101', '甲', '二班'), ('102', '乙', '一班'), "
            "('301', '丙', '三班'), ('302', '丁', '一班')",
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('101', '一班', 'T1', '入学'), "
            "('101', '二班', 'T2', '调班'), ('301', '三班', 'T1', '入学'), ('301', '三班', 'T2', '毕业'), "
            "('302', '一班', 'T1', '入学'), ('302', '一班', 'T2', '转出')" });
        first = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("T1"));
        second = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("T2"));
        env->exec({ QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数) values ('101', "
                                   "'数学', 'T1', %1, 80), ('102', '数学', 'T1', %1, 75), ('301', '数学', 'T1', "
                                   "%1, 90), ('302', '数学', 'T1', %1, 60), ('101', '数学', 'T2', %2, 70)")
                        .arg(first)
                        .arg(second) });
    }

    static QString scores()
    {
        return queryRows(QStringLiteral("select 学号, 学期信息, 分数 from 成绩信息 order by 学号, 学期信息"));
    }
    static QString batches() { return queryRows(QStringLiteral("select count(*) from 成绩修改批次")); }
    static qint64 rowOf(const QString& number, const QString& term)
    {
        return queryRows(
            QStringLiteral("select ID from 成绩信息 where 学号 = '%1' and 学期信息 = '%2'").arg(number, term))
            .toLongLong();
    }

    ScoreKey key(const QString& number, const QString& term) const
    {
        return { number, QStringLiteral("数学"), term, term == QStringLiteral("T1") ? first : second };
    }
    // A change of the student's stored score in the term to the value.
    ScoreChange change(const QString& number, const QString& term, const QString& before, const QString& after) const
    {
        return { rowOf(number, term), key(number, term), before, after };
    }

    static ScoreWriteResult write(const QList<ScoreChange>& changes, const QString& account = QStringLiteral("admin"))
    {
        DbTransaction tx(gCurrentDb.get());
        ScoreBatch batch;
        batch.source = ScoreSource::Grid;
        batch.changes = changes;
        const ScoreWriteResult r = ScoreChanges::write(gCurrentDb.get(), batch, { account });
        tx.commit();
        return r;
    }

    static void lock(qint64 exam, const QString& className)
    {
        DbTransaction tx(gCurrentDb.get());
        QString why;
        QCOMPARE(ScoreStateChanges::lock(gCurrentDb.get(), exam, { { className, QStringLiteral("数学") } },
                     { QStringLiteral("admin") }, &why),
            1);
        tx.commit();
    }

private slots:
    void init()
    {
        setUp();
        makeSchool();
    }
    void cleanup() { tearDown(); }

    // Each term's grid of a class lists the students in it then who are still at the school, with their
    // scores of that term: 301 and 302 have left since, and the grid, where scores are entered, does
    // not offer them (a past term's sheet still shows them).
    void theGridListsTheClassOfItsTerm_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("students"); // number:score of 数学
        QTest::newRow("一班 then") << "一班"
                                   << "T1"
                                   << "101:80 102:75";
        QTest::newRow("一班 after") << "一班"
                                    << "T2"
                                    << "102:";
        QTest::newRow("二班 before") << "二班"
                                     << "T1"
                                     << "";
        QTest::newRow("二班 after") << "二班"
                                    << "T2"
                                    << "101:70";
        QTest::newRow("三班 then") << "三班"
                                   << "T1"
                                   << "";
    }
    void theGridListsTheClassOfItsTerm()
    {
        QFETCH(QString, className);
        QFETCH(QString, term);
        QFETCH(QString, students);
        const ScoreGridContent c
            = loadScoreGrid(gCurrentDb.get(), className, term, ExamChoice::main(), QStringLiteral("数学"), nullptr);
        QStringList shown;
        for (const GridStudent& s : c.students) {
            const QList<StoredScore> stored = c.stored.value({ s.number, QStringLiteral("数学") });
            shown << s.number + u':' + (stored.isEmpty() ? QString() : stored.first().text);
        }
        QCOMPARE(shown.join(u' '), students);
        // No score of a student outside the list is read (101's T1 score is not 二班's).
        int withScores = 0;
        for (const QString& entry : std::as_const(shown))
            withScores += entry.endsWith(u':') ? 0 : 1;
        QCOMPARE(c.stored.size(), withScores);
    }

    // Whatever the kind of change and whoever makes it, a leaver's score stays as it is, and a
    // batch with one such change writes nothing at all.
    void aLeaversScoresAreReadOnly_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("withOthers"); // beside a change of 102's that alone would be written
        QTest::newRow("update of a graduate") << "admin"
                                              << "丙（301）已毕业，其成绩只读，不能修改。" << false;
        QTest::newRow("update of a leaver") << "admin"
                                            << "丁（302）已转出，其成绩只读，不能修改。" << false;
        QTest::newRow("a leaver beside another") << "admin"
                                                 << "丁（302）已转出，其成绩只读，不能修改。" << true;
        QTest::newRow("the class's teacher then") << "王老师"
                                                  << "丁（302）已转出，其成绩只读，不能修改。" << true;
    }
    void aLeaversScoresAreReadOnly()
    {
        QFETCH(QString, account);
        QFETCH(QString, refusal);
        QFETCH(bool, withOthers);
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"), QStringLiteral("T1") } });
        const QString number = refusal.mid(2, 3);
        const QString before = scores();
        QList<ScoreChange> changes { change(number, "T1", number == "301" ? "90" : "60", "99") };
        if (withOthers)
            changes.prepend(change("102", "T1", "75", "76"));
        const ScoreWriteResult r = write(changes, account);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(scores(), before);
        QCOMPARE(batches(), QStringLiteral("0"));
    }

    // Added, deleted or moved: every change that touches a leaver's number is refused, and the
    // message counts them.
    void everyKindOfChangeOfALeaverIsRefused()
    {
        const QString before = scores();
        ScoreChange moveToLeaver = change("102", "T1", "75", "75");
        moveToLeaver.was = moveToLeaver.key;
        moveToLeaver.key.number = QStringLiteral("301");
        const ScoreWriteResult r = write({ { 0, key("302", "T2"), "", "50" }, // added in the term they left
            change("301", "T1", "90", ""), // deleted
            moveToLeaver });
        QCOMPARE(r.refusal,
            QStringLiteral("丁（302）已转出，其成绩只读，不能修改。\r\n本次共有 3 项修改因此不能保存，全部未保存。"));
        QCOMPARE(scores(), before);
        QCOMPARE(batches(), QStringLiteral("0"));
    }

    // A batch written while the student was at the school is not undone once they have left.
    void theUndoOfALeaversBatchIsRefused()
    {
        env->exec({ "delete from 学生班级记录 where 学号 = '302' and 原因 = '转出'" });
        const ScoreWriteResult written = write({ change("302", "T1", "60", "65") });
        QVERIFY2(written.written(), qPrintable(written.refusal));
        env->exec({ "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('302', '一班', 'T2', '转出')" });
        Database& db = gCurrentDb.get();
        DbTransaction tx(db);
        const ScoreUndoResult undo = ScoreUndo::write(db, ScoreUndo::plan(db, written.batch), {}, { "admin" });
        tx.commit();
        QCOMPARE(undo.refusal, QStringLiteral("丁（302）已转出，其成绩只读，不能修改。"));
        QCOMPARE(queryRows(QStringLiteral("select 分数 from 成绩信息 where 学号 = '302'")), QStringLiteral("65"));
        QCOMPARE(batches(), QStringLiteral("1"));
    }

    // After the move, T1's lock of 一班 holds 101's T1 score and 二班's does not; T2's score is
    // 二班's.
    void theLockIsTheClassesOfTheScoresTerm_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("term"); // of the lock and the change
        QTest::addColumn<bool>("refused");
        QTest::newRow("old class, old term") << "一班"
                                             << "T1" << true;
        QTest::newRow("new class, old term") << "二班"
                                             << "T1" << false;
        QTest::newRow("new class, new term") << "二班"
                                             << "T2" << true;
        QTest::newRow("old class, new term") << "一班"
                                             << "T2" << false;
    }
    void theLockIsTheClassesOfTheScoresTerm()
    {
        QFETCH(QString, locked);
        QFETCH(QString, term);
        QFETCH(bool, refused);
        lock(term == "T1" ? first : second, locked);
        const ScoreWriteResult r = write({ change("101", term, term == "T1" ? "80" : "70", "88") });
        QCOMPARE(r.written(), !refused);
        if (refused)
            QVERIFY2(r.refusal.startsWith(locked + QStringLiteral(" 数学（") + term), qPrintable(r.refusal));
        QCOMPARE(
            queryRows(QStringLiteral("select 分数 from 成绩信息 where 学号 = '101' and 学期信息 = '%1'").arg(term)),
            refused ? (term == "T1" ? QStringLiteral("80") : QStringLiteral("70")) : QStringLiteral("88"));
    }

    // A teacher's assignment is the class's in the term: 一班's T1 teacher enters 101's T1 score,
    // 二班's T1 teacher does not, and an administrator's change records 一班's teacher.
    void theTeacherIsTheClassesOfTheScoresTerm()
    {
        Database& db = gCurrentDb.get();
        TestAccounts::add(db, QStringLiteral("王老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("王老师"), QStringLiteral("一班"), QStringLiteral("数学"), QStringLiteral("T1") } });
        TestAccounts::add(db, QStringLiteral("李老师"), AccountRole::SubjectTeacher,
            { { QStringLiteral("李老师"), QStringLiteral("二班"), QStringLiteral("数学"), QStringLiteral("T1") },
                { QStringLiteral("李老师"), QStringLiteral("二班"), QStringLiteral("数学"), QStringLiteral("T2") } });
        QCOMPARE(write({ change("101", "T1", "80", "81") }, QStringLiteral("李老师")).refusal,
            QStringLiteral("您（李老师，任课教师）没有 一班 数学（T1）的任课安排，不能修改其成绩。"));
        QCOMPARE(write({ change("101", "T2", "70", "71") }, QStringLiteral("王老师")).refusal,
            QStringLiteral("您（王老师，任课教师）没有 二班 数学（T2）的任课安排，不能修改其成绩。"));
        QVERIFY(write({ change("101", "T1", "80", "82") }, QStringLiteral("王老师")).written());
        QVERIFY(write({ change("101", "T2", "70", "72") }, QStringLiteral("李老师")).written());
        const ScoreWriteResult byAdmin = write({ change("101", "T1", "82", "83") });
        QVERIFY(byAdmin.written());
        QCOMPARE(queryRows(QStringLiteral("select 任课教师 from 成绩修改代录 where 批次编号 = %1").arg(byAdmin.batch)),
            QStringLiteral("王老师"));
        QCOMPARE(scores(), QStringLiteral("101,T1,83|101,T2,72|102,T1,75|301,T1,90|302,T1,60"));
    }
};

QTEST_MAIN(TestTermClassWrites)
#include "tst_termclasswrites.moc"
