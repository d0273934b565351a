#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "maintenance/ExamWeightsDialog.h"
#include "maintenance/ScoreEntryWindow.h"
#include "shell/Globals.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

// The weights of a term's exams in its 总评: what the dialog shows, what 保存 refuses and stores.
class TestExamWeights : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // Runs fn on the weights dialog the next blocking call opens; cancels it if fn leaves it open.
    void whenDialogOpens(std::function<void(ExamWeightsDialog*)> fn)
    {
        QTimer::singleShot(0, this, [fn = std::move(fn)] {
            auto* dialog = qobject_cast<ExamWeightsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            fn(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static void typeColumn(ExamWeightsDialog* d, int column, const QStringList& texts)
    {
        for (int row = 0; row < texts.size(); ++row)
            d->table()->item(row, column)->setText(texts[row]);
    }

    static void clickSave(ExamWeightsDialog* d)
    {
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    }

    static QStringList column(ExamWeightsDialog* d, int c)
    {
        QStringList out;
        for (int row = 0; row < d->table()->rowCount(); ++row)
            out << d->table()->item(row, c)->text();
        return out;
    }

    // The stored weights as "exam/subject=percent", by an independent query.
    static QStringList storedWeights()
    {
        RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select e.考试名称, w.科目名称, w.权重 from 考试权重 w join 考试信息 e on e.ID = w.考试编号 "
                           "order by w.科目名称, e.考试顺序"));
        QStringList out;
        for (int i = 0; i < rs->RecordCount(); ++i)
            out << QStringLiteral("%1/%2=%3")
                       .arg(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)),
                           Value::text(rs->valueAt(i, 2)));
        return out;
    }

private slots:
    void init()
    {
        fx.setUp();
        fx.env->exec({
            "Insert into 科目信息 (科目名称) values ('语文')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('平时','第一学期','平时',1)",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期中考试','第一学期','期中',2)",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序,主考试) values "
            "('期末','第一学期','期末',3,'是')",
            "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期末','第二学期','期末',1)",
        });
    }
    void cleanup() { fx.tearDown(); }

    void listsTheTermsExamsWithTheRule()
    {
        fx.env->exec({ "Insert into 考试权重 (考试编号,科目名称,权重) values (2,'',40)",
            "Insert into 考试权重 (考试编号,科目名称,权重) values (3,'',60)",
            "Insert into 考试权重 (考试编号,科目名称,权重) values (1,'语文',20)",
            "Insert into 考试权重 (考试编号,科目名称,权重) values (3,'语文',80)" });
        whenDialogOpens([&](ExamWeightsDialog* d) {
            QCOMPARE(column(d, 0), (QStringList { "平时", "期中考试", "期末" })); // 第一学期's, in order
            QCOMPARE(column(d, 1), (QStringList { "平时", "期中", "期末" }));
            QCOMPARE(d->table()->columnCount(), 4);
            QCOMPARE(column(d, 2), (QStringList { "", "40", "60" }));
            QCOMPARE(d->subjectOf(3), QStringLiteral("语文"));
            QCOMPARE(column(d, 3), (QStringList { "20", "", "80" }));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblRule"))->text(),
                QStringLiteral("总评 = 所参加考试的加权平均：各次成绩×权重之和 ÷ 所参加考试的权重之和"));
            QCOMPARE(
                d->findChild<QLabel*>(QStringLiteral("lblSums"))->text(), QStringLiteral("合计：通用 100%；语文 100%"));
        });
        QVERIFY(!editExamWeights(nullptr, QStringLiteral("第一学期"))); // cancelled
        QCOMPARE(fx.ui->prompts(), QStringList {});
    }

    // Common weights with "%" typed, a subject of its own added (it starts as the common ones),
    // stored; opened again the dialog shows them; the subject's column removed leaves the common ones.
    void storesTheWeightsAndTheSubjectsOwn()
    {
        whenDialogOpens([&](ExamWeightsDialog* d) {
            typeColumn(d, 2, { "20", "30%", " 50 " });
            d->findChild<QComboBox*>(QStringLiteral("cboWeightSubject"))->setCurrentText(QStringLiteral("语文"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdAddSubject")), Qt::LeftButton);
            QCOMPARE(column(d, 3), (QStringList { "20", "30%", " 50 " }));
            typeColumn(d, 3, { "", "40", "60" });
            clickSave(d);
        });
        QVERIFY(editExamWeights(nullptr, QStringLiteral("第一学期")));
        QCOMPARE(fx.ui->prompts(), QStringList {});
        QCOMPARE(storedWeights(),
            (QStringList {
                "平时/=20", "期中考试/=30", "期末/=50", "平时/语文=0", "期中考试/语文=40", "期末/语文=60" }));

        whenDialogOpens([&](ExamWeightsDialog* d) {
            QCOMPARE(d->subjectOf(3), QStringLiteral("语文"));
            QCOMPARE(column(d, 3), (QStringList { "0", "40", "60" }));
            d->table()->setCurrentCell(1, 3);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdRemoveSubject")), Qt::LeftButton);
            QCOMPARE(d->table()->columnCount(), 3);
            clickSave(d);
        });
        QVERIFY(editExamWeights(nullptr, QStringLiteral("第一学期")));
        QCOMPARE(storedWeights(), (QStringList { "平时/=20", "期中考试/=30", "期末/=50" }));
    }

    // Each refusal names the fault, stores nothing (the stored weights stay) and keeps the dialog open.
    void refusesWeightsThatCannotBeStored_data()
    {
        QTest::addColumn<QStringList>("common");
        QTest::addColumn<QStringList>("chinese"); // empty: no column of its own
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("currentRow"); // the box made current, -1 none
        QTest::newRow("negative") << QStringList { "10", "-10", "100" } << QStringList {}
                                  << "考试“期中考试”的权重不能是负数（-10）。权重没有保存。" << 1;
        QTest::newRow("not a number") << QStringList { "", "3O", "70" } << QStringList {}
                                      << "考试“期中考试”的权重不是数字。权重没有保存。" << 1;
        QTest::newRow("a percent sign alone")
            << QStringList { "%", "30", "70" } << QStringList {} << "考试“平时”的权重不是数字。权重没有保存。" << 0;
        QTest::newRow("infinite") << QStringList { "inf", "", "" } << QStringList {}
                                  << "考试“平时”的权重不是数字。权重没有保存。" << 0;
        QTest::newRow("under 100") << QStringList { "20", "30", "40" } << QStringList {}
                                   << "各科目通用的权重合计为 90%，必须正好是 100%。权重没有保存。" << -1;
        QTest::newRow("over 100 by a fraction")
            << QStringList { "20", "30", "50.5" } << QStringList {}
            << "各科目通用的权重合计为 100.5%，必须正好是 100%。权重没有保存。" << -1;
        QTest::newRow("a subject's own under 100")
            << QStringList { "20", "30", "50" } << QStringList { "10", "40", "40" }
            << "科目“语文”的权重合计为 90%，必须正好是 100%。权重没有保存。" << -1;
        QTest::newRow("a subject's own left blank")
            << QStringList { "20", "30", "50" } << QStringList { "", "", "" }
            << "科目“语文”的权重合计为 0%，必须正好是 100%。权重没有保存。" << -1;
        QTest::newRow("a subject's own negative")
            << QStringList { "20", "30", "50" } << QStringList { "0", "110", "-10" }
            << "考试“期末（语文）”的权重不能是负数（-10）。权重没有保存。" << 2;
    }

    void refusesWeightsThatCannotBeStored()
    {
        QFETCH(QStringList, common);
        QFETCH(QStringList, chinese);
        QFETCH(QString, message);
        QFETCH(int, currentRow);
        fx.env->exec({ "Insert into 考试权重 (考试编号,科目名称,权重) values (3,'',100)" });
        bool stayedOpen = false;
        whenDialogOpens([&](ExamWeightsDialog* d) {
            typeColumn(d, 2, common);
            if (!chinese.isEmpty()) {
                d->addSubjectColumn(QStringLiteral("语文"));
                typeColumn(d, 3, chinese);
            }
            d->table()->setCurrentCell(-1, -1);
            clickSave(d);
            stayedOpen = d->isVisible();
            QCOMPARE(d->table()->currentRow(), currentRow);
        });
        QVERIFY(!editExamWeights(nullptr, QStringLiteral("第一学期")));
        QVERIFY(stayedOpen);
        QCOMPARE(fx.ui->prompts(), QStringList { message });
        QCOMPARE(storedWeights(), QStringList { "期末/=100" });
    }

    void aTermWithoutExamsIsToldSo()
    {
        fx.env->exec({ "Insert into 学期信息 (学期名称) values ('第三学期')" });
        QVERIFY(!editExamWeights(nullptr, QStringLiteral("第三学期")));
        QCOMPARE(fx.ui->prompts(),
            QStringList { "学期“第三学期”还没有考试，请先在“考试信息添加”中添加本学期的考试，再设置总评权重。" });
    }

    // The grid's 总评权重 opens the weights of the term chosen there.
    void reachableFromTheGrid()
    {
        QPointer<ScoreEntryWindow> w = new ScoreEntryWindow;
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* weights = w->findChild<QPushButton*>(QStringLiteral("cmdWeights"));
        QCOMPARE(weights->text(), QStringLiteral("总评权重(&Q)"));
        QTest::mouseClick(weights, Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), QStringList { "请选择学期!" });
        w->findChild<DataCombo*>(QStringLiteral("cboTerm"))->setText(QStringLiteral("第二学期"));
        QStringList exams;
        whenDialogOpens([&](ExamWeightsDialog* d) { exams = column(d, 0); });
        QTest::mouseClick(weights, Qt::LeftButton);
        QCOMPARE(exams, QStringList { "期末" });
        delete w.data();
    }
};

QTEST_MAIN(TestExamWeights)
#include "tst_examweights.moc"
