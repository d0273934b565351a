#include "data/Database.h"
#include "maintenance/LevelSettingsWindow.h"
#include "maintenance/MaintenanceWindows.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "shell/WindowOpeners.h"
#include "support/OpenWindows.h"
#include "support/QueryRows.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

// The window of the school's level schemes and marks, driven as a user does: buttons clicked,
// cells typed, names given in the input box; what it stored read back with queries of the test's own.
class TestLevelSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedGateway> m_gw;
    QPointer<LevelSettingsWindow> m_window;

    static QString schemes()
    {
        return queryRows(
            QStringLiteral("select s.方案名称, s.默认方案, d.等级名称, d.下限 from 等级方案 s join 等级划分 d on "
                           "d.方案编号 = s.ID order by s.ID, d.下限 desc"));
    }
    static QString subjectSchemes()
    {
        return queryRows(
            QStringLiteral("select k.科目名称, s.方案名称 from 科目等级方案 k join 等级方案 s on s.ID = k.方案编号 "
                           "order by k.科目名称"));
    }
    static QString cheating()
    {
        return queryRows(QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '作弊计零'"));
    }

    void open()
    {
        delete m_window;
        m_window = new LevelSettingsWindow;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    template <typename T> T* child(const char* name) const
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // On its box, left (the caption ends well before the stretched control does).
    void toggleCheatingAsZero()
    {
        auto* box = child<QCheckBox>("chkCheatingAsZero");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    QTableWidget* levels() const { return child<QTableWidget>("gridLevels"); }
    // F2 on the cell, its text replaced, Enter.
    void typeCell(int row, int column, const QString& text)
    {
        QTableWidget* table = levels();
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; })) {
            QTest::keyClicks(editor, text);
        } else {
            QInputMethodEvent composed; // Chinese comes through the input method
            composed.setCommitString(text);
            QApplication::sendEvent(editor, &composed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(table->item(row, column)->text(), text); // the delegate commits on the next turn
    }
    QStringList shownLevels() const
    {
        QStringList out;
        for (int row = 0; row < levels()->rowCount(); ++row)
            out << levels()->item(row, 0)->text() + u'=' + levels()->item(row, 1)->text();
        return out;
    }
    void chooseScheme(const QString& name)
    {
        const QList<QListWidgetItem*> found = child<QListWidget>("lstSchemes")->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        child<QListWidget>("lstSchemes")->setCurrentItem(found.first());
    }
    QComboBox* subjectBox(const QString& subject) const
    {
        QTableWidget* table = child<QTableWidget>("gridSubjectSchemes");
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == subject)
                return qobject_cast<QComboBox*>(table->cellWidget(row, 1));
        return nullptr;
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    // A new scheme "三级" (starting as a copy of the five levels) cut down to three levels.
    void addThreeLevels(const QString& secondBound)
    {
        m_gw->answerInputs({ QStringLiteral("三级") });
        click("cmdAddScheme");
        QCOMPARE(shownLevels(), QStringList({ "优秀=90", "良好=80", "中等=70", "及格=60", "不及格=0" }));
        for (int row : { 2, 1 }) {
            levels()->setCurrentCell(row, 0);
            click("cmdDeleteLevel");
        }
        typeCell(1, 0, QStringLiteral("合格"));
        typeCell(1, 1, secondBound);
        typeCell(2, 0, QStringLiteral("不合格"));
        QCOMPARE(shownLevels(), QStringList({ "优秀=90", "合格=" + secondBound, "不合格=0" }));
    }

    // 保存 stored and closed the window (a refusal leaves it open).
    void verifySavedAndClosed() const
    {
        QCOMPARE(m_gw->prompts(), QStringList());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_env->prepare();
        m_env->exec({ QStringLiteral("insert into 科目信息 (科目名称) values ('语文')"),
            QStringLiteral("insert into 科目信息 (科目名称) values ('数学')") });
        m_gw = std::make_unique<ScriptedGateway>();
    }
    void cleanup()
    {
        delete m_window;
        closeWindowsLeftOpen();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        m_gw.reset();
        m_env.reset();
    }

    // A bound not below the one above it is refused with the reason; nothing is stored and the
    // window stays open on the scheme at fault.
    void overlappingBoundsRefused()
    {
        open();
        const QString before = schemes();
        addThreeLevels(QStringLiteral("90"));
        chooseScheme(QStringLiteral("A—E"));
        click("cmdSave");
        QCOMPARE(m_gw->prompts(),
            QStringList({ "等级方案“三级”：等级的下限必须从高到低排列且互不重叠：“合格”(90%) 不低于“优秀”(90%)。" }));
        QVERIFY(m_window->isVisible());
        QCOMPARE(child<QListWidget>("lstSchemes")->currentItem()->text(), QStringLiteral("三级"));
        QCOMPARE(schemes(), before);
        QCOMPARE(queryRows(QStringLiteral("select count(*) from 等级方案")), QStringLiteral("2"));
    }

    // A valid new scheme made the school's default, 数学 given A—E, 五级 renamed: all stored at 保存.
    void validSchemeSavedWithSubjectsScheme()
    {
        open();
        addThreeLevels(QStringLiteral("60 %"));
        choose(child<QComboBox>("cboDefaultScheme"), QStringLiteral("三级"));
        choose(subjectBox(QStringLiteral("数学")), QStringLiteral("A—E"));
        QCOMPARE(subjectBox(QStringLiteral("语文"))->currentText(), QStringLiteral("（默认方案）"));
        chooseScheme(QStringLiteral("五级（优秀至不及格）"));
        m_gw->answerInputs({ QStringLiteral("五级") });
        click("cmdRenameScheme");
        QCOMPARE(subjectBox(QStringLiteral("数学"))->itemText(1), QStringLiteral("五级")); // boxes follow the name
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(schemes(),
            QStringLiteral("五级,0,优秀,90|五级,0,良好,80|五级,0,中等,70|五级,0,及格,60|五级,0,不及格,0|"
                           "A—E,0,A,90|A—E,0,B,80|A—E,0,C,70|A—E,0,D,60|A—E,0,E,0|"
                           "三级,1,优秀,90|三级,1,合格,60|三级,1,不合格,0"));
        QCOMPARE(subjectSchemes(), QStringLiteral("数学,A—E"));

        // Opened again it shows what was stored; 数学 back to the default.
        open();
        QCOMPARE(child<QComboBox>("cboDefaultScheme")->currentText(), QStringLiteral("三级"));
        QCOMPARE(subjectBox(QStringLiteral("数学"))->currentText(), QStringLiteral("A—E"));
        choose(subjectBox(QStringLiteral("数学")), QStringLiteral("（默认方案）"));
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(subjectSchemes(), QString());
    }

    // A level added below the lowest with a higher bound is refused as out of order; moved up into
    // its place with 上移 it is stored.
    void levelMovedIntoItsPlace()
    {
        open();
        chooseScheme(QStringLiteral("A—E"));
        levels()->setCurrentCell(4, 0);
        click("cmdAddLevel");
        typeCell(5, 0, QStringLiteral("A+"));
        typeCell(5, 1, QStringLiteral("95"));
        click("cmdSave");
        QCOMPARE(m_gw->prompts(),
            QStringList({ "等级方案“A—E”：等级的下限必须从高到低排列且互不重叠：“A+”(95%) 不低于“E”(0%)。" }));
        m_gw->clear();
        for (int i = 0; i < 6; ++i) // the sixth press at the top does nothing
            click("cmdLevelUp");
        click("cmdLevelDown");
        click("cmdLevelUp");
        QCOMPARE(shownLevels(), QStringList({ "A+=95", "A=90", "B=80", "C=70", "D=60", "E=0" }));
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(
            queryRows(QStringLiteral("select d.等级名称, d.下限 from 等级划分 d join 等级方案 s on s.ID = d.方案编号 "
                                     "where s.方案名称 = 'A—E' order by d.下限 desc")),
            QStringLiteral("A+,95|A,90|B,80|C,70|D,60|E,0"));
    }

    // The default, a scheme a subject uses and the last scheme cannot be deleted; an unused one can.
    void deletingASchemeInUseRefused()
    {
        open();
        choose(subjectBox(QStringLiteral("语文")), QStringLiteral("A—E"));
        click("cmdDeleteScheme"); // 五级（优秀至不及格）, the default
        chooseScheme(QStringLiteral("A—E"));
        click("cmdDeleteScheme");
        choose(subjectBox(QStringLiteral("语文")), QStringLiteral("（默认方案）"));
        click("cmdDeleteScheme");
        QCOMPARE(child<QListWidget>("lstSchemes")->count(), 1);
        QCOMPARE(shownLevels(), QStringList({ "优秀=90", "良好=80", "中等=70", "及格=60", "不及格=0" }));
        click("cmdDeleteScheme");
        QCOMPARE(m_gw->prompts(),
            QStringList({ "“五级（优秀至不及格）”是学校的默认方案，不能删除。请先把另一个方案设为默认方案。",
                "以下科目使用等级方案“A—E”，不能删除：\n语文", "最后一个等级方案不能删除。" }));
        QCOMPARE(subjectBox(QStringLiteral("语文"))->count(), 2); // （默认方案） and the one left
        m_gw->clear();
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(queryRows(QStringLiteral("select 方案名称 from 等级方案")), QStringLiteral("五级（优秀至不及格）"));
        QCOMPARE(queryRows(QStringLiteral("select count(*) from 等级划分")), QStringLiteral("5"));
    }

    // 作弊计零 stored at 保存, shown again at the next opening, dropped with 取消.
    void cheatingCountsAsZeroRoundTrip()
    {
        open();
        QCOMPARE(cheating(), QString());
        QVERIFY(!child<QCheckBox>("chkCheatingAsZero")->isChecked());
        toggleCheatingAsZero();
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(cheating(), QStringLiteral("是"));

        open();
        QVERIFY(child<QCheckBox>("chkCheatingAsZero")->isChecked());
        toggleCheatingAsZero();
        click("cmdCancel");
        QVERIFY(!m_window->isVisible());
        QCOMPARE(cheating(), QStringLiteral("是"));

        open();
        toggleCheatingAsZero();
        click("cmdSave");
        verifySavedAndClosed();
        QCOMPARE(cheating(), QStringLiteral("否"));
    }

    // A save that fails in the database writes nothing of the schemes or the setting; the window
    // stays open with the database's message.
    void failedSaveWritesNothing()
    {
        open();
        const QString before = schemes();
        m_env->exec({ QStringLiteral("drop table 科目等级方案") });
        addThreeLevels(QStringLiteral("60"));
        toggleCheatingAsZero();
        click("cmdSave");
        QCOMPARE(m_gw->messages.size(), 1);
        QVERIFY2(
            m_gw->messages[0].prompt.contains(QStringLiteral("科目等级方案")), qPrintable(m_gw->messages[0].prompt));
        QVERIFY(m_window->isVisible());
        QCOMPARE(schemes(), before);
        QCOMPARE(cheating(), QString());
    }

    // The menu item of the main menu opens the window.
    void openedFromTheMenu()
    {
        registerMaintenanceWindows();
        const std::function<void()> opener = menuOpener(QStringLiteral("mnuLevelSettings"));
        QVERIFY(opener);
        QCOMPARE(
            captionOfModalDialog(opener, QStringLiteral("frmLevelSettings")), QStringLiteral("等级与成绩标记设置"));
        delete MainWindow::instance();
    }
};

QTEST_MAIN(TestLevelSettings)
#include "tst_levelsettings.moc"
