#include "ScoreFixture.h"

#include "analysis/ReportCards.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/ScoreSlips.h"
#include "analysis/SelectionScores.h"
#include "analysis/StatisticsWindow.h"
#include "data/Database.h"
#include "data/PublicationPolicy.h"
#include "export/DocumentFolder.h"
#include "export/PrintOutput.h"
#include "shell/Globals.h"
#include "support/PdfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace fixture;

// What goes to students and parents: score slips and report cards as the school's stage and choices
// allow, read back from the PDFs; slips never cut at a page break; one file a student in a folder.
//
// 计算机1班 in 2023上 (100 points a subject; the default levels 优秀 90, 良好 80, 中等 70, 及格 60):
//   001 张三 数学 95 优秀, 语文 58 不及格, 总分 153 of 200 = 76.5 % 中等; class rank 2, grade rank 3
//   002 李四 数学 80, 语文 90, 总分 170; class 1, grade 2
//   003 王五 no score in the term
//   004 张三 (the same name) 数学 66, 语文 77, 总分 143; class 3, grade 4
// 计算机2班, the same grade: 005 孙八 100 and 100, 总分 200, grade 1.
// Class means: 数学 (95 + 80 + 66) / 3 = 80.33 良好, 语文 (58 + 90 + 77) / 3 = 75 中等,
// 总分 (153 + 170 + 143) / 3 = 155.33 (77.67 %) 中等.
class TestStudentPrintouts : public QObject, public WindowFixture<ScoreQueryWindow>
{
    Q_OBJECT

    static QStringList tokens(const QString& text)
    {
        return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }

    static void setPolicy(const QString& stage, const QString& shown, bool ranks, bool mean)
    {
        PublicationPolicy p;
        p.stage = *PublicationPolicy::stageNamed(stage);
        const int at = int(scoreShownChoices().indexOf(shown));
        const StudentOutputChoice choice { at >= 0 ? std::optional<ScoreShown>(ScoreShown(at)) : std::nullopt, ranks,
            mean };
        p.slip = p.reportCard = choice;
        DbTransaction transaction(gCurrentDb.get());
        p.write(gCurrentDb.get());
        transaction.commit();
    }

    void chooseClass(const QString& className = QStringLiteral("计算机1班"))
    {
        box("班级")->setText(className);
        box("Text4")->setText(QStringLiteral("2023上"));
    }

    // 导出每生文件 from the query window into a new folder: the slips (0) or the cards (1), students
    // without results left out. The folder's file names.
    QStringList exportFiles(int kind, const QString& folder)
    {
        gw->answerChoices({ kind });
        gw->answerFolders({ folder });
        gw->answerMessages({ 7 }); // 王五's file without results: no
        QTest::mouseClick(control<QPushButton>("cmdStudentFiles"), Qt::LeftButton);
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        start(schoolRows()
            + QStringList { student("004", "张三", "计算机1班"), score("001", "数学", "2023上", "95"),
                score("001", "语文", "2023上", "58"), score("002", "数学", "2023上", "80"),
                score("002", "语文", "2023上", "90"), score("004", "数学", "2023上", "66"),
                score("004", "语文", "2023上", "77"), score("005", "数学", "2023上", "100"),
                score("005", "语文", "2023上", "100") });
        open();
    }
    void cleanup() { stop(); }

    // Per stage and choice, 张三 001's own file holds his results as chosen, his ranks only where
    // allowed, and nothing of another student: no other name or number, no other score.
    void ownFilePerStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("shown"); // empty: as the window's 显示 box (分数)
        QTest::addColumn<bool>("ranks"); // chosen
        QTest::addColumn<bool>("mean");
        QTest::addColumn<int>("kind"); // 0 slip, 1 report card
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList levels { "优秀", "不及格", "中等" };
        const QStringList ownScores { "95", "58", "153" };
        const QStringList rankWords { "名次", "排名", "进退步" };
        QTest::newRow("小学 slip, levels, mean")
            << "小学"
            << "等级" << true << true << 0 << levels + QStringList { "班级平均", "良好" }
            << ownScores + rankWords + QStringList { "80.33" };
        QTest::newRow("初中 card, levels")
            << "初中"
            << "等级" << true << false << 1 << levels + QStringList { "学号：001", "姓名：张三" }
            << ownScores + rankWords + QStringList { "班级平均" };
        QTest::newRow("初中 slip, scores and levels")
            << "初中"
            << "分数和等级" << true << false << 0 << ownScores + levels << rankWords;
        QTest::newRow("高中 slip, as the window, ranks")
            << "高中"
            << "" << true << false << 0 << ownScores + QStringList { "班级名次", "年级名次", "2", "3" }
            << levels + QStringList { "班级平均" };
        QTest::newRow("高中 card, ranks, mean")
            << "高中"
            << "分数和等级" << true << true << 1
            << ownScores + levels + QStringList { "班级排名：2", "年级排名：3", "80.33", "75", "155.33" }
            << QStringList();
        QTest::newRow("中职 slip, no ranks, mean")
            << "中职"
            << "分数" << false << true << 0 << ownScores + QStringList { "80.33", "75", "155.33" } << rankWords;
        QTest::newRow("中职 card, no ranks") << "中职"
                                             << "分数" << false << false << 1 << ownScores << rankWords;
    }
    void ownFilePerStage()
    {
        QFETCH(QString, stage);
        QFETCH(QString, shown);
        QFETCH(bool, ranks);
        QFETCH(bool, mean);
        QFETCH(int, kind);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        setPolicy(stage, shown, ranks, mean);
        chooseClass();
        QTemporaryDir dir;
        const QString folder = dir.path();
        QCOMPARE(exportFiles(kind, folder),
            QStringList({ "001-张三-2023上期末.pdf", "002-李四-2023上期末.pdf", "004-张三-2023上期末.pdf" }));
        const QString text = PdfReader::pageTexts(QDir(folder).filePath(QStringLiteral("001-张三-2023上期末.pdf")))
                                 .join(u'\n')
                                 .replace(QStringLiteral("学号： "), QStringLiteral("学号："));
        const QStringList words = tokens(text);
        const auto has
            = [&](const QString& t) { return words.contains(t) || tokens(QString(text).remove(u' ')).contains(t); };
        for (const QString& t : present)
            QVERIFY2(has(t) || text.contains(t), qPrintable(t + QStringLiteral(" missing in ") + text));
        // Another student's name, number or score in any form.
        for (const QString& t : absent
                + QStringList { "李四", "王五", "孙八", "002", "003", "004", "005", "80", "90", "66", "77", "170",
                    "143", "200", "100" })
            QVERIFY2(!words.contains(t) && !(t.size() > 1 && !t.front().isDigit() && text.contains(t)),
                qPrintable(t + QStringLiteral(" shown in ") + text));
        QCOMPARE(gw->choices.last().prompt,
            QStringLiteral("已将 3 个%1文件导出到“%2”。")
                .arg(
                    kind == 0 ? QStringLiteral("成绩条") : QStringLiteral("成绩单"), QDir::toNativeSeparators(folder)));
    }

    // 打印成绩条 from the class sheet window and from the statistics window: one strip a student in
    // the order of the numbers; 王五, without results, gets a strip that says so or is left out.
    void slipsFromBothWindows_data()
    {
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("class sheet, with 王五") << false << 6 << QStringList { "001", "002", "003", "004" };
        QTest::newRow("statistics, without") << true << 7 << QStringList { "001", "002", "004" };
    }
    void slipsFromBothWindows()
    {
        QFETCH(bool, statistics);
        QFETCH(int, answer);
        QFETCH(QStringList, numbers);
        std::unique_ptr<StatisticsWindow> stats;
        if (statistics) {
            stats = std::make_unique<StatisticsWindow>();
            stats->show();
            QVERIFY(QTest::qWaitForWindowExposed(stats.get()));
            stats->findChild<DataCombo*>(QStringLiteral("班级"))->setText(QStringLiteral("计算机1班"));
            stats->findChild<DataCombo*>(QStringLiteral("学期信息"))->setText(QStringLiteral("2023上"));
        } else {
            chooseClass();
        }
        QWidget* w = statistics ? static_cast<QWidget*>(stats.get()) : window.get();
        gw->answerMessages({ answer });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSlips")), Qt::LeftButton);
        QCOMPARE(gw->prompts(),
            QStringList { "有 1 名学生本次考试无成绩。\r\n是否也为他们输出写有“本次考试无成绩”的一份?" });
        QCOMPARE(gw->previews.size(), 1);
        QCOMPARE(gw->previews[0].title, QStringLiteral("成绩条 计算机1班 2023上 期末"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("slips.pdf"));
        gw->previews[0].printTo(pdf);
        QCOMPARE(PdfReader::pageCount(pdf), 1);
        const QStringList lines = PdfReader::pageTexts(pdf).value(0).split(u'\n');
        QStringList rowsSeen;
        for (const QString& line : lines)
            if (const QStringList t = tokens(line); !t.isEmpty() && t[0].startsWith(QStringLiteral("00")))
                rowsSeen << t.mid(0, 3).join(u' ');
        QStringList expected { "001 张三 95", "002 李四 80", "003 王五 本次考试无成绩", "004 张三 66" };
        expected.removeIf([&](const QString& row) { return !numbers.contains(row.left(3)); });
        QCOMPARE(rowsSeen, expected);
        QCOMPARE(int(std::count_if(lines.begin(), lines.end(),
                     [](const QString& l) { return l.contains(QStringLiteral("2023上 期末 成绩条")); })),
            int(numbers.size()));
    }

    // 60 students with 9 subjects and the class mean on A4: several strips a page, and every strip's
    // caption, its student's row and the mean row below it on one page, in that order, above the foot.
    void sixtyStudentsNeverCut()
    {
        QStringList rows { schoolClass(QStringLiteral("大班"), QStringLiteral("计算机")) };
        const QStringList subjects { "语文", "数学", "英语", "物理", "化学", "生物", "历史", "地理", "政治" };
        for (int i = 1; i <= 60; ++i) {
            const QString number = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            rows << student(number, QStringLiteral("学生%1").arg(i), QStringLiteral("大班"));
            for (int s = 0; s < subjects.size(); ++s)
                rows << score(number, subjects[s], QStringLiteral("2023上"), QString::number(40 + (i * 7 + s) % 60));
        }
        env->exec(rows);
        setPolicy(QStringLiteral("高中"), QStringLiteral("分数和等级"), true, true);
        chooseClass(QStringLiteral("大班"));
        QTest::mouseClick(control<QPushButton>("cmdSlips"), Qt::LeftButton);
        QVERIFY(gw->messages.isEmpty());
        QCOMPARE(gw->previews.size(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("slips.pdf"));
        gw->previews[0].printTo(pdf);
        const int pages = PdfReader::pageCount(pdf);
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        const qreal footTop = 841.89 - 15 / 25.4 * 72; // A4's height less its bottom margin, in points
        QStringList seen;
        for (int page = 1; page <= pages; ++page) {
            // Each strip's caption (its class), row (its number) and mean row (班级平均), top to bottom.
            QList<std::pair<qreal, QString>> marks;
            for (const PdfReader::Word& word : PdfReader::words(pdf, page)) {
                QVERIFY2(word.box.bottom() <= footTop, qPrintable(word.text));
                if (word.text == QStringLiteral("班级：大班"))
                    marks.append({ word.box.top(), QStringLiteral("caption") });
                else if (word.text.startsWith(u'S') && word.text.size() == 3)
                    marks.append({ word.box.top(), word.text });
                else if (word.text == QStringLiteral("班级平均"))
                    marks.append({ word.box.top(), QStringLiteral("mean") });
            }
            std::sort(marks.begin(), marks.end());
            QVERIFY2(marks.size() >= 3 * 4, qPrintable(QString::number(marks.size()))); // 4 strips a page or more
            QCOMPARE(marks.size() % 3, 0);
            for (int m = 0; m < marks.size(); m += 3) {
                QCOMPARE(marks[m].second, QStringLiteral("caption"));
                QVERIFY(marks[m + 1].second.startsWith(u'S'));
                QCOMPARE(marks[m + 2].second, QStringLiteral("mean"));
                seen << marks[m + 1].second;
            }
        }
        QCOMPARE(seen.size(), 60);
        QCOMPARE(seen.first(), QStringLiteral("S01"));
        QCOMPARE(seen.last(), QStringLiteral("S60"));
    }

    // A file name a file system cannot hold is made safe; names that come out the same are kept apart.
    void fileNamesMadeSafe_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain") << QStringList { "001-张三-2023上期末" } << QStringList { "001-张三-2023上期末.pdf" };
        QTest::newRow("slash") << QStringList { "002-李/四-2023上期末" } << QStringList { "002-李_四-2023上期末.pdf" };
        QTest::newRow("every refused character")
            << QStringList { "003-a:b*c?\"d<e>f|g\\h-期末" } << QStringList { "003-a_b_c__d_e_f_g_h-期末.pdf" };
        QTest::newRow("control character") << QStringList { "004-王\t五-期末" } << QStringList { "004-王_五-期末.pdf" };
        QTest::newRow("dots and spaces at the end")
            << QStringList { " 005-赵六-期末. . " } << QStringList { "005-赵六-期末.pdf" };
        QTest::newRow("nothing left") << QStringList { "..." } << QStringList { "_.pdf" };
        QTest::newRow("the same once safe") << QStringList { "006-a/b-期末", "006-a:b-期末",
            "006-A_B-期末" } << QStringList { "006-a_b-期末.pdf", "006-a_b-期末 (2).pdf", "006-A_B-期末 (3).pdf" };
        QTest::newRow("too long") << QStringList { "007-" + QString(100, u'长') }
                                  << QStringList { "007-" + QString(76, u'长') + ".pdf" };
    }
    void fileNamesMadeSafe()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, files);
        QList<NamedDocument> documents;
        for (const QString& name : names)
            documents << NamedDocument { name, {} };
        QStringList got;
        for (const QString& path : documentPaths(documents, QStringLiteral("/folder")))
            got << QFileInfo(path).fileName();
        QCOMPARE(got, files);
    }

    // A folder that cannot be written is told and nothing is written; a file that cannot be written
    // stops the export with those before it whole and nothing half-written beside them; 取消 stops
    // between files.
    void folderThatCannotBeWritten()
    {
        chooseClass();
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString notAFolder = dir.filePath(QStringLiteral("plain.txt/out"));
        gw->answerChoices({ 0 });
        gw->answerFolders({ notAFolder });
        gw->answerMessages({ 7 });
        QTest::mouseClick(control<QPushButton>("cmdStudentFiles"), Qt::LeftButton);
        QCOMPARE(gw->prompts().last(),
            QStringLiteral("无法写入文件夹“%1”。\r\n文件夹不存在。\r\n请换一个文件夹。")
                .arg(QDir::toNativeSeparators(notAFolder)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "plain.txt" });

        // 002's file cannot replace the folder of its name: 001's is written, 004's is not.
        gw->clear();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("002-李四-2023上期末.pdf")));
        gw->answerChoices({ 1 });
        gw->answerFolders({ dir.path() });
        gw->answerMessages({ 7, 6 }); // 王五 left out; the file of the same name replaced
        QTest::mouseClick(control<QPushButton>("cmdStudentFiles"), Qt::LeftButton);
        QCOMPARE(gw->prompts().last(),
            QStringLiteral("文件夹“%1”中已有 1 个同名文件。\r\n是否替换?").arg(QDir::toNativeSeparators(dir.path())));
        QVERIFY2(gw->choices.last().prompt.startsWith(QStringLiteral("已将 1 个成绩单文件导出到")),
            qPrintable(gw->choices.last().prompt));
        QVERIFY(gw->choices.last().prompt.contains(QStringLiteral("其后的 2 个没有导出")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            QStringList({ "001-张三-2023上期末.pdf", "002-李四-2023上期末.pdf", "plain.txt" }));
        QCOMPARE(PdfReader::pageCount(dir.filePath(QStringLiteral("001-张三-2023上期末.pdf"))), 1);

        // 取消 after the first file.
        QTemporaryDir other;
        QList<NamedDocument> documents;
        for (const char* name : { "a", "b", "c" })
            documents << NamedDocument { QString::fromLatin1(name), { name, {}, { PrintBlock::line(name) } } };
        const FolderWriteResult result
            = writeDocumentsToFolder(documents, other.path(), [](int written, int) { return written < 1; });
        QVERIFY(result.stopped);
        QCOMPARE(result.written, QStringList { other.filePath(QStringLiteral("a.pdf")) });
        QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "a.pdf" });
    }

    // Two students of one name: the number keeps their files apart, each with its own scores.
    void sameNameTwice()
    {
        chooseClass();
        QTemporaryDir dir;
        exportFiles(0, dir.path());
        const QString first = PdfReader::pageTexts(dir.filePath(QStringLiteral("001-张三-2023上期末.pdf"))).join(u' ');
        const QString second = PdfReader::pageTexts(dir.filePath(QStringLiteral("004-张三-2023上期末.pdf"))).join(u' ');
        QVERIFY(tokens(first).contains(QStringLiteral("95")) && !tokens(first).contains(QStringLiteral("66")));
        QVERIFY(tokens(second).contains(QStringLiteral("66")) && !tokens(second).contains(QStringLiteral("95")));
    }
};

QTEST_MAIN(TestStudentPrintouts)
#include "tst_studentprintouts.moc"
