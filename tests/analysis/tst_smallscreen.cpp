#include "analysis/ClassComparisonWindow.h"
#include "analysis/ScoreQueryWindow.h"
#include "analysis/StatisticsWindow.h"
#include "analysis/TrendWindow.h"
#include "maintenance/RecordEditWindow.h"
#include "maintenance/RecordKinds.h"
#include "shell/MainWindow.h"
#include "support/ScriptedGateway.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Maker = std::function<QWidget*()>;

QStringList focusOrder(QWidget* window)
{
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            names << w->objectName();
    return names;
}

} // namespace

// The designed windows on a screen smaller than they are (CTest runs this suite on a 1366 x 768 screen
// at 100 % and on a 1920 x 1080 screen at 150 %): each fits the available area, and every control,
// at its designed place, can be scrolled to.
class TestSmallScreen : public QObject
{
    Q_OBJECT

    TestEnv* m_env = nullptr;
    ScriptedGateway* m_gw = nullptr;

private slots:
    void initTestCase()
    {
        m_env = new TestEnv;
        m_gw = new ScriptedGateway;
        m_env->prepare();
    }
    void cleanupTestCase()
    {
        delete MainWindow::instance();
        delete m_gw;
        delete m_env;
    }

    void fitsAndScrolls_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<bool>("grows");
        QWidget* frame = MainWindow::instance();
        QTest::newRow("statistics") << Maker([frame] { return new StatisticsWindow(frame); }) << true;
        QTest::newRow("query") << Maker([frame] { return new ScoreQueryWindow(frame); }) << true;
        QTest::newRow("compare") << Maker([frame] { return new ClassComparisonWindow(frame); }) << true;
        QTest::newRow("trend") << Maker([frame] { return new TrendWindow(frame); }) << true;
        for (const RecordKind& k : recordKinds())
            QTest::newRow(qPrintable(QStringLiteral("edit %1").arg(k.code)))
                << Maker([frame, &k] { return new RecordEditWindow(k, frame); }) << false;
    }
    void fitsAndScrolls()
    {
        QFETCH(Maker, make);
        QFETCH(bool, grows);
        // The same window never shown: its controls where they were designed, in their focus order.
        const std::unique_ptr<QWidget> designed(make());
        designed->setAttribute(Qt::WA_DeleteOnClose, false);
        QPointer<QWidget> w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        const QRect available = w->screen()->availableGeometry();
        QVERIFY2(available.contains(w->frameGeometry()),
            qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                           .arg(w->frameGeometry().width())
                           .arg(w->frameGeometry().height())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(available.width())
                           .arg(available.height())));
        const QSize frame = w->frameGeometry().size() - w->size();
        const QSize size = designed->size();
        auto* area = w->findChild<QScrollArea*>(QStringLiteral("designedArea"));
        if (size.width() + frame.width() <= available.width() && size.height() + frame.height() <= available.height()) {
            QVERIFY(!area); // a screen large enough changes nothing
            QCOMPARE(w->size(), size);
            delete w;
            return;
        }
        QVERIFY(area);
        QCOMPARE(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*> { area });
        QCOMPARE(focusOrder(w), focusOrder(designed.get()));
        QWidget* surface = area->widget();
        QCOMPARE(surface->size(), size);
        QCOMPARE(area->verticalScrollBar()->isVisible(), area->viewport()->height() < size.height());
        QCOMPARE(area->horizontalScrollBar()->isVisible(), area->viewport()->width() < size.width());
        QVERIFY(area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible());
        // Only the direction that is short scrolls when the screen has room for the other's scroll bar.
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        const bool roomAcross = size.width() + bar + frame.width() <= available.width();
        const bool roomDown = size.height() + bar + frame.height() <= available.height();
        if (roomAcross)
            QVERIFY(!area->horizontalScrollBar()->isVisible());
        if (roomDown)
            QVERIFY(!area->verticalScrollBar()->isVisible());

        const QList<QWidget*> controls = surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), designed->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
        for (QWidget* c : controls) {
            const auto* twin = designed->findChild<QWidget*>(c->objectName(), Qt::FindDirectChildrenOnly);
            QVERIFY2(twin, qPrintable(c->objectName()));
            QCOMPARE(c->geometry(), twin->geometry());
            if (!c->isVisibleTo(w))
                continue;
            area->ensureWidgetVisible(c, 0, 0);
            const QRect shown(c->mapTo(area->viewport(), QPoint()), c->size());
            const QRect view = area->viewport()->rect();
            if (c->width() <= view.width() && c->height() <= view.height())
                QVERIFY2(view.contains(shown), qPrintable(c->objectName()));
            else
                QVERIFY2(view.contains(shown.topLeft()), qPrintable(c->objectName()));
        }

        // Enlarged past its designed size the scroll bars go; a growing window's grids take the room.
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(size + QSize(200, 150));
        QTRY_COMPARE(w->size(), size + QSize(200, 150));
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible());
        QCOMPARE(surface->size(), area->viewport()->size());
        if (grows) {
            int grown = 0;
            for (QWidget* c : controls)
                grown = std::max(grown,
                    c->width() - designed->findChild<QWidget*>(c->objectName(), Qt::FindDirectChildrenOnly)->width());
            QVERIFY2(grown >= 100, qPrintable(QString::number(grown)));
        }
        delete w;
    }
};

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
