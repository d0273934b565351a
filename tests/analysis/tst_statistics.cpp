#include "ScoreFixture.h"
#include "support/LayoutChecks.h"

#include "analysis/BandChart.h"
#include "analysis/MultiLineTextBox.h"
#include "analysis/ReportListView.h"
#include "analysis/ReportSettings.h"
#include "analysis/StatisticsWindow.h"
#include "data/ClassHistory.h"
#include "data/SettingsFile.h"
#include "data/SubjectOrder.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/DataCombo.h"
#include "shell/Globals.h"
#include "shell/Twips.h"
#include "support/DesignedPixels.h"
#include "support/PdfReader.h"
#include "support/TestAccounts.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace fixture;

// The statistics window: selection messages, the figures text, the ranking and the band chart.
class TestStatistics : public QObject, public WindowFixture<StatisticsWindow>
{
    Q_OBJECT

    ReportListView* ranking() { return control<ReportListView>("ListView1"); }
    BandChart* chart() { return control<BandChart>("MSChart1"); }
    QStringList textLines() { return control<MultiLineTextBox>("Text1")->Text().split(QStringLiteral("\r\n")); }
    // The figures' last line while their scores are not all locked (nothing is locked here).
    const QStringList kNotLocked = { QStringLiteral("注：所示成绩尚未全部锁定（录入中或已提交），可能还会变动。") };

    // Selections as the user leaves them, then "生成排名".
    void run(const QString& className, const QString& term, const QString& subject, bool allSubjects = false)
    {
        box("班级")->setText(className);
        box("学期信息")->setText(term);
        box("科目名称")->setText(subject);
        QTest::mouseClick(control<QRadioButton>(allSubjects ? "Option2" : "Option1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    }

    // The lines after the first two: figures and the five bands.
    static QStringList figureLines(const QString& total, const QString& sum, const QString& average,
        const QStringList& bandCounts, const QStringList& shares)
    {
        static const QStringList labels = { "0-59 人数:", "60-69 人数:", "70-79 人数:", "80-89 人数:", "90-100 人数:" };
        QStringList out = { QStringLiteral(" 总人数: %1 总分数: %2 平均分:%3").arg(total, sum, average) };
        for (int i = 0; i < 5; ++i)
            out << labels[i] + bandCounts[i] + QStringLiteral("  占: ") + shares[i];
        return out;
    }

private slots:
    void init()
    {
        start(schoolRows()
            + QStringList {
                schoolClass("O'Neil班", "数学系"),
                subject("数学"),
                subject("语文"),
                subject("英语"),
                student("004", "赵六", "计算机1班"),
                score("001", "数学", "2023上", "95"),
                score("002", "数学", "2023上", "80"),
                score("003", "数学", "2023上", "80"),
                score("004", "数学", "2023上", "NULL"),
                score("001", "语文", "2023上", "58"),
                score("002", "语文", "2023上", "72"),
                score("003", "英语", "2023上", "64"),
                score("001", "数学", "2023下", "10"),
                score("005", "英语", "2023上", "99"),
            });
    }
    void cleanup() { stop(); }

    void layoutAtOpening()
    {
        StatisticsWindow* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("排名分析"));
        QCOMPARE(w->size(), QSize(designedPx(12480), designedPx(11640)));
        const QString wrong = misplaced(w,
            {
                { "Label3", 120, 360, 945, 195 }, // designed at the window's edge: moved in to the margin
                { "专业", 1200, 240, 1575, 300 },
                { "Label1", 120, 810, 705, 195 },
                { "科目名称", 1200, 720, 1455, 300 },
                { "Label4", 2880, 360, 825, 195 },
                { "班级", 4200, 360, 1575, 300 },
                { "Label2", 3000, 720, 945, 195 },
                { "学期信息", 4200, 720, 1575, 300 },
                { "Option1", 6000, 240, 1215, 195 },
                { "Option2", 6000, 600, 1215, 195 },
                { "Command2", 5880, 840, 1335, 360 },
                { "MSChart1", 120, 1680, 7215, 7335 }, // below the row of the exam box
                { "Label6", 3000, 1350, 945, 195 },
                { "考试", 4200, 1260, 1575, 300 },
                { "Label5", 120, 1350, 705, 195 },
                { "显示", 1200, 1260, 1455, 300 },
                { "Text1", 8160, 240, 4215, 2775 },
                { "FiguresTable", 8040, 3120, 4335, 2295 },
                { "RankingTabs", 8040, 5520, 4335, 6015 },
            });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        QVERIFY(control<QRadioButton>("Option1")->isChecked());
        QCOMPARE(control<QRadioButton>("Option2")->text(), QStringLiteral("总成绩"));
        QCOMPARE(control<MultiLineTextBox>("Text1")->Text(), QString());
        QCOMPARE(box("科目名称")->items(), QStringList({ "数学", "语文", "英语" }));
        QCOMPARE(ranking()->columnCount(), 0);
        QVERIFY(chart()->values().isEmpty());
    }

    void selectionMessages_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("allSubjects");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << false << "学期信息必选!"
                                   << "Text1";
        QTest::newRow("term first") << "计算机1班"
                                    << ""
                                    << "数学" << true << "学期信息必选!"
                                    << "Text1";
        QTest::newRow("no class") << ""
                                  << "2023上"
                                  << "数学" << false << "科目统计必须选择班级和科目!"
                                  << "";
        QTest::newRow("no subject") << "计算机1班"
                                    << "2023上"
                                    << "" << false << "科目统计必须选择班级和科目!"
                                    << "";
        QTest::newRow("all subjects, no class") << ""
                                                << "2023上"
                                                << "数学" << true << "总成绩统计必须选择班级 !"
                                                << "";
    }
    void selectionMessages()
    {
        QFETCH(QString, className);
        QFETCH(QString, term);
        QFETCH(QString, subject);
        QFETCH(bool, allSubjects);
        QFETCH(QString, message);
        QFETCH(QString, text);
        open();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        const QList<QStringList> rankingBefore = rows(ranking());
        const QList<qreal> chartBefore = chart()->values();
        QVERIFY(!chartBefore.isEmpty());
        control<MultiLineTextBox>("Text1")->setText(QStringLiteral("Text1"));

        env->recordStatements();
        run(className, term, subject, allSubjects);
        QCOMPARE(gw->prompts(), QStringList { message });
        QCOMPARE(gw->messages[0].style, 64);
        QVERIFY(env->statements.isEmpty());
        QCOMPARE(control<MultiLineTextBox>("Text1")->Text(), text);
        QCOMPARE(window->bandCounts(), QString());
        QCOMPARE(rows(ranking()), rankingBefore);
        QCOMPARE(chart()->values(), chartBefore);
    }

    void oneSubjectRun()
    {
        open();
        env->recordStatements();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        QVERIFY(gw->messages.isEmpty());
        // 95, 80, 80 and 赵六 without a score: three scores, total 255, mean 85; 赵六 counts in
        // neither the count nor a band.
        QCOMPARE(textLines(),
            QStringList({ "科目名称 : 数学", "" })
                + figureLines(
                    "3", "255", "85", { "0", "0", "0", "2", "1" }, { "0.00%", "0.00%", "0.00%", "66.67%", "33.33%" })
                + kNotLocked);
        QCOMPARE(window->bandCounts(), QStringLiteral("0|0|0|2|1"));
        QCOMPARE(window->totalCount(), 3);
        // The term typed: its exams for the exam box. Then one read of the grade (the exams, 作弊计零,
        // the account's role, the rows), the full marks and the level schemes (schemes, levels, subjects'
        // schemes) gives every figure and both rankings (a term without exams has no states of entry to read).
        QCOMPARE(env->statements.size(), 9);

        // Equal scores share a rank and the next one skips; a null score stands last without a rank.
        QCOMPARE(headers(ranking()), QStringList({ "排名", "学号", "姓名", "分数" }));
        const QList<QStringList> expected = { { "1", "001", "张三", "95" }, { "2", "002", "李四", "80" },
            { "2", "003", "王五", "80" }, { "", "004", "赵六", "" } };
        QCOMPARE(rows(ranking()), expected);
        QCOMPARE(cutColumns(ranking()).join(u"; "), QString());
        QVERIFY(ranking()->FullRowSelect() && ranking()->GridLines());
        QVERIFY(ranking()->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    void allSubjectsRunIgnoresTheSubjectBox()
    {
        open();
        // Nobody has all three subjects of the class yet: no total is counted, yet there are scores.
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("英语"), true);
        QCOMPARE(textLines(),
            QStringList({ "总成绩:", "" })
                + figureLines("0", "0", "-", { "0", "0", "0", "0", "0" }, { "-", "-", "-", "-", "-" }) + kNotLocked);

        // The students' totals: 张三 95 + 58 + 71 = 224, 李四 80 + 72 + 73 = 225, 王五 80 + 81 + 64 = 225,
        // 赵六 absent; of a full mark of 300 each is 74.67 or 75 points of 100, so all three in 70-79.
        env->exec({ score("001", "英语", "2023上", "71"), score("002", "英语", "2023上", "73"),
            score("003", "语文", "2023上", "81") });
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("英语"), true);
        QCOMPARE(textLines(),
            QStringList({ "总成绩:", "" })
                + figureLines("3", "674", "224.67", { "0", "0", "3", "0", "0" },
                    { "0.00%", "0.00%", "100.00%", "0.00%", "0.00%" })
                + kNotLocked);
        // The ranking lists every score row of the class and term.
        QCOMPARE(column(ranking(), 3), QStringList({ "95", "81", "80", "80", "73", "72", "71", "64", "58", "" }));
        QCOMPARE(column(ranking(), 0), QStringList({ "1", "2", "3", "3", "5", "6", "7", "8", "9", "" }));

        // A class name holding a quote is looked up as it is.
        env->exec({ student("009", "O'Hara", "O'Neil班"), score("009", "数学", "2023上", "66") });
        run(QStringLiteral("O'Neil班"), QStringLiteral("2023上"), QString(), true);
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(textLines().at(2), QStringLiteral(" 总人数: 1 总分数: 66 平均分:66"));
        QCOMPARE(rows(ranking()), QList<QStringList> { QStringList({ "1", "009", "O'Hara", "66" }) });
    }

    void bandBoundaries_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("bands");
        QTest::newRow("59") << "59"
                            << "1|0|0|0|0";
        QTest::newRow("60") << "60"
                            << "0|1|0|0|0";
        QTest::newRow("69") << "69"
                            << "0|1|0|0|0";
        QTest::newRow("70") << "70"
                            << "0|0|1|0|0";
        QTest::newRow("79") << "79"
                            << "0|0|1|0|0";
        QTest::newRow("80") << "80"
                            << "0|0|0|1|0";
        QTest::newRow("89") << "89"
                            << "0|0|0|1|0";
        QTest::newRow("90") << "90"
                            << "0|0|0|0|1";
        QTest::newRow("59.5") << "59.5"
                              << "1|0|0|0|0";
        QTest::newRow("negative") << "-5"
                                  << "1|0|0|0|0";
        QTest::newRow("above 100") << "105"
                                   << "0|0|0|0|1";
        QTest::newRow("null") << "NULL"
                              << "0|0|0|0|0";
    }
    void bandBoundaries()
    {
        QFETCH(QString, score);
        QFETCH(QString, bands);
        env->exec({ student("010", "单一", "数学1班"), fixture::score("010", "数学", "2023上", score) });
        open();
        run(QStringLiteral("数学1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        QCOMPARE(window->bandCounts(), bands);
        const QStringList lines = textLines();
        if (score == QLatin1String("NULL")) { // the one student has no score: nothing to count
            QCOMPARE(lines, QStringList({ "科目名称 : 数学", "", "数学1班在2023上没有数学成绩" }));
            QVERIFY(chart()->values().isEmpty());
            return;
        }
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.last(), kNotLocked.first());
        const QStringList counts = bands.split(u'|');
        for (int i = 0; i < 5; ++i)
            QVERIFY2(
                lines[3 + i].endsWith(counts[i] + QStringLiteral("  占: ") + (counts[i] == "1" ? "100.00%" : "0.00%")),
                qPrintable(lines[3 + i]));
        QCOMPARE(chart()->axisMaximum(), 1.0);
    }

    // One student a score: the sum is exact, half points kept; the mean rounded once, to hundredths.
    void averageText_data()
    {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QString>("figures");
        QTest::newRow("two thirds") << QStringList({ "1", "1", "0" }) << " 总人数: 3 总分数: 2 平均分:0.67";
        QTest::newRow("whole") << QStringList({ "80", "90" }) << " 总人数: 2 总分数: 170 平均分:85";
        QTest::newRow("half") << QStringList({ "80", "81" }) << " 总人数: 2 总分数: 161 平均分:80.5";
        QTest::newRow("negative") << QStringList({ "-3", "0" }) << " 总人数: 2 总分数: -3 平均分:-1.5";
        QTest::newRow("half points") << QStringList({ "74", "74.5" }) << " 总人数: 2 总分数: 148.5 平均分:74.25";
        QTest::newRow("halves to a whole") << QStringList({ "74.5", "75.5" }) << " 总人数: 2 总分数: 150 平均分:75";
        QTest::newRow("negative half") << QStringList({ "-3", "0.5" }) << " 总人数: 2 总分数: -2.5 平均分:-1.25";
        QTest::newRow("a score without a row's score")
            << QStringList({ "60", "NULL", "73.5" }) << " 总人数: 2 总分数: 133.5 平均分:66.75";
        QTest::newRow("above 32767") << QStringList({ "9000", "9000", "9000", "9001" })
                                     << " 总人数: 4 总分数: 36001 平均分:9000.25";
        // Values stored before entry was limited: huge sums stay numbers, sums over infinities say so.
        QTest::newRow("beyond a whole number") << QStringList({ "9000000000000000", "9000000000000000" })
                                               << " 总人数: 2 总分数: 18000000000000000 平均分:9000000000000000";
        QTest::newRow("a stored infinity")
            << QStringList({ "9e999", "80" }) << " 总人数: 2 总分数: 无法计算 平均分:无法计算";
        QTest::newRow("infinities of both signs")
            << QStringList({ "9e999", "-9e999" }) << " 总人数: 2 总分数: 无法计算 平均分:无法计算";
    }
    void averageText()
    {
        QFETCH(QStringList, scores);
        QFETCH(QString, figures);
        QStringList statements;
        for (int i = 0; i < scores.size(); ++i) {
            const QString number = QStringLiteral("02%1").arg(i);
            statements << student(number, QStringLiteral("学生%1").arg(i), "数学1班")
                       << score(number, "数学", "2023下", scores[i]);
        }
        env->exec(statements);
        open();
        run(QStringLiteral("数学1班"), QStringLiteral("2023下"), QStringLiteral("数学"));
        QCOMPARE(textLines().at(2), figures);
        QCOMPARE(ranking()->topLevelItemCount(), scores.size());
    }

    void emptySelectionSaysSo()
    {
        open();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("语文"));
        const QList<qreal> values = chart()->values();
        const QStringList labels = chart()->valueLabels();
        QCOMPARE(values, QList<qreal>({ 1, 0, 1, 0, 0 }));

        // 孙八 of 计算机2班 has no score in 2023下: the text and the table say so, not "缺考 1".
        run(QStringLiteral("计算机2班"), QStringLiteral("2023下"), QStringLiteral("语文"));
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(textLines(), QStringList({ "科目名称 : 语文", "", "计算机2班在2023下没有语文成绩" }));
        QCOMPARE(control<CopyableTable>("FiguresTable")->rows(),
            QList<QStringList> { QStringList({ "成绩", "计算机2班在2023下没有语文成绩" }) });
        QCOMPARE(headers(ranking()), QStringList({ "排名", "学号", "姓名", "分数" }));
        QCOMPARE(ranking()->topLevelItemCount(), 0);
        // The chart keeps the last drawing.
        QCOMPARE(chart()->values(), values);
        QCOMPARE(chart()->valueLabels(), labels);
        QCOMPARE(chart()->axisMaximum(), 2.0);

        run(QStringLiteral("计算机2班"), QStringLiteral("2023下"), QString(), true);
        QCOMPARE(textLines(), QStringList({ "总成绩:", "", "计算机2班在2023下没有成绩" }));
        // Report cards of a term without scores are not printed as pages of 缺考.
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        QCOMPARE(gw->prompts(), QStringList { "计算机2班在2023下没有成绩!" });
        QVERIFY(gw->previews.isEmpty());
    }

    void chartShowsTheBands()
    {
        StatisticsWindow* w = open();
        QVERIFY(chart()->values().isEmpty()); // the placeholder before the first run
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        QCOMPARE(chart()->categories(), QStringList { "分数 人数比例" });
        QCOMPARE(chart()->seriesLabels(), QStringList({ "0-59", "60-69", "70-79", "80-89", "90-100" }));
        QCOMPARE(chart()->values(), QList<qreal>({ 0, 0, 0, 2, 1 }));
        // The axis ends at the counted scores, the text's 总人数; the shares are the text's, rounded.
        QCOMPARE(chart()->axisMaximum(), 3.0);
        QCOMPARE(chart()->valueLabels(), QStringList({ "0%", "0%", "0%", "67%", "33%" }));
        for (QGraphicsSimpleTextItem* label : chart()->valueLabelItems()) {
            QCOMPARE(label->font().pointSize(), 10);
            QCOMPARE(label->brush().color(), QColor(Qt::black));
        }

        // Each label stands just above its own bar, left to right within the plot area.
        QChart* c = chart()->chart();
        QTRY_VERIFY(c->plotArea().width() > 0);
        qreal previousX = c->plotArea().left();
        const QList<qreal> values = chart()->values();
        for (int i = 0; i < 5; ++i) {
            const QRectF box = chart()->valueLabelItems()[i]->sceneBoundingRect();
            const qreal barTop = c->mapToPosition(QPointF(0, values[i]), c->series().first()).y();
            QVERIFY(box.bottom() <= barTop && box.bottom() >= barTop - 10);
            QVERIFY(box.center().x() > previousX);
            previousX = box.center().x();
        }
        QVERIFY(previousX < c->plotArea().right());

        // The next run with scores redraws it: totals 224, 225, 225 of 300, all in 70-79.
        env->exec({ score("001", "英语", "2023上", "71"), score("002", "英语", "2023上", "73"),
            score("003", "语文", "2023上", "81") });
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QString(), true);
        QCOMPARE(chart()->values(), QList<qreal>({ 0, 0, 3, 0, 0 }));
        QCOMPARE(chart()->axisMaximum(), 3.0);
        QCOMPARE(chart()->valueLabels(), QStringList({ "0%", "0%", "100%", "0%", "0%" }));
        QCOMPARE(w->bandCounts(), QStringLiteral("0|0|3|0|0"));
    }

    // The value axis as drawn: whole numbers from 0 in even steps, up to the axis maximum, for
    // classes of every size (the maximum is the number of students).
    void axisTicksAreWholeNumbers_data()
    {
        QTest::addColumn<int>("maximum");
        for (const int m : { 1, 4, 10, 11, 12, 13, 17, 29, 45, 100, 101, 997 })
            QTest::newRow(qPrintable(QString::number(m))) << m;
    }
    void axisTicksAreWholeNumbers()
    {
        QFETCH(int, maximum);
        BandChart view;
        view.resize(600, 400);
        view.draw(QStringLiteral("分数 人数比例"), { "0-59", "60-69", "70-79", "80-89", "90-100" },
            { 0, 1, qreal(maximum), 2, 0 }, maximum);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The axis labels: the chart's texts left of its plot area.
        const qreal plotLeft = view.chart()->plotArea().left();
        QMap<qreal, QString> labels; // by height on the screen, bottom first
        for (QGraphicsItem* item : view.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()
                && !text->toPlainText().isEmpty() && text->sceneBoundingRect().right() <= plotLeft + 1)
                labels.insert(-text->sceneBoundingRect().center().y(), text->toPlainText());
        QVERIFY2(labels.size() >= 2, qPrintable(QStringList(labels.values()).join(u' ')));
        QList<qint64> ticks;
        for (const QString& label : std::as_const(labels)) {
            bool whole = false;
            ticks << label.toLongLong(&whole);
            QVERIFY2(whole,
                qPrintable(QStringLiteral("label %1 of %2").arg(label, QStringList(labels.values()).join(u' '))));
        }
        const QString all = QStringList(labels.values()).join(u' ');
        QCOMPARE(ticks.first(), 0);
        const qint64 step = ticks[1] - ticks[0];
        QVERIFY2(step > 0, qPrintable(all));
        for (int i = 1; i < ticks.size(); ++i)
            QVERIFY2(ticks[i] - ticks[i - 1] == step, qPrintable(all));
        QVERIFY2(ticks.last() <= maximum && ticks.last() + step > maximum, qPrintable(all));
        QVERIFY2(ticks.size() <= 12, qPrintable(all)); // readable, not a label per student
    }

    void cascadesNarrowTheLists()
    {
        open();
        env->recordStatements();
        QVERIFY(pick(box("专业"), QStringLiteral("计算机")));
        QCOMPARE(box("班级")->items(), QStringList({ "计算机1班", "计算机2班" }));
        QVERIFY(pick(box("班级"), QStringLiteral("计算机2班")));
        QCOMPARE(box("科目名称")->items(), QStringList { "英语" });
        QCOMPARE(box("科目名称")->Text(), QString());
        QCOMPARE(box("班级")->DataSource(), QStringLiteral(" Select 班级名称 from 班级信息 where 所属专业='计算机'"));
        QCOMPARE(box("科目名称")->DataSource(), ClassHistory::subjectsOfClass(QStringLiteral("计算机2班")));
        QCOMPARE(env->statements,
            QStringList({ roleRead(), "Select 班级名称 from 班级信息 where 所属专业='计算机'", roleRead(),
                ClassHistory::subjectsOfClass(QStringLiteral("计算机2班")) }));
        QVERIFY(gw->messages.isEmpty());
    }

    // The table below the text: the class's students, the one without a score counted apart.
    void figuresTableOfTheSelection()
    {
        open();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        auto* table = control<CopyableTable>("FiguresTable");
        // 95, 80, 80 and 赵六 without a score: deviations 10, -5, -5, so the deviation is sqrt(50).
        const QList<QStringList> expected = { { "参考人数", "3" }, { "缺考", "1" }, { "平均分", "85" },
            { "中位数", "80" }, { "标准差(总体)", "7.07" }, { "最高分", "95 张三" }, { "最低分", "80 李四、王五" },
            { "及格率(≥满分60%)", "100.00%" }, { "优秀率(≥满分85%)", "33.33%" }, { "0-59", "0" }, { "60-69", "0" },
            { "70-79", "0" }, { "80-89", "2" }, { "90-100", "1" }, { "优秀", "1（33.33%）" }, { "良好", "2（66.67%）" },
            { "中等", "0（0.00%）" }, { "及格", "0（0.00%）" }, { "不及格", "0（0.00%）" } };
        QCOMPARE(table->rows(), expected);
        // Copied whole when nothing is selected, or the selected cells only.
        QCOMPARE(table->copyText().section(u'\n', 0, 1), QStringLiteral("项目\t数值\n参考人数\t3"));
        table->setCurrentCell(2, 1);
        QTest::keySequence(table, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("85"));

        // The settings move the thresholds.
        WriteIni(QStringLiteral("PassMark"), QStringLiteral("85"));
        WriteIni(QStringLiteral("ExcellentMark"), QStringLiteral("95"));
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        QCOMPARE(table->rows().at(7), QStringList({ "及格率(≥满分85%)", "33.33%" }));
        QCOMPARE(table->rows().at(8), QStringList({ "优秀率(≥满分95%)", "33.33%" }));
    }

    // A mark that makes no sense gives way to its default (both, where the pass mark lies above the
    // excellence mark), and each problem is named.
    void senselessMarksFallBackToDefaults_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("excellent");
        QTest::addColumn<QString>("marksUsed"); // pass/excellent, "*" after a default standing in
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("unset") << ""
                               << ""
                               << "60/85" << QStringList {};
        QTest::newRow("the whole range") << "0"
                                         << "100"
                                         << "0/100" << QStringList {};
        QTest::newRow("equal marks") << "72.5"
                                     << "72.5"
                                     << "72.5/72.5" << QStringList {};
        QTest::newRow("no number") << "abc"
                                   << "90"
                                   << "60*/90" << QStringList { "PassMark“abc”不是数字" };
        QTest::newRow("negative") << "-5"
                                  << "90"
                                  << "60*/90" << QStringList { "PassMark“-5”小于0" };
        QTest::newRow("above the full mark") << "70"
                                             << "120"
                                             << "70/85*" << QStringList { "ExcellentMark“120”大于满分100" };
        QTest::newRow("nan and inf") << "nan"
                                     << "inf"
                                     << "60*/85*"
                                     << QStringList { "PassMark“nan”不是数字", "ExcellentMark“inf”不是数字" };
        QTest::newRow("pass above excellent") << "90"
                                              << "80"
                                              << "60*/85*" << QStringList { "PassMark（90）高于ExcellentMark（80）" };
        QTest::newRow("pass above the excellence default")
            << "90"
            << "-1"
            << "60*/85*" << QStringList { "ExcellentMark“-1”小于0", "PassMark（90）高于ExcellentMark（85）" };
    }

    void senselessMarksFallBackToDefaults()
    {
        QFETCH(QString, pass);
        QFETCH(QString, excellent);
        QFETCH(QString, marksUsed);
        QFETCH(QStringList, problems);
        WriteIni(QStringLiteral("PassMark"), pass);
        WriteIni(QStringLiteral("ExcellentMark"), excellent);
        const ReportSettings::MarkSettings marks = ReportSettings::markSettings();
        const Thresholds& t = marks.thresholds;
        QCOMPARE(QStringLiteral("%1%2/%3%4")
                     .arg(t.pass)
                     .arg(t.passIsDefault ? "*" : "")
                     .arg(t.excellent)
                     .arg(t.excellentIsDefault ? "*" : ""),
            marksUsed);
        QCOMPARE(marks.problems, problems);
        const QString message = ReportSettings::markSettingsMessage();
        QCOMPARE(message.isEmpty(), problems.isEmpty());
        for (const QString& problem : problems)
            QVERIFY2(message.contains(problem), qPrintable(message));

        // The figures' captions name the marks counted from.
        open();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        const QList<QStringList> rows = control<CopyableTable>("FiguresTable")->rows();
        const auto caption = [](const char* rate, double mark, bool isDefault) {
            return QStringLiteral("%1(≥满分%2%%3)")
                .arg(
                    QString::fromUtf8(rate), QString::number(mark), isDefault ? QStringLiteral("，默认值") : QString());
        };
        QCOMPARE(rows.at(7).at(0), caption("及格率", t.pass, t.passIsDefault));
        QCOMPARE(rows.at(8).at(0), caption("优秀率", t.excellent, t.excellentIsDefault));
    }

    // The second tab ranks the class's students by total; missing subjects are marked, not ranked.
    // Eight-digit student numbers show whole in both rankings.
    void rankingsShowWholeNumbers()
    {
        env->exec({ student("24201001", "欧阳明远", "数学1班"), score("24201001", "数学", "2023上", "88") });
        open();
        run(QStringLiteral("数学1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        QCOMPARE(column(ranking(), 1), QStringList { "24201001" });
        QTRY_COMPARE(cutColumns(ranking()).join(u"; "), QString());
        auto* totals = control<ReportListView>("TotalRanking");
        QCOMPARE(column(totals, 2), QStringList { "24201001" });
        QTRY_COMPARE(cutColumns(totals).join(u"; "), QString());
    }

    void totalRankingTab()
    {
        env->exec({ score("002", "英语", "2023上", "73"), score("003", "语文", "2023上", "81"),
            score("001", "英语", "2023上", "71") });
        open();
        auto* tabs = control<QTabWidget>("RankingTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("排名"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("总分排名"));
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        auto* totals = control<ReportListView>("TotalRanking");
        QCOMPARE(headers(totals), QStringList({ "班级排名", "年级排名", "学号", "姓名", "总分", "科目数", "备注" }));
        // 张三 95 + 58 + 71 = 224, 李四 80 + 72 + 73 = 225, 王五 80 + 81 + 64 = 225; 孙八 of 计算机2班
        // has his one subject, 99, and ranks in the grade only.
        const QList<QStringList> expected
            = { { "1", "1", "002", "李四", "225", "3", "" }, { "1", "1", "003", "王五", "225", "3", "" },
                  { "3", "3", "001", "张三", "224", "3", "" }, { "-", "-", "004", "赵六", "", "0", "缺考3科" } };
        QCOMPARE(rows(totals), expected);
    }

    // 年级排名 ranks among the major's classes of the class's entry year: 孙八 (299) of the 2023
    // class stays out; 周七 (230) of the other 2024 class is ahead of 李四 and 王五 (225). The
    // total ranking and the report cards agree.
    void gradeRankWithinEntryYear()
    {
        env->exec({ QStringLiteral("update 班级信息 set 年级 = 2024 where 班级名称 = '计算机1班'"),
            QStringLiteral("update 班级信息 set 年级 = 2023 where 班级名称 = '计算机2班'"),
            QStringLiteral("insert into 班级信息 (班级名称, 所属专业, 年级) values ('计算机3班', '计算机', 2024)"),
            student("006", "周七", "计算机3班"), score("006", "数学", "2023上", "100"),
            score("006", "语文", "2023上", "100"), score("006", "英语", "2023上", "30"),
            score("005", "数学", "2023上", "100"), score("005", "语文", "2023上", "100"),
            score("002", "英语", "2023上", "73"), score("003", "语文", "2023上", "81"),
            score("001", "英语", "2023上", "71") });
        open();
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        const QList<QStringList> expected
            = { { "1", "2", "002", "李四", "225", "3", "" }, { "1", "2", "003", "王五", "225", "3", "" },
                  { "3", "4", "001", "张三", "224", "3", "" }, { "-", "-", "004", "赵六", "", "0", "缺考3科" } };
        QCOMPARE(rows(control<ReportListView>("TotalRanking")), expected);

        QTemporaryDir dir;
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        QCOMPARE(gw->previews.size(), 1);
        gw->previews[0].printTo(dir.filePath(QStringLiteral("cards.pdf")));
        const QStringList pages = PdfReader::pageTexts(dir.filePath(QStringLiteral("cards.pdf")));
        QCOMPARE(pages.size(), 4);
        QVERIFY2(QString(pages[1]).remove(u' ').contains(QStringLiteral("学号：002姓名：李四")), qPrintable(pages[1]));
        QVERIFY2(
            QString(pages[1]).remove(u' ').contains(QStringLiteral("班级排名：1年级排名：2")), qPrintable(pages[1]));
        QVERIFY(QString(pages[0]).remove(u' ').contains(QStringLiteral("班级排名：3年级排名：4")));
    }

    // The last run printed: chart, text, figures and both rankings; report cards one page a student.
    void printoutAndReportCards()
    {
        open();
        QTest::mouseClick(control<QPushButton>("cmdPreview"), Qt::LeftButton);
        QCOMPARE(gw->prompts(), QStringList { "请先生成排名!" });
        QVERIFY(gw->previews.isEmpty());

        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("数学"));
        const PrintDocument doc = window->printout();
        QCOMPARE(doc.headLines, QStringList { "班级：计算机1班    学期：2023上    考试：期末    科目：数学" });
        QCOMPARE(doc.blocks[0].kind, PrintBlock::Image);
        QVERIFY(doc.blocks[0].image.width() > 100);
        QTemporaryDir dir;
        gw->answerSaveFileNames({ dir.filePath(QStringLiteral("排名.pdf")) });
        QTest::mouseClick(control<QPushButton>("cmdPdf"), Qt::LeftButton);
        QCOMPARE(gw->openedDocuments, QStringList { dir.filePath(QStringLiteral("排名.pdf")) });
        const QString text = PdfReader::pageTexts(gw->openedDocuments[0]).join(u'\n').remove(u' ');
        for (const char* expected : { "排名分析", "科目名称:数学", "总人数:3总分数:255平均分:85", "标准差(总体)7.07",
                 "2003王五80", "总分排名" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        WriteIni(QStringLiteral("SchoolName"), QStringLiteral("第一中学"));
        gw->clear();
        QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(gw->previews.size(), 1);
        QCOMPARE(gw->previews[0].title, QStringLiteral("成绩单 计算机1班 2023上 期末"));
        gw->previews[0].printTo(dir.filePath(QStringLiteral("cards.pdf")));
        const QStringList pages = PdfReader::pageTexts(dir.filePath(QStringLiteral("cards.pdf")));
        QCOMPARE(pages.size(), 4); // 001 to 004
        const QString first = QString(pages[0]).remove(u' ');
        for (const char* expected :
            { "第一中学", "学生成绩单", "班级：计算机1班学期：2023上", "学号：001姓名：张三", "数学95", "英语缺考",
                "语文58", "总分153（缺考1科）", "班级排名：-年级排名：-", "评语：", "班主任签字：", "家长签字：" })
            QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(QString(pages[3]).remove(u' ').contains(QStringLiteral("学号：004姓名：赵六")));
    }

    // The class, term and subject of the last run are kept in the settings file and offered when
    // the window opens next (the program started anew); a remembered class that is gone is not.
    void opensOnTheLastChoice()
    {
        open();
        QCOMPARE(box("班级")->Text(), QString());
        run(QStringLiteral("计算机1班"), QStringLiteral("2023上"), QStringLiteral("语文"));
        QCOMPARE(ReadIni(QStringLiteral("LastClass")), QStringLiteral("计算机1班"));
        QCOMPARE(ReadIni(QStringLiteral("LastTerm")), QStringLiteral("2023上"));
        QCOMPARE(ReadIni(QStringLiteral("LastSubject")), QStringLiteral("语文"));
        run(QString(), QStringLiteral("2023下"), QStringLiteral("数学")); // refused: nothing kept
        QCOMPARE(ReadIni(QStringLiteral("LastTerm")), QStringLiteral("2023上"));

        open();
        QCOMPARE(box("班级")->Text(), QStringLiteral("计算机1班"));
        QCOMPARE(box("学期信息")->Text(), QStringLiteral("2023上"));
        QCOMPARE(box("科目名称")->Text(), QStringLiteral("语文"));
        QCOMPARE(box("科目名称")->DataSource(),
            ClassHistory::subjectsOfClass(QStringLiteral("计算机1班"))); // narrowed to the class
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(control<CopyableTable>("FiguresTable")->rows().at(0), QStringList({ "参考人数", "2" }));

        WriteIni(QStringLiteral("LastClass"), QStringLiteral("已撤销的班"));
        open();
        QCOMPARE(box("班级")->Text(), QString());
        QCOMPARE(box("学期信息")->Text(), QStringLiteral("2023上"));
    }

    // A report card lists the subjects in the school's order: as added (数学, 语文, 英语) and then
    // as the administrator placed them.
    void reportCardsFollowTheSchoolsOrder()
    {
        open();
        const auto firstCard = [&] {
            gw->clear();
            box("班级")->setText(QStringLiteral("计算机1班"));
            box("学期信息")->setText(QStringLiteral("2023上"));
            QTest::mouseClick(control<QPushButton>("cmdCards"), Qt::LeftButton);
            QTemporaryDir dir;
            gw->previews.value(0).printTo(dir.filePath(QStringLiteral("cards.pdf")));
            return PdfReader::pageTexts(dir.filePath(QStringLiteral("cards.pdf"))).value(0).remove(u' ');
        };
        const auto order = [](const QString& card) {
            QMap<qsizetype, QString> at;
            for (const QString& subject : { QStringLiteral("数学"), QStringLiteral("语文"), QStringLiteral("英语") })
                at.insert(card.indexOf(subject), subject);
            return QStringList(at.begin(), at.end());
        };
        QCOMPARE(order(firstCard()), QStringList({ "数学", "语文", "英语" }));
        SubjectOrder::store(gCurrentDb.get(), { QStringLiteral("英语"), QStringLiteral("数学") });
        QCOMPARE(order(firstCard()), QStringList({ "英语", "数学", "语文" }));
    }

    void menuOpensTheWindowModally()
    {
        QCOMPARE(modalWindowOf(QStringLiteral("mnuDataBak")), QStringLiteral("Form1|排名分析"));
        QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0);
    }
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
