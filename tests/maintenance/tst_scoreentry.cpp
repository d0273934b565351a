#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/QueryValue.h"

#include <QPushButton>

// The score window's own rules: the number check and the offer to overwrite a stored score.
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
    const QString lookupFirstTerm = QStringLiteral("select 分数, 成绩标记 from  成绩信息 where 科目名称 ='数学'and  "
                                                   "学期信息 ='第一学期' and 学号 ='101' and ")
        + firstTermRows;
    const QString lookupSecondTerm
        = QStringLiteral("select 分数, 成绩标记 from  成绩信息 where 科目名称 ='数学'and  "
                         "学期信息 ='第二学期' and 学号 ='101' and (成绩信息.考试编号 IN (2) "
                         "OR (成绩信息.考试编号 IS NULL AND 成绩信息.学期信息 IN ('第二学期')))");

    QStringList click(QWidget* w, const char* button)
    {
        fx.env->recordStatements();
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fx.env->statements;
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
        fx.env->exec({ QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
                                      "('期末','第一学期','期末',2,'是')"),
            QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
                           "('期末','第二学期','期末',1,'是')") });
    }
    void cleanup() { fx.tearDown(); }

    // The check reads the score exactly as typed: blanks count although the value would be trimmed.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("85") << "85" << QString();
        QTest::newRow("-5") << "-5" << QString();
        QTest::newRow("+7") << "+7" << QString();
        QTest::newRow("1.5") << "1.5" << QString();
        QTest::newRow("leading blank") << " 85"
                                       << "必须填写数字!";
        QTest::newRow("trailing blank") << "85 "
                                        << "必须填写数字!";
        QTest::newRow("letter") << "8a"
                                << "必须填写数字!";
        QTest::newRow("comma") << "8,5"
                               << "必须填写数字!";
        QTest::newRow("empty: required first") << ""
                                               << "必填项,不允许为空!";
        // Texts of allowed characters that are no number, or no score, are refused before the database.
        const QString tooLarge = QStringLiteral("数字的绝对值不能大于1000000!");
        QTest::newRow("two points") << "1.2.3"
                                    << "必须填写数字!";
        QTest::newRow("signs only") << "+-"
                                    << "必须填写数字!";
        QTest::newRow("sign inside") << "1-2"
                                     << "必须填写数字!";
        QTest::newRow("point only") << "."
                                    << "必须填写数字!";
        QTest::newRow(".5") << ".5" << QString();
        QTest::newRow("at the limit") << "-1000000" << QString();
        QTest::newRow("just past the limit") << "1000000.5" << tooLarge;
        QTest::newRow("sixteen digits") << "9000000000000000" << tooLarge;
        QTest::newRow("beyond a double") << QStringLiteral("1") + QString(400, u'0') << tooLarge;
    }

    void numberCheck()
    {
        QFETCH(QString, score);
        QFETCH(QString, refusal);
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("cjxx"), QString());
        typeFields(w, { "101", "数学", "第二学期", score });
        fx.ui->answerMessages({ 7 });
        const QStringList statements = click(w, "cmdAddNew");
        if (refusal.isEmpty()) {
            QCOMPARE(statements,
                (QStringList { readExams, lookupSecondTerm,
                    QStringLiteral("Insert into  成绩信息 (学号,科目名称,学期信息,分数,成绩标记,考试编号)values('101','"
                                   "数学','第二学期','%1',NULL,2)")
                        .arg(score) }));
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
            // Looked up again when writing: the score is still the one the question showed.
            QCOMPARE(statements,
                (QStringList { readExams, lookupFirstTerm, readExams, lookupFirstTerm,
                    "Update 成绩信息 set  分数 ='90' ,成绩标记 =NULL ,考试编号 =1 where 科目名称 ='数学'and  学期信息 "
                    "='第一学期' and 学号 ='101' and "
                        + firstTermRows }));
            QVERIFY(!w);
        } else {
            QCOMPARE(statements, (QStringList { readExams, lookupFirstTerm }));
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
        QCOMPARE(click(w, "cmdAddNew"), (QStringList { readExams, lookupFirstTerm }));
        QCOMPARE(fx.ui->prompts(), QStringList { "101第一学期 数学 成绩已经存在为 85是否覆盖!" });

        fx.env->exec({ QStringLiteral(
            "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第二学期',50)") });
        typeFields(w, { QString(), QString(), "第二学期", QString() });
        QCOMPARE(click(w, "cmdSave"),
            (QStringList { "select * from  成绩信息 where  ID=1", readExams,
                "Update 成绩信息 set 学号 ='101' ,科目名称 ='数学' ,学期信息 ='第二学期' ,分数 ='99' ,成绩标记 =NULL "
                ",考试编号 =2  where  ID=1" }));
        QVERIFY(!w);
        QCOMPARE(scores(QStringLiteral("第二学期")), (QStringList { "99", "50" }));
    }
};

QTEST_MAIN(TestScoreEntry)
#include "tst_scoreentry.moc"
