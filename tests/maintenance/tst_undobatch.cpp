#include "data/Database.h"
#include "data/Exams.h"
#include "data/ScoreChanges.h"
#include "data/ScoreStates.h"
#include "data/ScoreUndo.h"
#include "maintenance/UndoBatchDialog.h"
#include "maintenance/UndoPreviewModel.h"
#include "shell/Globals.h"
#include "shell/MessageStyle.h"
#include "support/OpenWindows.h"
#include "support/QueryRows.h"
#include "support/SampleBatches.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The preview of a batch's undo: what it lists, what ticking a conflict changes, and that only
// 撤销 writes, and writes nothing when refused.
class TestUndoBatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScriptedGateway> ui;
    qint64 exam = 0;
    qint64 batch = 0; // 101 数学 85 → 88, 201 英语 90 → 91 (an import); then 201 英语 changed again to 95

    ScoreKey key(const char* number, const char* subject) const
    {
        return SampleBatches::firstTermKey(number, subject, exam);
    }
    static qint64 rowId(const char* number, const char* subject)
    {
        return SampleBatches::firstTermRowId(number, subject);
    }
    static qint64 save(const QList<ScoreChange>& changes)
    {
        return SampleBatches::write(changes, ScoreSource::Import, currentActor());
    }
    static QString changedScores()
    {
        return queryRows(QStringLiteral(
            "select 学号, 科目名称, 分数 from 成绩信息 where 科目名称 in ('数学','英语') and 学号 in ('101','201') "
            "and 学期信息 = '第一学期' order by 学号, 科目名称"));
    }
    static QString batchCount() { return queryRows(QStringLiteral("select count(*) from 成绩修改批次")); }

    // Each row of the preview as shown: its columns' texts joined by "|", a checkbox as [ ] or [x].
    static QStringList shownRows(const UndoPreviewModel* m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            const QVariant check = m->index(r, UndoPreviewModel::Conflict).data(Qt::CheckStateRole);
            if (check.isValid())
                cells.last() += check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            out << cells.join(u'|');
        }
        return out;
    }

    // Runs fn on the preview the next blocking call opens; cancels it if fn leaves it open.
    void whenDialogOpens(std::function<void(UndoBatchDialog*)> fn)
    {
        QTimer::singleShot(0, this, [fn = std::move(fn)] {
            auto* dialog = qobject_cast<UndoBatchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fn(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    static void clickUndo(UndoBatchDialog* d)
    {
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdUndo")), Qt::LeftButton);
    }
    static void tick(UndoBatchDialog* d, int row)
    {
        QVERIFY(
            d->model()->setData(d->model()->index(row, UndoPreviewModel::Conflict), Qt::Checked, Qt::CheckStateRole));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->prepare();
        env->addSampleScores();
        ui = std::make_unique<ScriptedGateway>();
        gUserName = QStringLiteral("admin");
        exam = ExamCatalog::ensureMainExam(gCurrentDb.get(), QStringLiteral("第一学期"));
        batch = save({ { rowId("101", "数学"), key("101", "数学"), "85", "88" },
            { rowId("201", "英语"), key("201", "英语"), "90", "91" } });
        save({ { rowId("201", "英语"), key("201", "英语"), "91", "95" } });
    }
    void cleanup()
    {
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        gCurrentDb.release();
        ui.reset();
        env.reset();
    }

    // The preview lists each score with its student, what it is now and after the undo; the
    // conflict unticked keeps its score. Cancelled, nothing is written; with the conflict ticked,
    // 撤销 puts both back and records the reason.
    void listsThePlanAndWritesOnlyOnUndo()
    {
        whenDialogOpens([](UndoBatchDialog* d) {
            QCOMPARE(shownRows(d->model()),
                QStringList(
                    { "101|张三|数学|第一学期|期末|88|85|", "201|王五|英语|第一学期|期末|95|95|已再次修改[ ]" }));
            QVERIFY(
                d->findChild<QLabel*>(QStringLiteral("lblConflicts"))->text().startsWith(QStringLiteral("其中 1 项")));
            QVERIFY(
                d->findChild<QLabel*>(QStringLiteral("lblBatch"))->text().contains(QStringLiteral("导入，共 2 项")));
        });
        QVERIFY(!undoBatchWithPreview(nullptr, batch));
        QCOMPARE(changedScores(), QStringLiteral("101,数学,88|201,英语,95"));
        QCOMPARE(batchCount(), QStringLiteral("2"));
        QCOMPARE(ui->prompts(), QStringList {});

        whenDialogOpens([](UndoBatchDialog* d) {
            tick(d, 1);
            QCOMPARE(shownRows(d->model()).value(1), QStringLiteral("201|王五|英语|第一学期|期末|95|90|已再次修改[x]"));
            d->findChild<QLineEdit*>(QStringLiteral("txtReason"))->setText(QStringLiteral("导入了错的文件"));
            clickUndo(d);
        });
        QVERIFY(undoBatchWithPreview(nullptr, batch));
        QCOMPARE(changedScores(), QStringLiteral("101,数学,85|201,英语,90"));
        QCOMPARE(ui->prompts(), QStringList({ QStringLiteral("已撤销 2 项成绩（本次撤销记为批次 3）。") }));
        QCOMPARE(queryRows(QStringLiteral("select 来源, 撤销批次, 原因 from 成绩修改批次 where ID = 3")),
            QStringLiteral("撤销,%1,导入了错的文件").arg(batch));
    }

    // A locked class and subject, or a score changed after the preview opened: 撤销 shows why and
    // writes nothing; the dialog stays open (with the new score where one changed).
    void aRefusalIsShownAndNothingWritten_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message");
        QTest::newRow("locked") << true << "一班 数学（第一学期 期末）";
        QTest::newRow("changed meanwhile") << false << "预览时为 88，现在为 60";
    }
    void aRefusalIsShownAndNothingWritten()
    {
        QFETCH(bool, locked);
        QFETCH(QString, message);
        if (locked) {
            DbTransaction tx(gCurrentDb.get());
            QString why;
            QCOMPARE(ScoreStateChanges::lock(gCurrentDb.get(), exam, { { "一班", "数学" } }, currentActor(), &why), 1);
            tx.commit();
        }
        QString before;
        whenDialogOpens([&](UndoBatchDialog* d) {
            if (!locked)
                save({ { rowId("101", "数学"), key("101", "数学"), "88", "60" } });
            before = changedScores() + batchCount();
            clickUndo(d);
            QVERIFY(d->isVisible());
            QCOMPARE(ui->messages.size(), 1);
            QVERIFY2(ui->messages[0].prompt.contains(message), qPrintable(ui->messages[0].prompt));
            if (!locked)
                QCOMPARE(
                    shownRows(d->model()).value(0), QStringLiteral("101|张三|数学|第一学期|期末|60|60|已再次修改[ ]"));
        });
        QVERIFY(!undoBatchWithPreview(nullptr, batch));
        QCOMPARE(changedScores() + batchCount(), before);
    }

    // A batch undone before is said so; the preview opens only when the user asks to undo it again.
    void aBatchUndoneBeforeAsksFirst()
    {
        {
            Database& db = gCurrentDb.get();
            DbTransaction tx(db);
            QVERIFY(ScoreUndo::write(db, ScoreUndo::plan(db, batch), {}, currentActor()).written());
            tx.commit();
        }
        ui->answerMessages({ MsgStyle::No });
        QVERIFY(!undoBatchWithPreview(nullptr, batch)); // no preview opened: nothing to cancel
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].prompt.contains(QStringLiteral("撤销过（撤销记为批次 3）")));
        QVERIFY(ui->messages[0].prompt.endsWith(QStringLiteral("仍要再次撤销吗？")));
        QCOMPARE(ui->messages[0].style, MsgStyle::Question);

        ui->answerMessages({ MsgStyle::Yes });
        whenDialogOpens(
            [](UndoBatchDialog* d) { QVERIFY(d->findChild<QLabel*>(QStringLiteral("lblUndone"))->isVisibleTo(d)); });
        QVERIFY(!undoBatchWithPreview(nullptr, batch));
        QCOMPARE(ui->messages.size(), 2);
    }
};

QTEST_MAIN(TestUndoBatch)
#include "tst_undobatch.moc"
