#include "data/DatabaseBackup.h"
#include "maintenance/YearEndWizard.h"
#include "shell/Globals.h"
#include "support/FreshDatabaseSuite.h"
#include "support/LayoutChecks.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestAccounts.h"
#include "support/TestEnv.h"
#include "support/YearEndFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

// The year-end wizard driven as a user would, with the keyboard: the backup first, the proposals,
// a student kept back, the preview, the commit and the undo from the list of year-ends.
class TestYearEndWizard : public FreshDatabaseSuite
{
    Q_OBJECT

    std::unique_ptr<YearEndWizard> wizard;

    template <typename T> T* child(const char* name) const
    {
        T* w = wizard->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void altKey(char letter) const
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : wizard.get();
        QTest::keyClick(target, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        QTest::qWait(200); // a button's letter clicks it a moment later (animated)
    }
    // What a user would see wrong on the page shown.
    void checkLayout() const
    {
        QCOMPARE(controlsOutsideTheirParent(wizard.get()), QStringList());
        QCOMPARE(overlappingControls(wizard.get()), QStringList());
        QCOMPARE(cutCaptions(wizard.get()), QStringList());
    }
    static int rowOf(QTableWidget* table, const QString& first)
    {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0) && table->item(r, 0)->text() == first)
                return r;
        return -1;
    }
    QString lastMessage() const { return gateway->messages.isEmpty() ? QString() : gateway->messages.last().prompt; }

private slots:
    void init()
    {
        setUp();
        YearEndFixture::makeSchool(*env);
        wizard = std::make_unique<YearEndWizard>();
        wizard->show();
        wizard->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    }
    void cleanup()
    {
        wizard.reset();
        tearDown();
    }

    void commitsAndUndoesWithTheKeyboard()
    {
        QCOMPARE(child<QComboBox>("cboNewTerm")->currentText(), QStringLiteral("2025-2026学年第一学期"));
        checkLayout();
        altKey('N');
        QCOMPARE(wizard->page(), int(YearEndWizard::Classes));
        // The backup first, through the backup routine, into the backup folder beside the file.
        const QStringList backups = QDir(DatabaseBackup::folderFor(env->databaseFile()))
                                        .entryList({ QStringLiteral("*-before-year-end.db") });
        QCOMPARE(backups.size(), 1);
        QVERIFY(child<QLabel>("lblBackup")->text().contains(backups.first()));
        auto* map = child<QTableWidget>("tblClassMap");
        QCOMPARE(map->item(rowOf(map, "初一(2)班"), 4)->text(), QStringLiteral("初二(2)班"));
        QCOMPARE(map->item(rowOf(map, "初三(1)班"), 4)->text(), QStringLiteral("毕业"));
        checkLayout();

        altKey('N');
        QCOMPARE(wizard->page(), int(YearEndWizard::Students));
        auto* classes = child<QComboBox>("cboExceptionClass");
        classes->setCurrentIndex(classes->findData(QStringLiteral("初一(1)班")));
        auto* students = child<QTableWidget>("tblExceptions");
        const int row = rowOf(students, "102");
        QVERIFY(row >= 0);
        qobject_cast<QComboBox*>(students->cellWidget(row, 2))->setCurrentIndex(1); // 留级
        QCOMPARE(students->item(row, 3)->text(), QStringLiteral("初一(1)班"));
        checkLayout();

        altKey('N');
        QCOMPARE(wizard->page(), int(YearEndWizard::Preview));
        const QString summary = child<QLabel>("lblSummary")->text();
        QVERIFY2(summary.contains("共 10 名学生：升级 7 人，留级 1 人，转出 0 人，毕业 2 人"), qPrintable(summary));
        QVERIFY(summary.contains("初二(2)班"));
        QCOMPARE(child<QTableView>("tblMoves")->model()->rowCount(), 10);
        checkLayout();

        // Enter commits: the question, then the message that it is done.
        gateway->answerMessages({ 6 });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(
            lastMessage().startsWith("学年结转已完成：8 名学生进入新学年“2025-2026学年第一学期”，2 名转出或毕业。"),
            qPrintable(lastMessage()));
        QCOMPARE(wizard->page(), int(YearEndWizard::Start));
        QVERIFY(!child<QLabel>("lblBackup")->text().contains(backups.first())); // the next one backs up anew
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 in ('101', '102') order by 学号")),
            QStringLiteral("初二(1)班|初一(1)班"));
        QCOMPARE(QFileInfo(queryRows(QStringLiteral("select 备份文件 from 学年结转"))).fileName(), backups.first());
        auto* list = child<QTableWidget>("tblYearEnds");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 4)->text(), QStringLiteral("已结转"));
        // The term just made is not offered again: the year after it is.
        QCOMPARE(child<QComboBox>("cboNewTerm")->currentText(), QStringLiteral("2026-2027学年第一学期"));

        gateway->answerMessages({ 6 });
        altKey('U');
        QVERIFY2(lastMessage().contains("已撤销"), qPrintable(lastMessage()));
        QCOMPARE(queryRows(QStringLiteral("select 所属班级 from 学生信息 where 学号 in ('101', '102') order by 学号")),
            QStringLiteral("初一(1)班|初一(1)班"));
        QVERIFY(list->item(0, 4)->text().startsWith(QStringLiteral("已撤销")));
        QCOMPARE(child<QComboBox>("cboNewTerm")->currentText(), QStringLiteral("2025-2026学年第一学期"));
    }

    // A year-end undone already is not offered for undo, the reason in the button's tooltip; the one
    // standing beside it is.
    void offersNoUndoOfOneUndone()
    {
        auto* undo = child<QPushButton>("cmdUndoYearEnd");
        QVERIFY(!undo->isEnabled()); // none yet
        const auto commit = [this] {
            for (int i = 0; i < 3; ++i)
                altKey('N');
            gateway->answerMessages({ 6 });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        commit();
        QVERIFY(undo->isEnabled());
        gateway->answerMessages({ 6 });
        altKey('U');
        QCOMPARE(queryRows(QStringLiteral("select 状态 from 学年结转")), QStringLiteral("已撤销"));
        QVERIFY(!undo->isEnabled());
        QVERIFY2(undo->toolTip().startsWith(QStringLiteral("这次学年结转已于 ")) && undo->toolTip().endsWith("撤销。"),
            qPrintable(undo->toolTip()));
        const qsizetype shown = gateway->messages.size();
        altKey('U');
        QCOMPARE(gateway->messages.size(), shown); // nothing to explain: it is not offered

        commit(); // a second one, newest first in the list
        auto* list = child<QTableWidget>("tblYearEnds");
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(undo->isEnabled());
        QVERIFY(undo->toolTip().isEmpty());
        list->setCurrentCell(1, 0);
        QVERIFY(!undo->isEnabled());
        list->setCurrentCell(0, 0);
        QVERIFY(undo->isEnabled());
    }

    void staysOnThePageOfARefusal()
    {
        altKey('N');
        auto* map = child<QTableWidget>("tblClassMap");
        map->item(rowOf(map, "初一(1)班"), 4)->setText(QString());
        QCOMPARE(map->item(rowOf(map, "初一(1)班"), 5)->text(), QStringLiteral("已修改"));
        altKey('N');
        altKey('N');
        QCOMPARE(wizard->page(), int(YearEndWizard::Students));
        QCOMPARE(lastMessage(), QStringLiteral("班级“初一(1)班”还没有对应的新班级。"));
        altKey('B');
        QCOMPARE(wizard->page(), int(YearEndWizard::Classes));
    }

    void takesNoBackupForAnAccountThatMayNot()
    {
        TestAccounts::add(gCurrentDb.get(), QStringLiteral("王老师"), AccountRole::AcademicOffice);
        gUserName = QStringLiteral("王老师");
        altKey('N');
        QCOMPARE(lastMessage(), QStringLiteral("只有管理员可以进行学年结转。"));
        QCOMPARE(wizard->page(), int(YearEndWizard::Start));
        QVERIFY(QDir(DatabaseBackup::folderFor(env->databaseFile()))
                    .entryList({ QStringLiteral("*-before-year-end.db") })
                    .isEmpty());
    }

    void refusesAnUndoOnceTheNewYearHasScores()
    {
        for (int i = 0; i < 3; ++i)
            altKey('N');
        gateway->answerMessages({ 6 });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        env->exec({ "insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('401', '数学', "
                    "'2025-2026学年第一学期', 70)" });
        const qsizetype asked = gateway->messages.size();
        altKey('U');
        QCOMPARE(gateway->messages.size(), asked + 1); // no question: the refusal alone
        QVERIFY2(lastMessage().contains("计算机2401班 数学：1 条"), qPrintable(lastMessage()));
        QCOMPARE(queryRows(QStringLiteral("select 状态 from 学年结转")), QStringLiteral("已结转"));
    }
};

QTEST_MAIN(TestYearEndWizard)
#include "tst_yearendwizard.moc"
