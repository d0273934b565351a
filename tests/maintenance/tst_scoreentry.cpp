#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

// The score window's own rules: the number check and the marks, the offer to overwrite a stored score,
// and the exam whose row it writes.
class TestScoreEntry : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // Each term's main exam 期末: exam 1 in 第一学期 (the seeded score 85, written without an exam, is its
    // score), exam 2 in 第二学期.
    const QString readExams = QStringLiteral(
        "SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM 考试信息 ORDER BY ID");
    const QString firstTermRows = QStringLiteral(
        "(成绩信息.考试编号 IN (1) OR (成绩信息.考试编号 IS NULL AND 成绩信息.学期信息 IN ('第一学期')))");
    const QString lookupFirstTerm
        = QStringLiteral("select ID, 分数, 成绩标记 from  成绩信息 where 科目名称 ='数学'and  "
                         "学期信息 ='第一学期' and 学号 ='101' and ")
        + firstTermRows + QStringLiteral(" order by ID");
    const QString lookupSecondTerm
        = QStringLiteral("select ID, 分数, 成绩标记 from  成绩信息 where 科目名称 ='数学'and  "
                         "学期信息 ='第二学期' and 学号 ='101' and (成绩信息.考试编号 IN (2) "
                         "OR (成绩信息.考试编号 IS NULL AND 成绩信息.学期信息 IN ('第二学期'))) order by ID");
    // What the write path reads of student 101 in the terms a write touches.
    static QString students(const QString& term, const QString& other = QString())
    {
        return batchStudents({ "101" }, other.isEmpty() ? QStringList { term } : QStringList { term, other });
    }
    // The states of entry of the exams a write touches, read before it writes.
    static QString statesOf(const char* exams)
    {
        return QStringLiteral(
            "select 考试编号, 班级名称, 科目名称, 状态, 设置人, 设置时间 from 成绩状态 where 考试编号 in (%1)")
            .arg(QString::fromLatin1(exams));
    }

    QStringList click(QWidget* w, const char* button)
    {
        fx.env->recordStatements();
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return withoutBatchKeys(fx.env->statements);
    }

    QStringList scores(const QString& term)
    {
        QStringList out;
        RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral(
            "select 分数 from 成绩信息 where 学号='101' and 科目名称='数学' and 学期信息='%1' order by ID")
                                                        .arg(term));
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << Value::text(rs->value(0));
        return out;
    }

private slots:
    void init()
    {
        fx.setUp();
        gUserName = QStringLiteral("admin"); // the account the record names
        fx.env->exec({ QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
                                      "('期末','第一学期','期末',2,'是')"),
            QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
                           "('期末','第二学期','期末',1,'是')") });
    }
    void cleanup()
    {
        gUserName.clear();
        fx.tearDown();
    }

    // The check reads the score exactly as typed: blanks count although the value would be trimmed.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("written"); // as stored and recorded
        QTest::newRow("85") << "85" << QString() << "85";
        QTest::newRow("-5") << "-5" << QString() << "-5";
        QTest::newRow("+7") << "+7" << QString() << "7";
        QTest::newRow("1.5") << "1.5" << QString() << "1.5";
        QTest::newRow("leading blank") << " 85"
                                       << "必须填写数字!" << QString();
        QTest::newRow("trailing blank") << "85 "
                                        << "必须填写数字!" << QString();
        QTest::newRow("letter") << "8a"
                                << "必须填写数字!" << QString();
        QTest::newRow("comma") << "8,5"
                               << "必须填写数字!" << QString();
        QTest::newRow("empty: required first") << ""
                                               << "必填项,不允许为空!" << QString();
        // Texts of allowed characters that are no number, or no score, are refused before the database.
        const QString tooLarge = QStringLiteral("数字的绝对值不能大于1000000!");
        QTest::newRow("two points") << "1.2.3"
                                    << "必须填写数字!" << QString();
        QTest::newRow("signs only") << "+-"
                                    << "必须填写数字!" << QString();
        QTest::newRow("sign inside") << "1-2"
                                     << "必须填写数字!" << QString();
        QTest::newRow("point only") << "."
                                    << "必须填写数字!" << QString();
        QTest::newRow(".5") << ".5" << QString() << "0.5";
        QTest::newRow("at the limit") << "-1000000" << QString() << "-1000000";
        QTest::newRow("just past the limit") << "1000000.5" << tooLarge << QString();
        QTest::newRow("sixteen digits") << "9000000000000000" << tooLarge << QString();
        QTest::newRow("beyond a double") << QStringLiteral("1") + QString(400, u'0') << tooLarge << QString();
    }

    void numberCheck()
    {
        QFETCH(QString, score);
        QFETCH(QString, refusal);
        QFETCH(QString, written);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第二学期", score });
        fx.ui->answerMessages({ 7 });
        const QStringList statements = click(w, "cmdAddNew");
        if (refusal.isEmpty()) {
            QCOMPARE(statements,
                (QStringList { readExams, lookupSecondTerm, roleRead(), students("第二学期"), statesOf("2"),
                     QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "
                                    "('101','数学','第二学期',2,'%1',NULL)")
                         .arg(written) }
                    + batchStatements(
                        "admin", "录入", { QStringLiteral("('101','数学','第二学期',2,NULL,'%1')").arg(written) })));
            QCOMPARE(fx.ui->prompts(), QStringList { "新增记录成功,是否继续新增?" });
            QCOMPARE(scores(QStringLiteral("第二学期")), QStringList { Value::text(score.toDouble()) });
            QVERIFY(!w);
        } else {
            QCOMPARE(statements, QStringList {});
            QCOMPARE(fx.ui->prompts(), QStringList { refusal });
            QCOMPARE(fx.ui->messages.last().style, 64);
            QVERIFY(w && w->isVisible());
            QCOMPARE(QApplication::focusWidget(), field(w, QStringLiteral("Text5")));
            QCOMPARE(fieldText(w, 3), score);
        }
    }

    void overwrite_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("secondStoredRow");
        QTest::addColumn<QStringList>("expectedScores");
        QTest::newRow("yes") << 6 << false << QStringList { "90" };
        QTest::newRow("no") << 7 << false << QStringList { "85" };
        QTest::newRow("yes rewrites every row of the triple") << 6 << true << QStringList { "90", "90" };
    }

    void overwrite()
    {
        QFETCH(int, answer);
        QFETCH(bool, secondStoredRow);
        QFETCH(QStringList, expectedScores);
        if (secondStoredRow)
            fx.env->exec({ QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第一学期',60)") });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第一学期", "90" });
        fx.ui->answerMessages({ answer });
        const QStringList statements = click(w, "cmdAddNew");

        QCOMPARE(fx.ui->prompts(), QStringList { "101第一学期 数学 成绩已经存在为 85是否覆盖!" });
        QCOMPARE(fx.ui->messages.first().style, 36);
        if (answer == 6) {
            // Looked up again when writing: the score is still the one the question showed. Every row of
            // the key and exam takes the exam and the score, each with its record.
            const QString update = secondStoredRow
                ? QStringLiteral(
                    "Update 成绩信息 set 分数 = CASE ID WHEN 1 THEN '90' WHEN 2 THEN '90' ELSE 分数 END, "
                    "成绩标记 = CASE ID WHEN 1 THEN NULL WHEN 2 THEN NULL ELSE 成绩标记 END, 考试编号 = CASE "
                    "ID WHEN 1 THEN 1 WHEN 2 THEN 1 ELSE 考试编号 END where ID in (1,2)")
                : QStringLiteral(
                    "Update 成绩信息 set 分数 = CASE ID WHEN 1 THEN '90' ELSE 分数 END, 成绩标记 = CASE ID "
                    "WHEN 1 THEN NULL ELSE 成绩标记 END, 考试编号 = CASE ID WHEN 1 THEN 1 ELSE 考试编号 END "
                    "where ID in (1)");
            QStringList records { "('101','数学','第一学期',1,'85','90')" };
            if (secondStoredRow)
                records << "('101','数学','第一学期',1,'60','90')";
            QCOMPARE(statements,
                (QStringList { readExams, lookupFirstTerm, roleRead(), students("第一学期"), statesOf("1"), readExams,
                     lookupFirstTerm, roleRead(), students("第一学期"), statesOf("1"), update }
                    + batchStatements("admin", "更正", records)));
            QVERIFY(!w);
        } else {
            QCOMPARE(statements,
                (QStringList { readExams, lookupFirstTerm, roleRead(), students("第一学期"), statesOf("1") }));
            QVERIFY(w && w->isVisible());
            QCOMPARE(fieldText(w, 3), QStringLiteral("90"));
            QCOMPARE(fieldText(w, 0), QStringLiteral("101"));
        }
        QCOMPARE(scores(QStringLiteral("第一学期")), expectedScores);
    }

    // Another program changes the score while the question is open: 是 overwrites only the score
    // the question showed; a changed one is asked about again, a deleted one is simply added.
    void overwriteComparesWithTheShownScore_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("expectedScores");
        const QString asked85 = QStringLiteral("101第一学期 数学 成绩已经存在为 85是否覆盖!");
        const QString asked70 = QStringLiteral("101第一学期 数学 成绩已经存在为 70是否覆盖!");
        const QString changed = QStringLiteral(
            "Update 成绩信息 set 分数=70 where 学号='101' and 科目名称='数学' and 学期信息='第一学期'");
        QTest::newRow("changed, then kept")
            << changed << QList<int> { 6, 7 } << QStringList { asked85, asked70 } << QStringList { "70" };
        QTest::newRow("changed, then overwritten")
            << changed << QList<int> { 6, 6 } << QStringList { asked85, asked70 } << QStringList { "90" };
        QTest::newRow("deleted") << QStringLiteral("delete from 成绩信息 where 学号='101'") << QList<int> { 6, 7 }
                                 << QStringList { asked85, "新增记录成功,是否继续新增?" } << QStringList { "90" };
    }

    void overwriteComparesWithTheShownScore()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, expectedScores);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第一学期", "90" });
        fx.ui->answerMessages(answers);
        fx.ui->onMessage = [&](const ScriptedGateway::Message&) {
            if (fx.ui->messages.size() == 1)
                fx.env->exec({ meanwhile });
        };
        click(w, "cmdAddNew");
        fx.ui->onMessage = nullptr;
        QCOMPARE(fx.ui->prompts(), prompts);
        QCOMPARE(scores(QStringLiteral("第一学期")), expectedScores);
    }

    void continueAfterInsert_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes clears for the next score") << 6;
        QTest::newRow("no closes") << 7;
    }

    void continueAfterInsert()
    {
        QFETCH(int, answer);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第二学期", "70" });
        fx.ui->answerMessages({ answer });
        click(w, "cmdAddNew");
        QCOMPARE(fx.ui->prompts(), QStringList { "新增记录成功,是否继续新增?" });
        QCOMPARE(scores(QStringLiteral("第二学期")), QStringList { "70" });
        if (answer == 7) {
            QVERIFY(!w);
            return;
        }
        QVERIFY(w && w->isVisible());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fieldText(w, i), QString());
    }

    // In edit mode 添加 follows the add rule and finds the row being edited; 保存 looks only at its own row.
    void editModeRules()
    {
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QStringLiteral(" ID=1"));
        typeFields(w, { QString(), QString(), QString(), "99" });
        fx.ui->answerMessages({ 7 });
        QCOMPARE(click(w, "cmdAddNew"),
            (QStringList { readExams, lookupFirstTerm, roleRead(), students("第一学期"), statesOf("1") }));
        QCOMPARE(fx.ui->prompts(), QStringList { "101第一学期 数学 成绩已经存在为 85是否覆盖!" });

        fx.env->exec({ QStringLiteral(
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第二学期',50)") });
        typeFields(w, { QString(), QString(), "第二学期", QString() });
        // The row moves from 第一学期's 期末 (stored without an exam) to 第二学期's: recorded under both keys.
        QCOMPARE(click(w, "cmdSave"),
            (QStringList { "select * from  成绩信息 where  ID=1", readExams, readExams, roleRead(),
                 students("第一学期", "第二学期"), statesOf("1,2"),
                 "Update 成绩信息 set 学号 = '101', 科目名称 = '数学', 学期信息 = '第二学期', 考试编号 = 2, 分数 = "
                 "'99', "
                 "成绩标记 = NULL where ID = 1" }
                + batchStatements("admin", "更正",
                    { "('101','数学','第一学期',1,'85',NULL)", "('101','数学','第二学期',2,NULL,'99')" })));
        QVERIFY(!w);
        QCOMPARE(scores(QStringLiteral("第二学期")), (QStringList { "99", "50" }));
    }

    // 第一学期 gets a 期中 (exam 3, before the 期末) holding 101's 数学 score 70 as row 2; row 1, the
    // seeded 85 without an exam, is the 期末's.
    void addMidterm()
    {
        fx.env->exec({ QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values "
                                      "('期中','第一学期','期中',1)"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values "
                           "('101','数学','第一学期',70,3)") });
    }

    // 分数 / 成绩标记 / 考试编号 of a row, "null" for none.
    static QString row(int id)
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 分数, 成绩标记, 考试编号 from 成绩信息 where ID=%1").arg(id));
        QStringList parts;
        for (int i = 0; i < 3 && !rs->Eof(); ++i)
            parts << (rs->value(i).isNull() ? QStringLiteral("null") : Value::text(rs->value(i)));
        rs->Close();
        return parts.join(u'/');
    }

    static void chooseExam(QWidget* w, const QString& name)
    {
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cboExam"));
        QVERIFY(box);
        const int at = box->findText(name);
        QVERIFY2(at >= 0, qPrintable(name));
        box->setCurrentIndex(at);
    }

    // The box lists the typed term's exams in their order and starts on the main exam; a stored row
    // shows its own exam (a row without one: the main exam) and its mark as the word.
    void examBoxFollowsTheTermAndTheRow()
    {
        addMidterm();
        fx.env->exec({ QStringLiteral("Update 成绩信息 set 分数 = NULL, 成绩标记 = '缺考' where ID=2") });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cboExam"));
        typeFields(w, { "101", "数学", "第一学期" });
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("期中"));
        QCOMPARE(box->currentText(), QStringLiteral("期末"));
        typeFields(w, { {}, {}, "第二学期" });
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->currentText(), QStringLiteral("期末"));
        delete w;

        w = showEditWindow(QStringLiteral("cjxx"), QStringLiteral(" ID=2"));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cboExam"))->currentText(), QStringLiteral("期中"));
        QCOMPARE(fieldText(w, 3), QStringLiteral("缺考"));
        delete w;
        w = showEditWindow(QStringLiteral("cjxx"), QStringLiteral(" ID=1"));
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cboExam"))->currentText(), QStringLiteral("期末"));
        QCOMPARE(fieldText(w, 3), QStringLiteral("85"));
        delete w;
    }

    // What 添加 and 保存 write with two exams of one term: only the chosen exam's row, which takes the
    // exam where it had none; the other exam's row stays as it was.
    void twoExamsOfOneTerm_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("exam"); // chosen in the box; empty: as it comes
        QTest::addColumn<QString>("storedMidterm"); // 期中's row before: a score or a mark; empty: no row
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("rows"); // rows 1, 2 and a third one added
        const QString added = QStringLiteral("新增记录成功,是否继续新增?");
        QTest::newRow("edit the 期中 row")
            << " ID=2" << QStringList { {}, {}, {}, "72" } << QString() << "70" << QList<int> {} << QStringList {}
            << QStringList { "85/null/null", "72/null/3", "" };
        QTest::newRow("edit the 期中 row to a mark")
            << " ID=2" << QStringList { {}, {}, {}, "缓考" } << QString() << "70" << QList<int> {} << QStringList {}
            << QStringList { "85/null/null", "null/缓考/3", "" };
        QTest::newRow("edit the 期末 row, which takes its exam")
            << " ID=1" << QStringList { {}, {}, {}, "88" } << QString() << "70" << QList<int> {} << QStringList {}
            << QStringList { "88/null/1", "70/null/3", "" };
        QTest::newRow("edit the 期末 row into the 期中 one")
            << " ID=1" << QStringList { {}, {}, {}, {} } << "期中" << QString() << QList<int> {} << QStringList {}
            << QStringList { "85/null/3", "", "" };
        QTest::newRow("add to the 期中, overwritten")
            << QString() << QStringList { "101", "数学", "第一学期", "75" } << "期中"
            << "70" << QList<int> { 6 } << QStringList { "101第一学期(期中) 数学 成绩已经存在为 70是否覆盖!" }
            << QStringList { "85/null/null", "75/null/3", "" };
        QTest::newRow("add to the 期中, kept")
            << QString() << QStringList { "101", "数学", "第一学期", "75" } << "期中"
            << "70" << QList<int> { 7 } << QStringList { "101第一学期(期中) 数学 成绩已经存在为 70是否覆盖!" }
            << QStringList { "85/null/null", "70/null/3", "" };
        // A stored mark is a stored score: asked about, never doubled.
        QTest::newRow("a mark in the 期中 overwritten by a number")
            << QString() << QStringList { "101", "数学", "第一学期", "80" } << "期中"
            << "缺考" << QList<int> { 6 } << QStringList { "101第一学期(期中) 数学 成绩已经存在为 缺考是否覆盖!" }
            << QStringList { "85/null/null", "80/null/3", "" };
        QTest::newRow("added to the 期中")
            << QString() << QStringList { "101", "数学", "第一学期", "作弊" } << "期中" << QString() << QList<int> { 7 }
            << QStringList { added } << QStringList { "85/null/null", "", "null/作弊/3" };
        // The main exam's question reads as before exams were kept.
        QTest::newRow("a mark over the 期末")
            << QString() << QStringList { "101", "数学", "第一学期", "免考" } << QString() << "70" << QList<int> { 6 }
            << QStringList { "101第一学期 数学 成绩已经存在为 85是否覆盖!" }
            << QStringList { "null/免考/1", "70/null/3", "" };
    }

    void twoExamsOfOneTerm()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QString, exam);
        QFETCH(QString, storedMidterm);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, rows);
        addMidterm();
        if (storedMidterm.isEmpty())
            fx.env->exec({ QStringLiteral("delete from 成绩信息 where ID=2") });
        else if (storedMidterm == QStringLiteral("缺考"))
            fx.env->exec({ QStringLiteral("Update 成绩信息 set 分数 = NULL, 成绩标记 = '缺考' where ID=2") });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), tag);
        typeFields(w, inputs);
        if (!exam.isEmpty())
            chooseExam(w, exam);
        fx.ui->answerMessages(answers);
        QTest::mouseClick(
            w->findChild<QPushButton*>(tag.isEmpty() ? QStringLiteral("cmdAddNew") : QStringLiteral("cmdSave")),
            Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), prompts);
        QCOMPARE((QStringList { row(1), row(2), row(3) }), rows);
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 成绩信息")).toInt(),
            int(std::count_if(rows.begin(), rows.end(), [](const QString& r) { return !r.isEmpty(); })));
    }

    // A mark is its whole word; anything else that is no number is refused as before.
    void marksTyped_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("refusal");
        for (const char* word : { "缺考", "免考", "缓考", "作弊" })
            QTest::newRow(word) << word << QString();
        for (const char* text : { "缺", "作", "病假", "缺考 ", "缺考缺考" })
            QTest::newRow(text) << text << "必须填写数字!";
    }

    void marksTyped()
    {
        QFETCH(QString, score);
        QFETCH(QString, refusal);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第二学期", score });
        fx.ui->answerMessages({ 7 });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAddNew")), Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(fx.ui->prompts(), QStringList { "新增记录成功,是否继续新增?" });
            QCOMPARE(row(2), QStringLiteral("null/%1/2").arg(score));
        } else {
            QCOMPARE(fx.ui->prompts(), QStringList { refusal });
            QCOMPARE(QueryValue(QStringLiteral("select count(*) from 成绩信息")).toInt(), 1);
        }
    }

    // Every score of 101 as "term/exam/score/mark", by ID; then the number of records.
    static QString everyScore()
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 学期信息, 考试编号, 分数, 成绩标记 from 成绩信息 order by ID"));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << QStringList { Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)),
                Value::text(rs->valueAt(i, 2)), Value::text(rs->valueAt(i, 3)) }
                       .join(u'/');
        return out.join(u' ') + QStringLiteral(" records=")
            + Value::text(QueryValue(QStringLiteral("select count(*) from 成绩修改记录")));
    }

    // Another program sets 一班 数学's state in an exam (1: 第一学期's 期末, 2: 第二学期's), as by sqlite3.
    static void setState(int exam, const char* state)
    {
        gCurrentDb->ExeSql(
            QStringLiteral("Insert into 成绩状态 (考试编号,班级名称,科目名称,状态,设置人,设置时间) values "
                           "(%1,'一班','数学','%2','教务处','2026-01-05T08:00:00Z')")
                .arg(exam)
                .arg(QString::fromUtf8(state)));
    }

    // A locked class and subject refuses each of the window's writes, naming the lock and who set it,
    // after the write's transaction is rolled back: nothing written, no record, the window open with
    // what was typed. A submitted one is the administrator's to change, and every account is one.
    void statesOfEntryRefuseTheWindowsWrites_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("lockedExam"); // 一班 数学 locked there
        QTest::addColumn<bool>("lockedWhileAsked"); // by the time the first question is answered
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("refusedIn"); // the exam the refusal names; empty: written
        const QString save = QStringLiteral("cmdSave"), add = QStringLiteral("cmdAddNew");
        const QString first = QStringLiteral("第一学期 期末"), second = QStringLiteral("第二学期 期末");
        const QStringList into2 { "101", "数学", "第二学期", "70" }, over1 { "101", "数学", "第一学期", "90" };
        QTest::newRow("added") << QString() << into2 << add << 2 << false << QList<int> {} << second;
        QTest::newRow("overwrite: refused before the question")
            << QString() << over1 << add << 1 << false << QList<int> {} << first;
        QTest::newRow("overwrite: locked while asked")
            << QString() << over1 << add << 1 << true << QList<int> { 6 } << first;
        QTest::newRow("saved") << " ID=1" << QStringList { {}, {}, {}, "90" } << save << 1 << false << QList<int> {}
                               << first;
        QTest::newRow("saved into a locked exam")
            << " ID=1" << QStringList { {}, {}, "第二学期", {} } << save << 2 << false << QList<int> {} << second;
        QTest::newRow("saved out of a locked exam")
            << " ID=1" << QStringList { {}, {}, "第二学期", {} } << save << 1 << false << QList<int> {} << first;
        QTest::newRow("deleted") << " ID=1" << QStringList {} << "cmdDelData" << 1 << false << QList<int> { 6 }
                                 << first;
        QTest::newRow("another exam's lock")
            << " ID=1" << QStringList { {}, {}, {}, "90" } << save << 2 << false << QList<int> {} << QString();
    }
    void statesOfEntryRefuseTheWindowsWrites()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QString, button);
        QFETCH(int, lockedExam);
        QFETCH(bool, lockedWhileAsked);
        QFETCH(QList<int>, answers);
        QFETCH(QString, refusedIn);
        setState(lockedExam == 1 ? 2 : 1, "已提交"); // the other exam submitted: the administrator may
        if (!lockedWhileAsked)
            setState(lockedExam, "已锁定");
        const QString before = everyScore();
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), tag);
        typeFields(w, inputs);
        const QStringList typed { fieldText(w, 0), fieldText(w, 1), fieldText(w, 2), fieldText(w, 3) };
        fx.ui->answerMessages(answers);
        if (lockedWhileAsked)
            fx.ui->onMessage = [&](const ScriptedGateway::Message&) {
                if (fx.ui->messages.size() == 1)
                    setState(lockedExam, "已锁定");
            };
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        fx.ui->onMessage = nullptr;
        if (refusedIn.isEmpty()) {
            QVERIFY2(fx.ui->prompts().isEmpty(), qPrintable(fx.ui->prompts().join(u'|')));
            QCOMPARE(everyScore(), QStringLiteral("第一学期/1/90/ records=1"));
            return;
        }
        const QString refusal = fx.ui->prompts().value(lockedWhileAsked ? 1 : answers.size());
        QCOMPARE(fx.ui->prompts().size(), (lockedWhileAsked ? 1 : answers.size()) + 1);
        QVERIFY2(refusal.startsWith(QStringLiteral("一班 数学（%1）已于 ").arg(refusedIn)), qPrintable(refusal));
        QVERIFY2(refusal.endsWith(QStringLiteral(" 由 教务处 锁定，不能修改成绩。如需修改，请管理员先重新开放。")),
            qPrintable(refusal));
        QCOMPARE(fx.ui->messages.last().style, 64);
        QCOMPARE(everyScore(), before);
        QVERIFY(w && w->isVisible());
        QCOMPARE((QStringList { fieldText(w, 0), fieldText(w, 1), fieldText(w, 2), fieldText(w, 3) }), typed);
    }

    // An exam deleted while the window was open is not written into.
    void chosenExamGoneMeanwhile()
    {
        addMidterm();
        fx.env->exec({ QStringLiteral("delete from 成绩信息 where ID=2") });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第一学期", "60" });
        chooseExam(w, QStringLiteral("期中"));
        fx.env->exec({ QStringLiteral("delete from 考试信息 where ID=3") });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAddNew")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { "考试“期中”已不在学期“第一学期”中,请重新选择考试!" });
        QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget*>(QStringLiteral("cboExam")));
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 成绩信息")).toInt(), 1);
        QVERIFY(w && w->isVisible());
    }
};

QTEST_MAIN(TestScoreEntry)
#include "tst_scoreentry.moc"
