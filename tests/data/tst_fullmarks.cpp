#include "data/DbError.h"
#include "data/FullMarks.h"
#include "data/SubjectOrder.h"
#include "shell/Globals.h"
#include "support/TestEnv.h"

#include <QTest>

// Full marks per subject: the table on every embedded database, 100 wherever nothing is stored.
class TestFullMarks : public QObject
{
    Q_OBJECT

private slots:
    void storedMarksAndTheDefault()
    {
        TestEnv env;
        env.prepare();
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("语文")), FullMarks::kDefault);
        FullMarks::store(gCurrentDb.get(), { { QStringLiteral("语文"), 150.0 }, { QStringLiteral("体育"), 30.0 } });
        FullMarks::store(gCurrentDb.get(), { { QStringLiteral("体育"), 40.0 } }); // replaces, no second row
        const FullMarks marks = FullMarks::read(gCurrentDb.get());
        QCOMPARE(marks.stored().size(), 2);
        QCOMPARE(marks.of(QStringLiteral("语文")), 150.0);
        QCOMPARE(marks.of(QStringLiteral("体育")), 40.0);
        QCOMPARE(marks.of(QStringLiteral("数学")), 100.0);
    }

    // Subjects in the school's order: as added (ID) until the administrator places them, placed ones
    // first and the rest after them as added; names that are no subject after those.
    void subjectsInTheSchoolsOrder()
    {
        TestEnv env;
        env.prepare();
        // Added 语文, 数学, 英语: character-code order would be 数学, 英语, 语文.
        env.exec({ QStringLiteral("insert into 科目信息 (科目名称) values ('语文')"),
            QStringLiteral("insert into 科目信息 (科目名称) values ('数学')"),
            QStringLiteral("insert into 科目信息 (科目名称) values ('英语')") });
        QCOMPARE(SubjectOrder::read(gCurrentDb.get()).subjects(), QStringList({ "语文", "数学", "英语" }));

        SubjectOrder::store(gCurrentDb.get(), { QStringLiteral("英语"), QStringLiteral("语文") });
        SubjectOrder::store(
            gCurrentDb.get(), { QStringLiteral("英语"), QStringLiteral("语文"), QStringLiteral("英语") });
        const SubjectOrder order = SubjectOrder::read(gCurrentDb.get());
        QCOMPARE(order.subjects(), QStringList({ "英语", "语文", "数学" }));
        QCOMPARE(order.arranged({ "物理", "数学", "化学", "英语", "语文" }),
            QStringList({ "英语", "语文", "数学", "物理", "化学" }));

        // A database without the table (a server not yet upgraded): the order they were added.
        env.exec({ QStringLiteral("drop table 科目顺序") });
        QCOMPARE(SubjectOrder::read(gCurrentDb.get()).subjects(), QStringList({ "语文", "数学", "英语" }));
        QVERIFY_THROWS_EXCEPTION(DbError, SubjectOrder::store(gCurrentDb.get(), { QStringLiteral("数学") }));
    }

    void olderDatabaseGetsTheTableWhenOpened()
    {
        TestEnv env;
        env.prepare();
        // A file of the version before full marks were kept.
        env.exec({ QStringLiteral("drop table 科目满分"), QStringLiteral("PRAGMA user_version = 0") });
        // Without the table every subject has 100 and storing is refused, not half done.
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("语文")), 100.0);
        QVERIFY_THROWS_EXCEPTION(DbError, FullMarks::store(gCurrentDb.get(), { { QStringLiteral("语文"), 150.0 } }));
        ClearGlobals();
        QVERIFY(gCurrentDb->isOpen());
        FullMarks::store(gCurrentDb.get(), { { QStringLiteral("语文"), 150.0 } });
        QCOMPARE(FullMarks::read(gCurrentDb.get()).of(QStringLiteral("语文")), 150.0);
    }
};

QTEST_GUILESS_MAIN(TestFullMarks)
#include "tst_fullmarks.moc"
