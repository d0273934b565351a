#include "analysis/ClassComparisonWindow.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "data/ScoreUndo.h"
#include "maintenance/ClassHistoryWindow.h"
#include "maintenance/ExamWeightsDialog.h"
#include "maintenance/FullMarksDialog.h"
#include "maintenance/ImportWizard.h"
#include "maintenance/LevelSettingsWindow.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/PublicationSettingsWindow.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "maintenance/RecordListWindow.h"
#include "maintenance/ScoreEntryWindow.h"
#include "maintenance/ScoreHistoryWindow.h"
#include "maintenance/ScoreStatesWindow.h"
#include "maintenance/UndoBatchDialog.h"
#include "maintenance/YearEndWizard.h"
#include "shell/Globals.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/QtTranslations.h"
#include "support/DesignedPixels.h"
#include "support/LayoutChecks.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QtCharts/QChartView>

#include <functional>

namespace {

using Opener = std::function<QWidget*()>;

QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// Why a control's caption does not fit its control, or empty.
QString cutCaption(QWidget* control)
{
    const QFontMetrics fm = control->fontMetrics();
    QRect room;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return QString();
        text = withoutMnemonic(label->text());
        room = label->contentsRect();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return QString();
        text = withoutMnemonic(button->text());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
            : qobject_cast<QCheckBox*>(button)                                  ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_PushButtonContents;
        room = button->style()->subElementRect(contents, &option, button);
    } else {
        return QString();
    }
    const QSize needed(fm.horizontalAdvance(text), fm.height());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return QString();
    return QStringLiteral("%1 “%2” needs %3x%4, has %5x%6")
        .arg(control->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// The grids and charts of a window: the controls that should take extra space.
QList<QWidget*> grids(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractItemView*>(w) || qobject_cast<QChartView*>(w)) && w->isVisibleTo(window))
            out << w;
    return out;
}

QList<QWidget*> directControls(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(window) && !w->isWindow())
            out << w;
    return out;
}

} // namespace

// The windows at the scale CTest runs this suite with (QT_SCALE_FACTOR 1 to 2): their designed size,
// captions that fit, and growth when enlarged.
class TestLayouts : public QObject
{
    Q_OBJECT

    TestEnv* m_env = nullptr;
    ScriptedGateway* m_gw = nullptr;
    QPointer<QWidget> m_window;
    qint64 m_student = 0;

    QWidget* open(const QString& which)
    {
        if (which == QLatin1String("login"))
            m_window = new LoginWindow;
        else if (which == QLatin1String("statistics"))
            m_window = new StatisticsWindow;
        else if (which == QLatin1String("query"))
            m_window = new ScoreQueryWindow;
        else if (which == QLatin1String("compare"))
            m_window = new ClassComparisonWindow;
        else if (which == QLatin1String("trend"))
            m_window = new TrendWindow;
        else if (which == QLatin1String("score entry"))
            m_window = new ScoreEntryWindow;
        else if (which == QLatin1String("score history"))
            m_window = new ScoreHistoryWindow;
        else if (which == QLatin1String("score states"))
            m_window = new ScoreStatesWindow;
        else if (which == QLatin1String("full marks"))
            m_window = new FullMarksDialog;
        else if (which == QLatin1String("exam weights"))
            m_window = examWeightsDialog();
        else if (which == QLatin1String("level settings"))
            m_window = new LevelSettingsWindow;
        else if (which == QLatin1String("undo batch"))
            m_window = undoBatchDialog();
        else if (which == QLatin1String("publication settings"))
            m_window = new PublicationSettingsWindow;
        else if (which == QLatin1String("year end"))
            m_window = new YearEndWizard;
        else if (which == QLatin1String("class history"))
            m_window = new ClassHistoryWindow(storedStudent());
        else if (which == QLatin1String("edit stored student")) {
            auto* edit = new RecordEditWindow(recordKind(QStringLiteral("xsxx")));
            edit->setTag(QStringLiteral(" ID=%1").arg(storedStudent()));
            m_window = edit;
        } else if (which.startsWith(QLatin1String("import ")))
            m_window = new ImportWizard(which == QLatin1String("import students") ? ImportTarget::Students
                    : which == QLatin1String("import assignments")                ? ImportTarget::Assignments
                                                                                  : ImportTarget::Scores);
        else if (which.startsWith(QLatin1String("list ")))
            m_window = sharedListWindow(recordKind(which.mid(5)));
        else if (which.startsWith(QLatin1String("edit ")))
            m_window = sharedEditWindow(recordKind(which.mid(5)));
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return nullptr;
        return m_window;
    }

    static QWidget* examWeightsDialog()
    {
        ExamCatalog exams;
        for (const auto& [id, name] : { std::pair { 1, "期中" }, { 2, "期末" } }) {
            Exam e;
            e.id = id;
            e.name = e.kind = QString::fromUtf8(name);
            e.term = QStringLiteral("第一学期");
            exams.add(e);
        }
        return new ExamWeightsDialog(
            QStringLiteral("第一学期"), exams, ExamWeights(), { QStringLiteral("数学"), QStringLiteral("语文") });
    }

    // A student moved once, with the longest names a school gives its classes and terms: the class
    // history's window and the edit window's buttons for a stored student.
    qint64 storedStudent()
    {
        if (!m_student) {
            m_env->exec({ QStringLiteral("insert into 班级信息 (班级名称) values ('计算机2401班'), ('计算机2402班')"),
                QStringLiteral(
                    "insert into 学期信息 (学期名称) values ('2024-2025学年第一学期'), ('2024-2025学年第二学期')"),
                QStringLiteral(
                    "insert into 学生信息 (学号, 姓名, 所属班级) values ('2401001', '欧阳明月', '计算机2402班')"),
                QStringLiteral("insert into 学生班级记录 (学号, 班级名称, 起始学期, 起始日期, 原因, 结转编号) values "
                               "('2401001', '计算机2401班', '2024-2025学年第一学期', NULL, '升级', 12), ('2401001', "
                               "'计算机2402班', '2024-2025学年第二学期', '2025-03-10', '调班', NULL)") });
            m_student = gCurrentDb->OpenRecordset(QStringLiteral("select ID from 学生信息 where 学号 = '2401001'"))
                            ->valueAt(0, 0)
                            .toLongLong();
        }
        return m_student;
    }

    // A batch of an import with a score undone, a conflict and one left alone, and undone once before.
    static QWidget* undoBatchDialog()
    {
        ScoreUndoPlan plan;
        plan.batch = 12;
        plan.time = QStringLiteral("2026-12-26T02:00:00Z");
        plan.account = QStringLiteral("admin");
        plan.source = QStringLiteral("导入");
        plan.reason = QStringLiteral("期末成绩");
        plan.undoneBy = { { 15, QStringLiteral("2026-12-26T03:00:00Z"), QStringLiteral("admin") } };
        const ScoreKey k { QStringLiteral("240101"), QStringLiteral("数学"), QStringLiteral("2024-2025学年第一学期"),
            1 };
        plan.items = { { k, QStringLiteral("张三"), QStringLiteral("期末"), "88", "85", "88", 1, false, {} },
            { k, QStringLiteral("李四"), QStringLiteral("期末"), "91", "90", "95", 2, true, {} },
            { k, QStringLiteral("王五"), QStringLiteral("期末"), "", "70", "60", 0, true,
                QStringLiteral("有 2 条成绩，不撤销") } };
        return new UndoBatchDialog(plan);
    }

    static const RecordKind& recordKind(const QString& code)
    {
        for (const RecordKind& k : recordKinds())
            if (QString::fromLatin1(k.code) == code)
                return k;
        qFatal("unknown kind");
    }

private slots:
    void initTestCase()
    {
        installQtTranslations();
        m_env = new TestEnv;
        m_gw = new ScriptedGateway;
        m_env->prepare();
    }
    void cleanupTestCase()
    {
        delete MainWindow::instance(); // the edit windows' parent, made on the way
        delete m_gw;
        delete m_env;
    }
    void cleanup() { delete m_window; }

    static void everyWindow()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : { "login", "statistics", "query", "compare", "trend", "score entry", "score history",
                 "score states", "full marks", "exam weights", "level settings", "publication settings",
                 "import students", "import scores", "import assignments", "undo batch", "year end", "class history",
                 "edit stored student" })
            QTest::newRow(w) << QString::fromLatin1(w);
        for (const RecordKind& k : recordKinds()) {
            QTest::newRow(qPrintable(QStringLiteral("list %1").arg(k.code))) << QStringLiteral("list %1").arg(k.code);
            QTest::newRow(qPrintable(QStringLiteral("edit %1").arg(k.code))) << QStringLiteral("edit %1").arg(k.code);
        }
    }

    void captionsFit_data() { everyWindow(); }

    // No caption touches the window's edge or another control: a label keeps 8 pixels (120 twips,
    // where the edit windows' note stands) from the left and right edges.
    void labelsKeepTheirMargin_data() { everyWindow(); }
    void labelsKeepTheirMargin()
    {
        QFETCH(QString, window);
        QWidget* w = open(window);
        QVERIFY(w);
        const QStringList faults = labelsWithoutMargin(w, designedPx(120));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void captionsFit()
    {
        QFETCH(QString, window);
        QWidget* w = open(window);
        QVERIFY(w);
        QStringList cut;
        for (QWidget* control : w->findChildren<QWidget*>())
            if (control->isVisibleTo(w)) {
                const QString why = cutCaption(control);
                if (!why.isEmpty())
                    cut << why;
            }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // No control covers another: a control that fell out of its layout lands on its neighbours.
    void controlsDoNotOverlap_data() { everyWindow(); }
    void controlsDoNotOverlap()
    {
        QFETCH(QString, window);
        QWidget* w = open(window);
        QVERIFY(w);
        const QStringList overlapping = overlappingControls(w);
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral(", "))));
    }

    // The designed size in logical pixels (what 96 dpi shows; Qt scales it for the screen): the
    // designed twips over 15, 1440 twips an inch at 96 pixels an inch.
    void designedSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("size");
        QTest::newRow("statistics") << "statistics" << QSize(832, 776); // 12480 x 11640 twips
        // 9060 x 6750: 6210, the row of the exam and that of the students who have left
        QTest::newRow("query") << "query" << QSize(604, 450);
        QTest::newRow("compare") << "compare" << QSize(832, 610); // 12480 x 9150
        QTest::newRow("trend") << "trend" << QSize(832, 610);
        QTest::newRow("login") << "login" << QSize(239, 79); // 3585 x 1185, a part of a pixel dropped
    }
    void designedSize()
    {
        QFETCH(QString, window);
        QFETCH(QSize, size);
        QWidget* w = open(window);
        QVERIFY(w);
        QCOMPARE(w->size().height(), size.height());
        if (window == QLatin1String("login"))
            QVERIFY(w->width() >= size.width()); // the login window widens for a long banner
        else
            QCOMPARE(w->width(), size.width());
    }

    // Enlarged, the grids and charts take the extra space, nothing else overlaps or leaves the
    // window, and back at the designed size every control is where it was.
    void growsWithTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("statistics") << "statistics";
        QTest::newRow("query") << "query";
        QTest::newRow("compare") << "compare";
        QTest::newRow("trend") << "trend";
        QTest::newRow("list cjxx") << "list cjxx";
    }
    void growsWithTheWindow()
    {
        QFETCH(QString, window);
        QWidget* w = open(window);
        QVERIFY(w);
        const QSize designed = w->size();
        QCOMPARE(w->minimumSize().expandedTo(designed), designed); // not smaller than designed
        QHash<QWidget*, QRect> before;
        const QList<QWidget*> growing = grids(w);
        for (QWidget* c : directControls(w) + growing)
            before[c] = c->geometry();
        QVERIFY(!growing.isEmpty());

        w->resize(designed + QSize(400, 300));
        QTRY_COMPARE(w->size(), designed + QSize(400, 300));
        int grownWidth = 0;
        int grownHeight = 0;
        for (QWidget* g : growing) {
            grownWidth = std::max(grownWidth, g->width() - before[g].width());
            grownHeight = std::max(grownHeight, g->height() - before[g].height());
        }
        QVERIFY2(grownWidth >= 200 && grownHeight >= 250,
            qPrintable(QStringLiteral("grew by %1x%2").arg(grownWidth).arg(grownHeight)));
        const QList<QWidget*> controls = directControls(w);
        for (QWidget* a : controls) {
            QVERIFY2(w->rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QWidget* b : controls)
                if (a < b && !before[a].intersects(before[b]))
                    QVERIFY2(
                        !a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + u'/' + b->objectName()));
        }

        w->resize(designed);
        QTRY_COMPARE(w->size(), designed);
        for (QWidget* c : controls)
            QCOMPARE(c->geometry(), before[c]);
    }
};

QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
