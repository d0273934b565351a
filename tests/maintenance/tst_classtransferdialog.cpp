#include "MaintenanceFixture.h"
#include "maintenance/DataGrid.h"
#include "maintenance/RecordListWindow.h"
#include "support/QueryRows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>

// 调班 from the student list: the dialog's defaults, a change written, a refusal shown with the
// dialog kept open.
class TestClassTransferDialog : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // Runs `drive` on the 调班 dialog once it is open, then triggers the list's action.
    static void transferFirstRow(RecordListWindow* list, const std::function<void(QDialog*)>& drive)
    {
        QTableView* view = list->findChild<DataGrid*>(QStringLiteral("DG"))->view();
        view->setCurrentIndex(view->model()->index(0, 1));
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("frmClassTransfer"));
            drive(dialog);
            driven = true;
        });
        list->findChild<QAction*>(QStringLiteral("actTransfer"))->trigger();
        QVERIFY(driven);
    }

    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    void init()
    {
        fx.setUp();
        fx.env->exec({ QStringLiteral("Insert into 班级信息 (班级名称,所属专业) values ('二班','计算机')") });
    }
    void cleanup() { fx.tearDown(); }

    void transfersAndRefuses()
    {
        auto* list = new RecordListWindow(recordKind(QStringLiteral("xsxx")));
        list->show();
        QVERIFY(QTest::qWaitForWindowActive(list));
        const QString today = QDate::currentDate().toString(Qt::ISODate);

        transferFirstRow(list, [](QDialog* d) {
            QCOMPARE(items(d->findChild<QComboBox*>(QStringLiteral("cboClass"))), QStringList { "二班" });
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cboTerm"))->currentText(), QStringLiteral("第二学期"));
            QCOMPARE(d->findChild<QDateEdit*>(QStringLiteral("dtDate"))->date(), QDate::currentDate());
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QCOMPARE(
            queryRows(QStringLiteral("select 班级名称, coalesce(起始学期, '-'), coalesce(起始日期, '-'), 原因 from "
                                     "学生班级记录 where 学号 = '101' order by ID")),
            QStringLiteral("一班,-,-,入学|二班,第二学期,%1,调班").arg(today));
        QTableView* view = list->findChild<DataGrid*>(QStringLiteral("DG"))->view();
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("二班")); // the list read again
        QVERIFY(fx.ui->messages.isEmpty());

        // Back to 一班 from a term before the change: refused, the dialog stays with the choices.
        transferFirstRow(list, [this](QDialog* d) {
            QCOMPARE(items(d->findChild<QComboBox*>(QStringLiteral("cboClass"))), QStringList { "一班" });
            d->findChild<QComboBox*>(QStringLiteral("cboTerm"))->setCurrentIndex(0);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            QCOMPARE(fx.ui->messages.size(), 1);
            QCOMPARE(fx.ui->messages[0].prompt,
                QStringLiteral("起始学期“第一学期”早于该生上次变动的学期“第二学期”，不能调班。"));
            QVERIFY(d->isVisible());
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cboTerm"))->currentText(), QStringLiteral("第一学期"));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        QCOMPARE(
            queryRows(QStringLiteral("select count(*) from 学生班级记录 where 学号 = '101'")), QStringLiteral("2"));
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 = '101'")), QStringLiteral("二班"));
        list->close();
    }
};

QTEST_MAIN(TestClassTransferDialog)
#include "tst_classtransferdialog.moc"
