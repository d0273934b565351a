#include "ScoreFixture.h"

#include "analysis/BandChart.h"
#include "analysis/MultiLineTextBox.h"
#include "analysis/ReportListView.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "maintenance/CopyableTable.h"
#include "support/PdfReader.h"
#include "support/XlsxReader.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace fixture;

// One class and term as every window, printout and export shows it, against figures worked out by
// hand: half points, a student without a score in one subject and one without any.
//   甲 数学 85.5, 语文 84.5 (total 170); 乙 92.5, 60 (152.5); 丙 59.5 and no 语文 row; 丁 a row
//   without a score in 数学.
//   数学: 85.5 + 92.5 + 59.5 = 237.5 over 3, mean 79.1666…, median 85.5, population deviation
//   sqrt(((6.333…)² + (13.333…)² + (19.666…)²) / 3) = 14.197…; bands 1, 0, 0, 1, 1; 丁 absent.
//   Totals: 170 + 152.5 = 322.5 over 2, mean 161.25, deviation 8.75; of 200 they are 85 and 76.25
//   points, bands 0, 0, 1, 1, 0; 丙 and 丁 absent.
class TestSameFigures : public QObject, public WindowFixture<StatisticsWindow>
{
    Q_OBJECT

    QStringList textLines() { return control<MultiLineTextBox>("Text1")->Text().split(QStringLiteral("\r\n")); }
    // The figures' last line while their scores are not all locked (nothing is locked here).
    const QString kNotLocked = QStringLiteral("注：所示成绩尚未全部锁定（录入中或已提交），可能还会变动。");
    BandChart* chart() { return control<BandChart>("MSChart1"); }

    void run(bool allSubjects)
    {
        box("班级")->setText(QStringLiteral("一班"));
        box("学期信息")->setText(QStringLiteral("T1"));
        box("科目名称")->setText(QStringLiteral("数学"));
        QTest::mouseClick(control<QRadioButton>(allSubjects ? "Option2" : "Option1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY(gw->messages.isEmpty());
    }

    // The statistics window's PDF, blanks removed.
    QString exportedPdf(const QTemporaryDir& dir, const QString& name)
    {
        gw->answerSaveFileNames({ dir.filePath(name) });
        QTest::mouseClick(control<QPushButton>("cmdPdf"), Qt::LeftButton);
        return PdfReader::pageTexts(dir.filePath(name)).join(u'\n').remove(u' ');
    }

private slots:
    void init()
    {
        start({
            major("理科"),
            schoolClass("一班", "理科"),
            subject("数学"),
            subject("语文"),
            term("T1"),
            student("01", "甲", "一班"),
            student("02", "乙", "一班"),
            student("03", "丙", "一班"),
            student("04", "丁", "一班"),
            score("01", "数学", "T1", "85.5"),
            score("01", "语文", "T1", "84.5"),
            score("02", "数学", "T1", "92.5"),
            score("02", "语文", "T1", "60"),
            score("03", "数学", "T1", "59.5"),
            score("04", "数学", "T1", "NULL"),
        });
    }
    void cleanup() { stop(); }

    void oneSubjectEverywhere()
    {
        open();
        run(false);
        QCOMPARE(textLines(),
            QStringList({ "科目名称 : 数学", "", " 总人数: 3 总分数: 237.5 平均分:79.17", "0-59 人数:1  占: 33.33%",
                "60-69 人数:0  占: 0.00%", "70-79 人数:0  占: 0.00%", "80-89 人数:1  占: 33.33%",
                "90-100 人数:1  占: 33.33%", kNotLocked }));
        const QList<QStringList> table = { { "参考人数", "3" }, { "缺考", "1" }, { "平均分", "79.17" },
            { "中位数", "85.5" }, { "标准差(总体)", "14.2" }, { "最高分", "92.5 乙" }, { "最低分", "59.5 丙" },
            { "及格率(≥满分60%)", "66.67%" }, { "优秀率(≥满分85%)", "66.67%" }, { "0-59", "1" }, { "60-69", "0" },
            { "70-79", "0" }, { "80-89", "1" }, { "90-100", "1" },
            // The default scheme: 92.5 优秀, 85.5 良好, 59.5 不及格.
            { "优秀", "1（33.33%）" }, { "良好", "1（33.33%）" }, { "中等", "0（0.00%）" }, { "及格", "0（0.00%）" },
            { "不及格", "1（33.33%）" } };
        QCOMPARE(control<CopyableTable>("FiguresTable")->rows(), table);
        QCOMPARE(chart()->values(), QList<qreal>({ 1, 0, 0, 1, 1 }));
        QCOMPARE(chart()->axisMaximum(), 3.0);
        QCOMPARE(chart()->valueLabels(), QStringList({ "33%", "0%", "0%", "33%", "33%" }));
        const QList<QStringList> ranking = { { "1", "02", "乙", "92.5" }, { "2", "01", "甲", "85.5" },
            { "3", "03", "丙", "59.5" }, { "", "04", "丁", "" } };
        QCOMPARE(rows(control<ReportListView>("ListView1")), ranking);

        QTemporaryDir dir;
        const QString pdf = exportedPdf(dir, QStringLiteral("数学.pdf"));
        for (const char* expected : { "总人数:3总分数:237.5平均分:79.17", "0-59人数:1占:33.33%", "平均分79.17", "缺考1",
                 "最高分92.5乙", "201甲85.5", "303丙59.5" })
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), expected);
    }

    void totalsEverywhere()
    {
        open();
        run(true);
        QCOMPARE(textLines(),
            QStringList({ "总成绩:", "", " 总人数: 2 总分数: 322.5 平均分:161.25", "0-59 人数:0  占: 0.00%",
                "60-69 人数:0  占: 0.00%", "70-79 人数:1  占: 50.00%", "80-89 人数:1  占: 50.00%",
                "90-100 人数:0  占: 0.00%", kNotLocked }));
        const QList<QStringList> table = control<CopyableTable>("FiguresTable")->rows();
        QCOMPARE(table.mid(0, 7),
            QList<QStringList>({ { "参考人数", "2" }, { "缺考", "2" }, { "平均分", "161.25" }, { "中位数", "161.25" },
                { "标准差(总体)", "8.75" }, { "最高分", "170 甲" }, { "最低分", "152.5 乙" } }));
        QCOMPARE(table.mid(9, 5),
            QList<QStringList>(
                { { "0-59", "0" }, { "60-69", "0" }, { "70-79", "1" }, { "80-89", "1" }, { "90-100", "0" } }));
        // Of the full marks' 200: 170 is 85 % (良好), 152.5 is 76.25 % (中等).
        QCOMPARE(table.mid(14),
            QList<QStringList>({ { "优秀", "0（0.00%）" }, { "良好", "1（50.00%）" }, { "中等", "1（50.00%）" },
                { "及格", "0（0.00%）" }, { "不及格", "0（0.00%）" } }));
        QCOMPARE(chart()->values(), QList<qreal>({ 0, 0, 1, 1, 0 }));
        QCOMPARE(chart()->axisMaximum(), 2.0);
        // The total ranking: the two whole totals ranked, 丙 with what he has, 丁 with nothing.
        auto* totals = control<ReportListView>("TotalRanking");
        QCOMPARE(column(totals, 2), QStringList({ "01", "02", "03", "04" }));
        QCOMPARE(column(totals, 4), QStringList({ "170", "152.5", "59.5", "" }));
        QCOMPARE(column(totals, 6), QStringList({ "", "", "缺考1科", "缺考2科" }));

        QTemporaryDir dir;
        const QString pdf = exportedPdf(dir, QStringLiteral("总成绩.pdf"));
        for (const char* expected : { "总人数:2总分数:322.5平均分:161.25", "平均分161.25", "最低分152.5乙" })
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), expected);

        // The report cards: each student's scores as stored, the total their exact sum.
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        QCOMPARE(gw->previews.size(), 1);
        gw->previews[0].printTo(dir.filePath(QStringLiteral("cards.pdf")));
        QStringList pages = PdfReader::pageTexts(dir.filePath(QStringLiteral("cards.pdf")));
        QCOMPARE(pages.size(), 4);
        for (QString& page : pages)
            page.remove(u' ');
        const QList<QStringList> cards
            = { { "姓名：甲", "数学85.5", "语文84.5", "总分170" }, { "姓名：乙", "数学92.5", "语文60", "总分152.5" },
                  { "姓名：丙", "数学59.5", "语文缺考", "总分59.5（缺考1科）" },
                  { "姓名：丁", "数学缺考", "语文缺考", "总分缺考2科" } };
        for (int p = 0; p < cards.size(); ++p)
            for (const QString& expected : cards[p])
                QVERIFY2(pages[p].contains(expected), qPrintable(pages[p]));
    }

    // The class sheet and its workbook: the stored scores, blanks for none, each total the exact sum
    // of the row (170 and 152.5, as above; the 数学 column adds up to the 237.5 of the statistics).
    void classSheetAndItsExport()
    {
        ScoreQueryWindow query;
        query.show();
        QVERIFY(QTest::qWaitForWindowExposed(&query));
        query.findChild<DataCombo*>(QStringLiteral("班级"))->setText(QStringLiteral("一班"));
        query.findChild<DataCombo*>(QStringLiteral("Text4"))->setText(QStringLiteral("T1"));
        QTest::mouseClick(query.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        const QList<QStringList> sheet = { { "01", "甲", "85.5", "84.5", "170" }, { "02", "乙", "92.5", "60", "152.5" },
            { "03", "丙", "59.5", "", "59.5" }, { "04", "丁", "", "", "" } };
        QCOMPARE(headers(query.findChild<ReportListView*>(QStringLiteral("ListView1"))),
            QStringList({ "学号", "姓名", "数学", "语文", "总分" }));
        QCOMPARE(rows(query.findChild<ReportListView*>(QStringLiteral("ListView1"))), sheet);

        QTest::mouseClick(query.findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        QCOMPARE(gw->openedDocuments.size(), 1);
        QVector<QStringList> cells;
        QVERIFY(readFirstSheet(gw->openedDocuments[0], &cells));
        QCOMPARE(cells.size(), 5);
        for (int r = 0; r < sheet.size(); ++r) {
            QStringList row = cells[r + 1];
            while (row.size() < sheet[r].size()) // a workbook row ends at its last written cell
                row << QString();
            QCOMPARE(row, sheet[r]);
        }
    }
};

QTEST_MAIN(TestSameFigures)
#include "tst_samefigures.moc"
