#include "MaintenanceFixture.h"

#include "data/FullMarks.h"
#include "data/SchoolSettings.h"
#include "data/Value.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ExamWeightsDialog.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridView.h"
#include "shell/Globals.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

// The entry grid over a term of several exams: the exam box, marks such as 缺考, the read-only
// 总评 columns and scores shown as levels.
//
// 第一学期 has 平时 (1), 期中 (2) and 期末 (3, the main exam); 数学 has the full mark 100, 语文 150.
// Weights: 10/20/70 for every subject, 语文 its own 期中 40 and 期末 60. The rows:
//            平时   期中    期末
//   101 数学  90     70     85 (stored without an exam: the main exam's)
//   102 数学  80     81     缺考
//   103 数学  -      -      作弊
//   101 语文  150    120    135
//   102 语文  -      免考   免考
//   103 语文  -      -      90
// and 201 of 二班 数学 期末 10.
class TestGridExams : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;
    QPointer<ScoreEntryWindow> w;
    ScoreGridModel* m = nullptr;
    ScoreGridView* v = nullptr;

    static constexpr int kMath = 2, kChinese = 3, kMathOverall = 4, kChineseOverall = 5;

    void connectTo(const QString& backend)
    {
        if (backend == QLatin1String("odbc"))
            env->prepareOdbcSqlite();
        else
            env->prepare();
        env->exec({
            "Insert into 专业信息 (专业名称) values ('计算机')",
            "Insert into 班级信息 (班级名称,所属专业) values ('一班','计算机')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('101','张三','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('103','王五','一班')",
            "Insert into 学生信息 (学号,姓名,所属班级) values ('201','赵六','二班')",
            "Insert into 科目信息 (科目名称) values ('数学')",
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 学期信息 (学期名称) values ('第一学期')",
            "Insert into 学期信息 (学期名称) values ('第二学期')",
            "Insert into 考试信息 (ID,考试名称,学期信息,考试类别,考试顺序) values (1,'平时','第一学期','平时',1)",
            "Insert into 考试信息 (ID,考试名称,学期信息,考试类别,考试顺序) values (2,'期中','第一学期','期中',2)",
            "Insert into 考试信息 (ID,考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "(3,'期末','第一学期','期末',3,'是')",
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',85)",
            "Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "
            "('101','数学','第一学期',1,90,NULL),('101','数学','第一学期',2,70,NULL),"
            "('102','数学','第一学期',1,80,NULL),('102','数学','第一学期',2,81,NULL),"
            "('102','数学','第一学期',3,NULL,'缺考'),('103','数学','第一学期',3,NULL,'作弊'),"
            "('101','语文','第一学期',1,150,NULL),('101','语文','第一学期',2,120,NULL),"
            "('101','语文','第一学期',3,135,NULL),('102','语文','第一学期',2,NULL,'免考'),"
            "('102','语文','第一学期',3,NULL,'免考'),('103','语文','第一学期',3,90,NULL),"
            "('201','数学','第一学期',3,10,NULL)",
            "Insert into 考试权重 (考试编号,科目名称,权重) values "
            "(1,'',10),(2,'',20),(3,'',70),(2,'语文',40),(3,'语文',60)",
        });
        FullMarks::store(gCurrentDb.get(), { { QStringLiteral("语文"), 150.0 } });
    }

    void openWindow()
    {
        w = new ScoreEntryWindow;
        m = w->model();
        v = w->grid();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    ExamBox* examBox() const { return w->findChild<ExamBox*>(QStringLiteral("cboExam")); }

    // Loads 一班 in the term and the exam named (empty: as the box chose), every subject.
    void load(const QString& exam = QString(), const QString& term = QStringLiteral("第一学期"))
    {
        w->findChild<DataCombo*>(QStringLiteral("cboClass"))->setText(QStringLiteral("一班"));
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(term);
        if (!exam.isEmpty())
            examBox()->setCurrentIndex(examBox()->findText(exam));
        w->loadScores();
        v->setFocus();
    }

    void go(int row, int column) { v->setCurrentIndex(m->index(row, column)); }
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    // Key by key to whatever has the focus: the first key opens the cell's editor.
    static void type(const QString& text)
    {
        for (const QChar ch : text)
            typeText(QApplication::focusWidget(), QString(ch));
    }
    static void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }

    QStringList column(int c, int role = Qt::DisplayRole) const
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, c), role).toString();
        return out;
    }

    // A student's rows of a subject in 第一学期 as "exam:score:mark" (exam empty: none), by ID.
    static QStringList rows(const QString& number, const QString& subject, const QString& term = "第一学期")
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 考试编号, 分数, 成绩标记 from 成绩信息 where 学号='%1' and 科目名称='%2' and "
                           "学期信息='%3' order by ID")
                .arg(number, subject, term));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << QStringLiteral("%1:%2:%3")
                       .arg(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)),
                           Value::text(rs->valueAt(i, 2)));
        return out;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        ui = std::make_unique<ScriptedGateway>();
    }

    void cleanup()
    {
        delete w.data();
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        ui.reset();
        env.reset();
    }

    // The box offers the term's exams with the main exam chosen; a save into 期中 writes 期中's rows
    // alone, and one into 期末 gives its row without an exam the exam.
    void savesIntoTheChosenExamOnly_data() { addEngineRows(); }
    void savesIntoTheChosenExamOnly()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        openWindow();
        load();
        QStringList offered;
        for (int i = 0; i < examBox()->count(); ++i)
            offered << examBox()->itemText(i);
        QCOMPARE(offered, (QStringList { "平时", "期中", "期末" }));
        QCOMPARE(examBox()->currentText(), QStringLiteral("期末"));
        QCOMPARE(column(kMath), (QStringList { "85", "缺考", "作弊" }));
        QCOMPARE(column(kChinese), (QStringList { "135", "免考", "90" }));

        load(QStringLiteral("期中"));
        QCOMPARE(column(kMath), (QStringList { "70", "81", "" }));
        QCOMPARE(column(kChinese), (QStringList { "120", "免考", "" }));
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblStatus"))
                    ->text()
                    .startsWith(QStringLiteral("一班 第一学期 期中")));
        go(0, kMath);
        type(QStringLiteral("72"));
        key(Qt::Key_Return);
        go(2, kMath);
        type(QStringLiteral("66"));
        key(Qt::Key_Return);
        QVERIFY(w->saveChanges());
        QCOMPARE(ui->prompts(), QStringList { "保存完成：新增 1 个、修改 1 个、删除 0 个成绩。" });
        QCOMPARE(rows("101", "数学"), (QStringList { ":85:", "1:90:", "2:72:" }));
        QCOMPARE(rows("103", "数学"), (QStringList { "3::作弊", "2:66:" }));
        QCOMPARE(column(kMath), (QStringList { "72", "81", "66" }));

        load(QStringLiteral("期末"));
        QCOMPARE(column(kMath), (QStringList { "85", "缺考", "作弊" }));
        go(0, kMath);
        type(QStringLiteral("88"));
        key(Qt::Key_Return);
        QVERIFY(w->saveChanges());
        QCOMPARE(rows("101", "数学"), (QStringList { "3:88:", "1:90:", "2:72:" }));
        QCOMPARE(rows("201", "数学"), QStringList { "3:10:" });
    }

    // A term without exams offers its main exam "期末"; the first save makes it and writes under it.
    void aTermWithoutExamsGetsItsMainExam()
    {
        connectTo(QStringLiteral("embedded"));
        openWindow();
        load(QString(), QStringLiteral("第二学期"));
        QCOMPARE(examBox()->count(), 1);
        QCOMPARE(examBox()->currentText(), QStringLiteral("期末"));
        go(0, kMath);
        type(QStringLiteral("77"));
        key(Qt::Key_Return);
        QVERIFY(w->saveChanges());
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select ID, 考试名称, 考试类别, 主考试 from 考试信息 where 学期信息='第二学期'"));
        QCOMPARE(rs->RecordCount(), 1);
        const QString id = Value::text(rs->valueAt(0, 0));
        QCOMPARE(Value::text(rs->valueAt(0, 1)) + Value::text(rs->valueAt(0, 2)) + Value::text(rs->valueAt(0, 3)),
            QStringLiteral("期末期末是"));
        QCOMPARE(rows("101", "数学", "第二学期"), QStringList { id + ":77:" });
        QCOMPARE(column(kMath), (QStringList { "77", "", "" }));
        QCOMPARE(examBox()->choice(), ExamChoice::of(id.toLongLong()));
    }

    // A mark is typed or pasted as its word or first character and shows as the word; it is stored
    // with 分数 empty. Any other word is refused as a number would be.
    void marksTypedOrPasted_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("mark"); // empty: refused
        QTest::newRow("缺 typed") << false << "缺"
                                  << "缺考";
        QTest::newRow("缺考 typed") << false << "缺考"
                                    << "缺考";
        QTest::newRow("免 typed") << false << "免"
                                  << "免考";
        QTest::newRow("缓考 typed") << false << "缓考"
                                    << "缓考";
        QTest::newRow("作 typed") << false << "作"
                                  << "作弊";
        QTest::newRow("作弊 pasted") << true << "作弊"
                                     << "作弊";
        QTest::newRow("缓 pasted with blanks") << true << " 缓 "
                                               << "缓考";
        QTest::newRow("免考 pasted") << true << "免考"
                                     << "免考";
        QTest::newRow("an unknown word typed") << false << "缺席" << QString();
        QTest::newRow("an unknown word pasted") << true << "病假" << QString();
        QTest::newRow("a mark and more") << false << "缺考了" << QString();
    }

    void marksTypedOrPasted()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, mark);
        connectTo(QStringLiteral("embedded"));
        openWindow();
        load(QStringLiteral("平时"));
        go(2, kMath);
        if (pasted) {
            paste(input);
        } else {
            type(input);
            key(Qt::Key_Return);
        }
        if (mark.isEmpty()) {
            QCOMPARE(m->text(2, kMath), input.trimmed());
            QCOMPARE(m->check(2, kMath).state, ScoreCellCheck::NotNumber);
            QVERIFY(!w->saveChanges());
            QCOMPARE(
                ui->prompts(), QStringList { "有 1 个成绩不是数字（红色格子），请改正后再保存。没有保存任何成绩。" });
            QCOMPARE(rows("103", "数学"), QStringList { "3::作弊" });
            return;
        }
        QCOMPARE(column(kMath), (QStringList { "90", "80", mark }));
        QVERIFY(w->saveChanges());
        QCOMPARE(rows("103", "数学"), (QStringList { "3::作弊", "1::" + mark }));
        QCOMPARE(m->changedCount(), 0);
        QCOMPARE(column(kMath), (QStringList { "90", "80", mark }));
    }

    // A mark over a stored score empties 分数, a score over a stored mark empties 成绩标记.
    void marksReplaceScoresAndBack()
    {
        connectTo(QStringLiteral("embedded"));
        openWindow();
        load();
        go(0, kMath);
        type(QStringLiteral("缺"));
        key(Qt::Key_Return);
        type(QStringLiteral("60")); // 102 数学, 缺考 until now
        key(Qt::Key_Return);
        QVERIFY(w->saveChanges());
        QCOMPARE(ui->prompts(), QStringList { "保存完成：新增 0 个、修改 2 个、删除 0 个成绩。" });
        QCOMPARE(rows("101", "数学"), (QStringList { "3::缺考", "1:90:", "2:70:" }));
        QCOMPARE(rows("102", "数学"), (QStringList { "1:80:", "2:81:", "3:60:" }));
        w->loadScores();
        QCOMPARE(column(kMath), (QStringList { "缺考", "60", "作弊" }));
    }

    // One 总评 column per subject after the subjects, from every exam's stored rows over the weights of
    // the exams sat (hand-worked in the table above); read-only; computed again after a save.
    void overallColumnsFromTheTermsExams_data() { addEngineRows(); }
    void overallColumnsFromTheTermsExams()
    {
        QFETCH(QString, backend);
        connectTo(backend);
        openWindow();
        load();
        QCOMPARE(m->columnCount(), 6);
        QCOMPARE(m->headerData(kMathOverall, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("数学总评"));
        QCOMPARE(
            m->headerData(kChineseOverall, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("语文总评"));
        // 101: (90×10 + 70×20 + 85×70) ÷ 100 = 82.5; 102 sat 平时 and 期中: (80×10 + 81×20) ÷ 30 = 80.666…;
        // 103 sat nothing: its 作弊.
        QCOMPARE(column(kMathOverall), (QStringList { "82.5", "80.67", "作弊" }));
        // 语文's own weights: 101 (120×40 + 135×60) ÷ 100 = 129 (平时 weighs nothing); 103 90 × 60 ÷ 60.
        QCOMPARE(column(kChineseOverall), (QStringList { "129", "免考", "90" }));
        QVERIFY(!(m->flags(m->index(0, kMathOverall)) & Qt::ItemIsEditable));

        // Typing into it is refused and said so; a paste passes it by.
        go(0, kMathOverall);
        type(QStringLiteral("5"));
        QCOMPARE(m->text(0, kMathOverall), QStringLiteral("82.5"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
            QStringLiteral("总评由各次考试按权重算出，不能输入。"));
        go(0, kChinese);
        paste(QStringLiteral("140\t1\t2\r\n"));
        QCOMPARE(m->text(0, kChinese), QStringLiteral("140"));
        QCOMPARE(column(kMathOverall), (QStringList { "82.5", "80.67", "作弊" }));
        QCOMPARE(m->changedCount(), 1);
        m->undoStack()->undo();

        // An unsaved score leaves the 总评 as stored; after the save: (900 + 1400 + 95×70) ÷ 100 = 89.5.
        go(0, kMath);
        type(QStringLiteral("95"));
        key(Qt::Key_Return);
        QCOMPARE(m->text(0, kMathOverall), QStringLiteral("82.5"));
        QVERIFY(w->saveChanges());
        QCOMPARE(column(kMathOverall), (QStringList { "89.5", "80.67", "作弊" }));
        QCOMPARE(rows("101", "数学"), (QStringList { "3:95:", "1:90:", "2:70:" }));

        // Where the school counts 作弊 as 0, 103 has 0 × 70 ÷ 70.
        SchoolSettings::setCheatingCountsAsZero(gCurrentDb.get(), true);
        w->loadScores();
        QCOMPARE(column(kMathOverall), (QStringList { "89.5", "80.67", "0" }));
    }

    // Without weights there is no 总评 column; weights saved from the grid's 总评权重 bring it.
    void weightsSetFromTheGridShowTheOverall()
    {
        connectTo(QStringLiteral("embedded"));
        env->exec({ "delete from 考试权重" });
        openWindow();
        load();
        QCOMPARE(m->columnCount(), 4);
        go(1, kChinese);
        type(QStringLiteral("100")); // an unsaved edit stays through the new weights
        key(Qt::Key_Return);
        QTimer::singleShot(0, this, [] {
            auto* d = qobject_cast<ExamWeightsDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            for (const auto& [row, percent] : { std::pair { 0, "10" }, { 1, "20" }, { 2, "70" } })
                d->table()->item(row, ExamWeightsDialog::kFirstWeightColumn)->setText(QString::fromLatin1(percent));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdWeights")), Qt::LeftButton);
        QCOMPARE(ui->prompts(), QStringList {});
        QCOMPARE(m->columnCount(), 6);
        QCOMPARE(column(kMathOverall), (QStringList { "82.5", "80.67", "作弊" }));
        // 语文 with the common weights now: 101 (150×10 + 120×20 + 135×70) ÷ 100 = 133.5.
        QCOMPARE(column(kChineseOverall), (QStringList { "133.5", "免考", "90" }));
        QCOMPARE(m->text(1, kChinese), QStringLiteral("100"));
        QCOMPARE(m->changedCount(), 1);
    }

    // 显示 shows the level beside or instead of the score (a level's lower bound reached exactly
    // counts: 135 of 150 is 优秀, 90 of 150 及格); what is typed and edited stays a number.
    void levelsBesideOrInsteadOfScores()
    {
        connectTo(QStringLiteral("embedded"));
        openWindow();
        load();
        auto* shown = w->findChild<QComboBox*>(QStringLiteral("cboShown"));
        QStringList choices;
        for (int i = 0; i < shown->count(); ++i)
            choices << shown->itemText(i);
        QCOMPARE(choices, (QStringList { "分数", "等级", "分数和等级" }));
        shown->setCurrentIndex(1);
        QCOMPARE(column(kMath), (QStringList { "良好", "缺考", "作弊" }));
        QCOMPARE(column(kChinese), (QStringList { "优秀", "免考", "及格" }));
        QCOMPARE(column(kMathOverall), (QStringList { "良好", "良好", "作弊" })); // 82.5 and 80.67
        QCOMPARE(column(kChineseOverall), (QStringList { "良好", "免考", "及格" })); // 129 of 150 is 86 %
        QCOMPARE(column(kChinese, Qt::EditRole), (QStringList { "135", "免考", "90" }));
        go(2, kChinese);
        type(QStringLiteral("89"));
        key(Qt::Key_Return);
        QCOMPARE(m->text(2, kChinese), QStringLiteral("89"));
        QCOMPARE(m->data(m->index(2, kChinese), Qt::DisplayRole).toString(), QStringLiteral("不及格"));
        shown->setCurrentIndex(2);
        QCOMPARE(column(kChinese), (QStringList { "135 优秀", "免考", "89 不及格" }));
        QCOMPARE(column(kMathOverall), (QStringList { "82.5 良好", "80.67 良好", "作弊" }));
        QVERIFY(w->saveChanges());
        QCOMPARE(rows("103", "语文"), QStringList { "3:89:" });
    }
};

QTEST_MAIN(TestGridExams)
#include "tst_gridexams.moc"
