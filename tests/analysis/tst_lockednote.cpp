#include "ScoreFixture.h"

#include "analysis/MultiLineTextBox.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/ScoreStates.h"
#include "shell/Globals.h"
#include "support/PdfReader.h"
#include "support/TestAccounts.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace fixture;

// The statistics' figures and the report cards say so while any class × subject they show is not
// locked for the exam shown. Term T1 has 期中 (11) and 期末 (12, its main exam, chosen by default):
//   一班: 甲 数学 80 and 语文 70, 乙 数学 90 (期末) and 语文 60 (a row without an exam: 期末's);
//         甲 数学 55 in 期中;
//   二班: 丙 数学 50 (期末), never locked.
class TestLockedNote : public QObject, public WindowFixture<StatisticsWindow>
{
    Q_OBJECT

    const QString kNote = QStringLiteral("注：所示成绩尚未全部锁定（录入中或已提交），可能还会变动。");

    QStringList textLines() { return control<MultiLineTextBox>("Text1")->Text().split(QStringLiteral("\r\n")); }

    // The figures of 一班 in T1's 期末, its ranks compared with 期中 or with none.
    void run(const QString& subject, bool compared)
    {
        box("班级")->setText(QStringLiteral("一班"));
        QVERIFY(pick(box("学期信息"), QStringLiteral("T1")));
        box("科目名称")->setText(subject);
        QTest::mouseClick(control<QRadioButton>(subject.isEmpty() ? "Option2" : "Option1"), Qt::LeftButton);
        control<QComboBox>("对比考试")->setCurrentText(compared ? QStringLiteral("期中") : QStringLiteral("（无）"));
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY2(gw->messages.isEmpty(), qPrintable(gw->prompts().join(u'|')));
    }

    // "exam/class/subject" cells of T1 set to a state by an administrator.
    static void setStates(const QStringList& locked, const QStringList& submitted)
    {
        DbTransaction tx(gCurrentDb.get());
        const ScoreActor admin { QStringLiteral("教务处") };
        TestAccounts::add(gCurrentDb.get(), admin.account, AccountRole::AcademicOffice);
        for (const QString& cell : submitted) {
            const QStringList p = cell.split(u'/');
            ScoreStateChanges::submit(gCurrentDb.get(), p[0].toLongLong(), { { p[1], p[2] } }, admin);
        }
        for (const QString& cell : locked) {
            const QStringList p = cell.split(u'/');
            QString why;
            QVERIFY(ScoreStateChanges::lock(gCurrentDb.get(), p[0].toLongLong(), { { p[1], p[2] } }, admin, &why) == 1);
        }
        tx.commit();
    }

private slots:
    void init()
    {
        start({
            major("理科"),
            schoolClass("一班", "理科"),
            schoolClass("二班", "理科"),
            subject("数学"),
            subject("语文"),
            term("T1"),
            student("01", "甲", "一班"),
            student("02", "乙", "一班"),
            student("03", "丙", "二班"),
            "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (11, '期中', 'T1', "
            "'期中', 1, "
            "'')",
            "INSERT INTO 考试信息 (ID, 考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (12, '期末', 'T1', "
            "'期末', 2, "
            "'是')",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('01', '数学', 'T1', 80, 12)",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('01', '语文', 'T1', 70, 12)",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('02', '数学', 'T1', 90, 12)",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数) VALUES ('02', '语文', 'T1', 60)",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('01', '数学', 'T1', 55, 11)",
            "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数, 考试编号) VALUES ('03', '数学', 'T1', 50, 12)",
        });
    }
    void cleanup() { stop(); }

    void statisticsNote_data()
    {
        QTest::addColumn<QString>("subject"); // empty: the totals
        QTest::addColumn<bool>("compared"); // with 期中
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<QStringList>("submitted");
        QTest::addColumn<bool>("noted");
        QTest::newRow("nothing locked") << "数学" << false << QStringList() << QStringList() << true;
        QTest::newRow("the subject locked")
            << "数学" << false << QStringList { "12/一班/数学" } << QStringList() << false;
        QTest::newRow("submitted only") << "数学" << false << QStringList() << QStringList { "12/一班/数学" } << true;
        QTest::newRow("another class locked")
            << "数学" << false << QStringList { "12/二班/数学" } << QStringList() << true;
        QTest::newRow("another exam locked")
            << "数学" << false << QStringList { "11/一班/数学" } << QStringList() << true;
        QTest::newRow("another subject locked")
            << "数学" << false << QStringList { "12/一班/语文" } << QStringList() << true;
        QTest::newRow("totals, one of two subjects locked")
            << "" << false << QStringList { "12/一班/数学" } << QStringList() << true;
        // The ranks compared with 期中 show its 数学 too.
        QTest::newRow("compared with an exam not locked")
            << "数学" << true << QStringList { "12/一班/数学" } << QStringList() << true;
        QTest::newRow("compared with an exam locked")
            << "数学" << true << QStringList { "12/一班/数学", "11/一班/数学" } << QStringList() << false;
        // 二班 stays unlocked: only 一班's scores are shown.
        QTest::newRow("totals, both subjects locked")
            << "" << false << QStringList { "12/一班/数学", "12/一班/语文" } << QStringList() << false;
    }
    void statisticsNote()
    {
        QFETCH(QString, subject);
        QFETCH(bool, compared);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, submitted);
        QFETCH(bool, noted);
        setStates(locked, submitted);
        open();
        run(subject, compared);
        const QStringList lines = textLines();
        // 数学: 80 and 90, mean 85; the totals 150 and 150, mean 150.
        QCOMPARE(lines.value(2),
            subject.isEmpty() ? QStringLiteral(" 总人数: 2 总分数: 300 平均分:150")
                              : QStringLiteral(" 总人数: 2 总分数: 170 平均分:85"));
        QCOMPARE(lines.size(), noted ? 9 : 8);
        QCOMPARE(lines.contains(kNote), noted);
    }

    // Each card carries the line while the class's scores are not all locked, and loses it once they
    // are, those of 期中 included: the cards' 进退步 compare with it.
    void reportCardsNote()
    {
        open();
        QTemporaryDir dir;
        for (const bool locked : { false, true }) {
            if (locked)
                setStates({ "12/一班/数学", "12/一班/语文", "11/一班/数学" }, {}); // 期中 for the 进退步
            box("班级")->setText(QStringLiteral("一班"));
            QVERIFY(pick(box("学期信息"), QStringLiteral("T1")));
            gw->previews.clear();
            QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
            QCOMPARE(gw->previews.size(), 1);
            const QString pdf = dir.filePath(locked ? QStringLiteral("locked.pdf") : QStringLiteral("open.pdf"));
            gw->previews[0].printTo(pdf);
            const QStringList pages = PdfReader::pageTexts(pdf);
            QCOMPARE(pages.size(), 2);
            for (QString page : pages) {
                page.remove(u' ').remove(u'\n');
                QVERIFY2(page.contains(QStringLiteral("姓名：")), qPrintable(page));
                QVERIFY2(page.contains(kNote) != locked, qPrintable(page));
            }
        }
    }
};

QTEST_MAIN(TestLockedNote)
#include "tst_lockednote.moc"
