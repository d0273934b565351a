#include "analysis/ReportListView.h"
#include "support/DesignedPixels.h"
#include "support/LayoutChecks.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

// The report list view on its own: how its columns sort and how wide they are.
class TestReportList : public QObject
{
    Q_OBJECT

    static QStringList column(const ReportListView& list, int c)
    {
        QStringList out;
        for (int r = 0; r < list.topLevelItemCount(); ++r)
            out << list.topLevelItem(r)->text(c);
        return out;
    }

private slots:
    // A column whose cells are all numbers sorts by value; any other by text, as before.
    void sortsNumbersByValue_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const int up = ReportListView::Ascending, down = ReportListView::Descending;
        QTest::newRow("scores up") << QStringList { "100", "43", "9", "59.5" } << up
                                   << QStringList { "9", "43", "59.5", "100" };
        QTest::newRow("scores down") << QStringList { "100", "43", "9", "59.5" } << down
                                     << QStringList { "100", "59.5", "43", "9" };
        QTest::newRow("negative and zero")
            << QStringList { "-5", "0", "-40", "10", "2" } << up << QStringList { "-40", "-5", "0", "2", "10" };
        QTest::newRow("numbers with a text: all as text")
            << QStringList { "100", "43", "缺考", "9" } << up << QStringList { "100", "43", "9", "缺考" };
        QTest::newRow("names as text") << QStringList { "王五", "李四", "张三" } << up
                                       << QStringList { "张三", "李四", "王五" };
        QTest::newRow("empty cells lowest") << QStringList { "100", "", "43" } << up << QStringList { "", "43", "100" };
    }

    void sortsNumbersByValue()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        ReportListView list;
        list.addColumn(QStringLiteral("分数"), 800);
        for (const QString& cell : cells)
            list.addRow(cell);
        list.setSortKey(0);
        list.setSortOrder(order);
        list.setSorted(true);
        QCOMPARE(column(list, 0), expected);
    }

    // Columns start at their designed width and widen to what their header and cells need, as the
    // font measures them, up to a limit; past it the text is cut and shows whole as a tooltip.
    void columnsFitTheirContents()
    {
        ReportListView list;
        list.resize(900, 300);
        const QString number = QStringLiteral("24201001");
        const QString term = QStringLiteral("2024-2025学年第一学期");
        const QString longHeader = QStringLiteral("各科成绩合计（含补考）");
        const QString huge = QString(QStringLiteral("很长的备注")).repeated(20);
        list.addColumn(QStringLiteral("学号"), 800);
        list.addColumn(QStringLiteral("学期"), 800);
        list.addColumn(longHeader, 800);
        list.addColumn(QStringLiteral("分"), 800);
        list.addColumn(QStringLiteral("备注"), 800);
        QTreeWidgetItem* row = list.addRow(number);
        row->setText(1, term);
        row->setText(2, QStringLiteral("1"));
        row->setText(3, QStringLiteral("9"));
        row->setText(4, huge);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // Only the column past the limit cuts its text.
        QTRY_COMPARE(cutColumns(&list).size(), 1);
        QVERIFY2(
            cutColumns(&list).first().startsWith(QStringLiteral("备注 ")), qPrintable(cutColumns(&list).join(u'\n')));
        QCOMPARE(list.columnWidth(3), designedPx(800)); // narrow contents keep the designed width
        const int limit = list.columnWidth(4);
        QVERIFY(limit > list.columnWidth(1));

        // The cut cell shows its whole text as a tooltip; a cell that fits shows none.
        auto tipAt = [&](int c) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("a tooltip that does not go");
            const QRect cell = list.visualRect(list.model()->index(0, c));
            QHelpEvent help(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        list.scrollToItem(row, QAbstractItemView::EnsureVisible);
        list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
        QCOMPARE(tipAt(4), huge);
        list.horizontalScrollBar()->setValue(0);
        QCOMPARE(tipAt(1), QString());

        // A new, shorter filling starts again from the designed widths.
        list.clearColumns();
        list.clearRows();
        list.addColumn(QStringLiteral("学号"), 800);
        list.addRow(QStringLiteral("1"));
        QTRY_COMPARE(list.columnWidth(0), designedPx(800));
    }
};

QTEST_MAIN(TestReportList)
#include "tst_reportlist.moc"
