#include "MaintenanceFixture.h"

#include "data/Value.h"
#include "shell/QueryValue.h"

#include <QPushButton>

// The exams' edit window: what it writes and every rule that keeps a value out, each with its
// message and nothing written.
class TestExamRecords : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

private slots:
    // Exam 1 第一学期 期中 holds the score 78 of 101; exam 2 第一学期 期末 is the term's main exam and so
    // holds the seeded score 85, written without an exam; exam 3 第二学期 期末 has no scores.
    void init()
    {
        fx.setUp();
        fx.env->exec({
            QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试日期,考试顺序,主考试) values "
                           "('期中','第一学期','期中','2024-11-10',1,'否')"),
            QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试日期,考试顺序,主考试) values "
                           "('期末','第一学期','期末',NULL,2,'是')"),
            QStringLiteral("Insert into 考试信息 (考试名称,学期信息,考试类别,考试日期,考试顺序,主考试) values "
                           "('期末','第二学期','期末',NULL,1,'是')"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values "
                           "('101','数学','第一学期',78,1)"),
            QStringLiteral("Insert into 考试权重 (考试编号,科目名称,权重) values (3,'',100)"),
        });
    }
    void cleanup() { fx.tearDown(); }

    void rules_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("inputs"); // 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试
        QTest::addColumn<QStringList>("meanwhile"); // run after typing, before the click
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("focus"); // the field a refusal puts the focus on
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("values");

        const QString added = QStringLiteral("新增记录成功,是否继续新增?");
        const QString mains = QStringLiteral("select count(*) from 考试信息 where 学期信息='第一学期' and 主考试='是'");
        const QString exams = QStringLiteral("select count(*) from 考试信息");
        auto refused = [&](const char* tag, const QString& id, const QStringList& inputs, const char* prompt,
                           const char* focus, const QStringList& meanwhile = {}) {
            QTest::newRow(tag) << id << inputs << meanwhile << (id.isEmpty() ? "cmdAddNew" : "cmdSave")
                               << QStringList { QString::fromUtf8(prompt) } << QString::fromLatin1(focus)
                               << QStringList { exams,
                                      "select count(*) from 考试信息 where 学期信息='第一学期' and 考试名称='期中' "
                                      "and 考试日期='2024-11-10' and 考试顺序=1" }
                               << QStringList { "3", "1" };
        };

        QTest::newRow("added")
            << QString() << QStringList { "月考一", "第一学期", "月考", "2024-10-08", "3", "否" } << QStringList {}
            << "cmdAddNew" << QStringList { added } << QString()
            << QStringList { "select 考试类别 || '/' || 考试日期 || '/' || 考试顺序 || '/' || 主考试 from 考试信息 "
                             "where 考试名称='月考一' and 学期信息='第一学期'",
                   mains }
            << QStringList { "月考/2024-10-08/3/否", "1" };
        QTest::newRow("empty date and main stored as none")
            << QString() << QStringList { "模拟一", "第二学期", "模拟", "", "2", "" } << QStringList {} << "cmdAddNew"
            << QStringList { added } << QString()
            << QStringList { "select count(*) from 考试信息 where 考试名称='模拟一' and 考试日期 is null and 主考试 is "
                             "null" }
            << QStringList { "1" };
        QTest::newRow("a name of another term")
            << QString() << QStringList { "期中", "第二学期", "期中", "", "1", "否" } << QStringList {} << "cmdAddNew"
            << QStringList { added } << QString()
            << QStringList { "select count(*) from 考试信息 where 考试名称='期中'" } << QStringList { "2" };
        // One main exam per term: the one saved as main takes the mark from the other.
        QTest::newRow("added as main") << QString() << QStringList { "期末补", "第一学期", "期末", "", "3", "是" }
                                       << QStringList {} << "cmdAddNew" << QStringList { added } << QString()
                                       << QStringList { mains, "select 主考试 from 考试信息 where ID=2",
                                              "select 主考试 from 考试信息 where ID=3" }
                                       << QStringList { "1", "否", "是" };
        QTest::newRow("saved as main") << QStringLiteral(" ID=1") << QStringList { {}, {}, {}, {}, {}, "是" }
                                       << QStringList {} << "cmdSave" << QStringList {} << QString()
                                       << QStringList { mains, "select 主考试 from 考试信息 where ID=1",
                                              "select 主考试 from 考试信息 where ID=2" }
                                       << QStringList { "1", "是", "否" };
        QTest::newRow("renamed, scores stay")
            << QStringLiteral(" ID=1") << QStringList { "期中考试", {}, {}, "", "2", {} } << QStringList {} << "cmdSave"
            << QStringList {} << QString()
            << QStringList { "select 考试名称 || '/' || 考试顺序 || '/' || coalesce(考试日期, 'null') from 考试信息 "
                             "where ID=1",
                   "select count(*) from 成绩信息 where 考试编号=1" }
            << QStringList { "期中考试/2/null", "1" };
        QTest::newRow("moved to another term without scores")
            << QStringLiteral(" ID=3") << QStringList { "补考", "第一学期", {}, {}, {}, "否" } << QStringList {}
            << "cmdSave" << QStringList {} << QString()
            << QStringList { "select 学期信息 from 考试信息 where ID=3", mains } << QStringList { "第一学期", "1" };

        refused("name twice in a term", {}, { "期中", "第一学期", "期中", "", "3", "否" },
            "学期“第一学期”中已有名为“期中”的考试(ID=1),不允许重复!", "Text2");
        refused("renamed onto another of the term", " ID=2", { "期中", {}, {}, {}, {}, {} },
            "学期“第一学期”中已有名为“期中”的考试(ID=1),不允许重复!", "Text2");
        refused("term gone meanwhile", {}, { "月考", "第二学期", "月考", "", "2", "否" },
            "学期“第二学期”不存在,请先在学期信息中添加该学期!", "Text3",
            { "delete from 学期信息 where 学期名称='第二学期'" });
        // A combo takes only a text of its list, refused as the user leaves it (here by the click).
        refused("term typed that is none", " ID=1", { {}, "第九学期" }, "必须选中数据,不可以写入!", "Text3");
        refused("kind not in the list", " ID=1", { {}, {}, "周考" }, "必须选中数据,不可以写入!", "Text4");
        refused("main neither yes nor no", " ID=1", { {}, {}, {}, {}, {}, "对" }, "必须选中数据,不可以写入!", "Text7");
        for (const char* date : { "2024-02-30", "2024/10/08", "2024-1-8", "24-10-08", "明天" })
            refused(qPrintable(QStringLiteral("date %1").arg(QString::fromUtf8(date))), {},
                { "月考", "第一学期", "月考", date, "2", "否" },
                "考试日期必须是 yyyy-MM-dd 格式的日期(如 2024-06-28),或者留空!", "Text5");
        for (const char* order : { "0", "-1", "1.5", "一", "10000" })
            refused(qPrintable(QStringLiteral("order %1").arg(QString::fromUtf8(order))), {},
                { "月考", "第一学期", "月考", "", order, "否" }, "考试顺序必须是 1 至 9999 之间的整数!", "Text6");
        refused("order empty", {}, { "月考", "第一学期", "月考", "", "", "否" }, "必填项,不允许为空!", "Text6");
        refused("kind empty", {}, { "月考", "第一学期", "", "", "2", "否" }, "必填项,不允许为空!", "Text4");
        // Scores belong to an exam of their own term: an exam with scores keeps its term.
        refused("moved with its scores", " ID=1", { {}, "第二学期", {}, {}, {}, {} },
            "考试“期中”有 1 条第一学期的成绩,不能改到学期“第二学期”!\r\n成绩与考试必须属于同一学期。", "Text3");
        // The main exam's scores include those written without an exam.
        refused("main moved with scores without an exam", " ID=2", { "期末考", "第二学期", {}, {}, {}, {} },
            "考试“期末”有 1 条第一学期的成绩,不能改到学期“第二学期”!\r\n成绩与考试必须属于同一学期。", "Text3");
    }

    void rules()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, button);
        QFETCH(QStringList, prompts);
        QFETCH(QString, focus);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, values);
        editRecord(fx, QStringLiteral("ksxx"), tag, inputs, meanwhile, button, prompts, focus);
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < checks.size(); ++i)
            QCOMPARE(Value::text(QueryValue(checks[i])), values[i]);
    }

    // An exam with scores is never deleted, and says how many; one without goes with its weights.
    void deleting_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("with scores") << " ID=1"
                                     << QStringList { "考试“期中”有 1 条成绩,不能删除!\r\n请先删除这些成绩。" }
                                     << QStringList { "select count(*) from 考试信息" } << QStringList { "3" };
        QTest::newRow("main exam with scores written without one")
            << " ID=2" << QStringList { "考试“期末”有 1 条成绩,不能删除!\r\n请先删除这些成绩。" }
            << QStringList { "select count(*) from 考试信息" } << QStringList { "3" };
        QTest::newRow("without scores") << " ID=3" << QStringList { "是否删除该记录?" }
                                        << QStringList { "select count(*) from 考试信息",
                                               "select count(*) from 考试权重" }
                                        << QStringList { "2", "0" };
    }

    void deleting()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, prompts);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, values);
        fx.ui->answerMessages({ MsgStyle::Yes });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("ksxx"), tag);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelData")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(), prompts);
        for (int i = 0; i < checks.size(); ++i)
            QCOMPARE(Value::text(QueryValue(checks[i])), values[i]);
    }

    // A score added to the exam while the question is open keeps it.
    void deleteRefusedWhenScoredMeanwhile()
    {
        fx.ui->onMessage = [&](const ScriptedGateway::Message&) {
            fx.env->exec({ QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values "
                                          "('101','数学','第二学期',60,3)") });
            fx.ui->onMessage = nullptr;
        };
        fx.ui->answerMessages({ MsgStyle::Yes });
        QPointer<RecordEditWindow> w = showEditWindow(QStringLiteral("ksxx"), QStringLiteral(" ID=3"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelData")), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts(),
            (QStringList { "是否删除该记录?", "考试“期末”有 1 条成绩,不能删除!\r\n请先删除这些成绩。" }));
        QCOMPARE(QueryValue(QStringLiteral("select count(*) from 考试权重")).toInt(), 1);
        QVERIFY(w && w->isVisible());
    }

    // A new exam's kind follows from its name and its order comes after the term's last exam, where
    // those boxes are left empty; a kind typed first stays.
    void proposals_data()
    {
        QTest::addColumn<QString>("kindFirst"); // typed before the name; null: not
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");
        QTest::newRow("期中考试") << QString() << "期中考试"
                                  << "第一学期"
                                  << "期中"
                                  << "3";
        QTest::newRow("第一次月考") << QString() << "第一次月考"
                                    << "第二学期"
                                    << "月考"
                                    << "2";
        QTest::newRow("two kinds named") << QString() << "期中期末合考"
                                         << "第一学期"
                                         << ""
                                         << "3";
        QTest::newRow("none named, term without exams") << QString() << "补考"
                                                        << "第三学期"
                                                        << ""
                                                        << "1";
        QTest::newRow("kind typed first") << "其他"
                                          << "期末模拟"
                                          << "第一学期"
                                          << "其他"
                                          << "3";
    }

    void proposals()
    {
        QFETCH(QString, kindFirst);
        QFETCH(QString, name);
        QFETCH(QString, term);
        QFETCH(QString, kind);
        QFETCH(QString, order);
        fx.env->exec({ QStringLiteral("Insert into 学期信息 (学期名称) values ('第三学期')") });
        RecordEditWindow* w = showEditWindow(QStringLiteral("ksxx"), QString());
        if (!kindFirst.isNull())
            typeFields(w, { {}, {}, kindFirst });
        typeFields(w, { name, term, {}, "" }); // the date box typed last: the term box is left
        QCOMPARE(fieldText(w, 2), kind);
        QCOMPARE(fieldText(w, 4), order);
        QCOMPARE(fx.ui->prompts(), QStringList {});
        delete w;
    }

    // Loaded as stored: an order as its number, an empty date as an empty box.
    void loads()
    {
        RecordEditWindow* w = showEditWindow(QStringLiteral("ksxx"), QStringLiteral(" ID=2"));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fieldText(w, i), (QStringList { "期末", "第一学期", "期末", "", "2", "是" })[i]);
        auto* kinds = qobject_cast<DataCombo*>(field(w, QStringLiteral("Text4")));
        QCOMPARE(kinds->items(), (QStringList { "平时", "月考", "期中", "期末", "模拟", "其他" }));
        delete w;
    }
};

QTEST_MAIN(TestExamRecords)
#include "tst_examrecords.moc"
