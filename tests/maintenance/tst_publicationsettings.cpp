#include "data/PublicationPolicy.h"
#include "data/SettingsFile.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/PublicationSettingsWindow.h"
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
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// What printouts for students and parents may show: the school's rows as the policy reads them, and
// the window that edits them, driven as a user does.
class TestPublicationSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedGateway> m_gw;
    QPointer<PublicationSettingsWindow> m_window;

    void open()
    {
        delete m_window;
        m_window = new PublicationSettingsWindow;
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
    static QString setting(const char* name)
    {
        return queryRows(
            QStringLiteral("select 设置值 from 学校设置 where 设置名称 = '%1'").arg(QString::fromUtf8(name)));
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_env->prepare();
        m_gw = std::make_unique<ScriptedGateway>();
    }
    void cleanup()
    {
        delete m_window;
        m_gw.reset();
        m_env.reset();
    }

    // A database without the rows prints what it printed before: 高中, scores as the window shows them,
    // ranks, no class mean, the settings file's school name.
    void aDatabaseWithoutTheRowsKeepsItsPrintouts()
    {
        WriteIni(QStringLiteral("SchoolName"), QStringLiteral("第一中学"));
        const PublicationPolicy p = PublicationPolicy::read(gCurrentDb.get());
        QCOMPARE(p.stage, SchoolStage::Senior);
        for (const auto output : { PublicationPolicy::Slip, PublicationPolicy::ReportCard }) {
            QCOMPARE(p.shown(output, ScoreShown::ScoreAndLevel), ScoreShown::ScoreAndLevel);
            QVERIFY(p.showsRanks(output));
            QVERIFY(!p.showsClassMean(output));
        }
        QCOMPARE(p.printedSchoolName(), QStringLiteral("第一中学"));
    }

    // Ranks: only 高中 and 中职, and there only where the school chose them, whatever is stored.
    void ranksByStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("shown");
        QTest::newRow("小学 chosen") << "小学" << true << false;
        QTest::newRow("初中 chosen") << "初中" << true << false;
        QTest::newRow("高中 chosen") << "高中" << true << true;
        QTest::newRow("高中 not chosen") << "高中" << false << false;
        QTest::newRow("中职 chosen") << "中职" << true << true;
        QTest::newRow("中职 not chosen") << "中职" << false << false;
    }
    void ranksByStage()
    {
        QFETCH(QString, stage);
        QFETCH(bool, chosen);
        QFETCH(bool, shown);
        const QString yes = chosen ? QStringLiteral("是") : QStringLiteral("否");
        m_env->exec({ QStringLiteral("insert into 学校设置 (设置名称, 设置值) values ('学段', '%1')").arg(stage),
            QStringLiteral("insert into 学校设置 (设置名称, 设置值) values ('成绩条显示名次', '%1')").arg(yes),
            QStringLiteral("insert into 学校设置 (设置名称, 设置值) values ('成绩单显示名次', '%1')").arg(yes) });
        const PublicationPolicy p = PublicationPolicy::read(gCurrentDb.get());
        QCOMPARE(PublicationPolicy::stageNames().value(int(p.stage)), stage);
        QCOMPARE(p.showsRanks(PublicationPolicy::Slip), shown);
        QCOMPARE(p.showsRanks(PublicationPolicy::ReportCard), shown);
    }

    // The window shows the stored choices, takes new ones and stores them at 保存; 初中 clears and
    // disables the rank boxes; 取消 stores nothing.
    void windowStoresTheChoices()
    {
        open();
        QCOMPARE(child<QComboBox>("cboStage")->currentText(), QStringLiteral("高中"));
        QCOMPARE(child<QComboBox>("cboSlipShown")->currentIndex(), 0); // as the window shows them
        QVERIFY(child<QCheckBox>("chkCardRank")->isChecked());

        child<QComboBox>("cboStage")->setCurrentText(QStringLiteral("初中"));
        for (const char* rank : { "chkSlipRank", "chkCardRank" }) {
            QVERIFY(!child<QCheckBox>(rank)->isChecked());
            QVERIFY(!child<QCheckBox>(rank)->isEnabled());
        }
        child<QComboBox>("cboSlipShown")->setCurrentText(QStringLiteral("等级"));
        child<QCheckBox>("chkSlipMean")->setChecked(true);
        child<QLineEdit>("txtSchoolName")->setText(QStringLiteral(" 实验初中 "));
        QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
        QCOMPARE(setting("学段"), QString());

        open();
        child<QComboBox>("cboStage")->setCurrentText(QStringLiteral("初中"));
        child<QComboBox>("cboSlipShown")->setCurrentText(QStringLiteral("等级"));
        child<QComboBox>("cboCardShown")->setCurrentText(QStringLiteral("分数和等级"));
        child<QCheckBox>("chkSlipMean")->setChecked(true);
        child<QLineEdit>("txtSchoolName")->setText(QStringLiteral(" 实验初中 "));
        QTest::mouseClick(child<QPushButton>("cmdSave"), Qt::LeftButton);
        QVERIFY(m_gw->messages.isEmpty());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(setting("学段"), QStringLiteral("初中"));
        QCOMPARE(setting("学校名称"), QStringLiteral("实验初中"));
        QCOMPARE(setting("成绩条显示"), QStringLiteral("等级"));
        QCOMPARE(setting("成绩条显示班级平均分"), QStringLiteral("是"));
        QCOMPARE(setting("成绩单显示班级平均分"), QStringLiteral("否"));

        const PublicationPolicy p = PublicationPolicy::read(gCurrentDb.get());
        QCOMPARE(p.shown(PublicationPolicy::Slip, ScoreShown::Score), ScoreShown::Level);
        QCOMPARE(p.shown(PublicationPolicy::ReportCard, ScoreShown::Score), ScoreShown::ScoreAndLevel);
        QVERIFY(!p.showsRanks(PublicationPolicy::Slip));
        QCOMPARE(p.printedSchoolName(), QStringLiteral("实验初中"));

        open(); // shows what was stored; back to 高中 the ranks can be chosen again
        QCOMPARE(child<QComboBox>("cboStage")->currentText(), QStringLiteral("初中"));
        QCOMPARE(child<QComboBox>("cboSlipShown")->currentText(), QStringLiteral("等级"));
        QVERIFY(child<QCheckBox>("chkSlipMean")->isChecked());
        child<QComboBox>("cboStage")->setCurrentText(QStringLiteral("高中"));
        QVERIFY(child<QCheckBox>("chkSlipRank")->isEnabled());
    }

    void openedFromTheMenu()
    {
        registerMaintenanceWindows();
        const std::function<void()> opener = menuOpener(QStringLiteral("mnuPublication"));
        QVERIFY(opener);
        QCOMPARE(captionOfModalDialog(opener, QStringLiteral("frmPublication")), QStringLiteral("成绩发布设置"));
        delete MainWindow::instance();
    }
};

QTEST_MAIN(TestPublicationSettings)
#include "tst_publicationsettings.moc"
