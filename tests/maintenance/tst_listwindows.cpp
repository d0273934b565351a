#include "MaintenanceFixture.h"
#include "support/LayoutChecks.h"

#include "data/AdoType.h"
#include "data/ClassHistory.h"
#include "data/DbError.h"
#include "maintenance/DataGrid.h"
#include "maintenance/ListFilter.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/RecordListWindow.h"
#include "maintenance/RecordsetModel.h"
#include "shell/Globals.h"
#include "shell/MainWindow.h"
#include "support/EventLoop.h"
#include "support/LeaversFixture.h"
#include "support/PdfReader.h"
#include "support/XlsxReader.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

// The list windows: grid, filter, sort, double-click editing, refresh, export and the menu.
class TestListWindows : public QObject
{
    Q_OBJECT
    MaintenanceFixture fx;

    // Students 1 张三 一班, 2 李四 二班, 3 O'Brien (no class), 4 王五 一班.
    void seedStudents()
    {
        fx.env->exec({
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('102','李四','二班')"),
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('103','O''Brien',NULL)"),
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('104','王五','一班')"),
        });
    }

    // The students' list as it opens: the students still at the school.
    static QString studentList()
    {
        return QStringLiteral("select * from [学生信息] where ") + ClassHistory::hasNotLeft(QStringLiteral("学号"));
    }

    static RecordListWindow* showList(const QString& code)
    {
        auto* w = new RecordListWindow(recordKind(code));
        w->show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("list window did not become active");
        return w;
    }

    static QTableView* grid(QWidget* w) { return w->findChild<DataGrid*>(QStringLiteral("DG"))->view(); }
    static QComboBox* fieldBox(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("Combo1")); }
    static QLineEdit* valueBox(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("Text1")); }
    static QPushButton* button(QWidget* w, const char* name)
    {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // The texts of one column of the grid, top to bottom.
    static QStringList column(QWidget* w, int c)
    {
        QStringList out;
        QAbstractItemModel* m = grid(w)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    static void clickCell(QWidget* w, int row, int col)
    {
        QTableView* view = grid(w);
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, col)).center());
    }

    static void doubleClickCell(QWidget* w, int row, int col)
    {
        QTableView* view = grid(w);
        const QPoint at = view->visualRect(view->model()->index(row, col)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    static void clickHeading(QWidget* w, int col)
    {
        QHeaderView* header = grid(w)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static void setFilterInputs(QWidget* w, const QString& fieldName, const QString& value)
    {
        fieldBox(w)->setEditText(fieldName);
        valueBox(w)->setText(value);
    }

private slots:
    void initTestCase() { registerMaintenanceWindows(); }
    void init()
    {
        fx.setUp();
        seedStudents();
    }
    void cleanup() { fx.tearDown(); }

    void filterExpression_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // null: no filter
        QTest::newRow("BSTR") << int(AdoType::BSTR) << "张"
                              << "[F]  like '%张%'";
        QTest::newRow("VarWChar quote doubled") << int(AdoType::VarWChar) << "O'B"
                                                << "[F]  like '%O''B%'";
        QTest::newRow("VarWChar empty") << int(AdoType::VarWChar) << ""
                                        << "[F]  like '%%'";
        QTest::newRow("Empty code") << int(AdoType::Empty) << "1"
                                    << "[F]  = 1";
        QTest::newRow("SmallInt") << int(AdoType::SmallInt) << "7"
                                  << "[F]  = 7";
        QTest::newRow("Integer") << int(AdoType::Integer) << "2"
                                 << "[F]  = 2";
        QTest::newRow("Double as typed") << int(AdoType::Double) << " 8.5"
                                         << "[F]  =  8.5";
        QTest::newRow("Currency") << int(AdoType::Currency) << "3"
                                  << "[F]  = 3";
        QTest::newRow("Date: no delimiter") << int(AdoType::Date) << "2008-05-01"
                                            << "[F]  = 2008-05-01";
        QTest::newRow("VarChar") << int(AdoType::VarChar) << "x" << QString();
        QTest::newRow("Char") << int(AdoType::Char) << "x" << QString();
        QTest::newRow("Numeric") << int(AdoType::Numeric) << "1" << QString();
        QTest::newRow("DBTimeStamp") << int(AdoType::DBTimeStamp) << "1" << QString();
        QTest::newRow("Boolean") << int(AdoType::Boolean) << "1" << QString();
        QTest::newRow("BigInt") << int(AdoType::BigInt) << "1" << QString();
    }

    void filterExpression()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const std::optional<QString> e = listFilterExpression(QStringLiteral("F"), value, type);
        QCOMPARE(e.has_value(), !expected.isNull());
        if (e)
            QCOMPARE(*e, expected);
    }

    void opensWithTheTable()
    {
        fx.env->recordStatements();
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        QCOMPARE(fx.env->statements, QStringList { studentList() });
        QCOMPARE(w->objectName(), QStringLiteral("frmxsxxManage"));
        QCOMPARE(w->windowTitle(), QStringLiteral("学生信息管理"));
        QCOMPARE(w->findChild<DataGrid*>(QStringLiteral("DG"))->caption(), QStringLiteral("双击编辑数据"));
        QCOMPARE(column(w, 0), (QStringList { "1", "2", "3", "4" }));
        QCOMPARE(column(w, 2), (QStringList { "张三", "李四", "O'Brien", "王五" }));
        QStringList fields;
        for (int i = 0; i < fieldBox(w)->count(); ++i)
            fields << fieldBox(w)->itemText(i);
        QCOMPARE(fields, (QStringList { "ID", "学号", "姓名", "所属班级" }));
        QCOMPARE(QApplication::focusWidget(), valueBox(w));
        QAbstractItemModelTester tester(grid(w)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!(grid(w)->model()->flags(grid(w)->model()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("expectedFilter");
        QTest::addColumn<QStringList>("expectedIds");
        QTest::addColumn<QString>("message"); // the start of the message shown, if any
        const QStringList all = { "1", "2", "3", "4" };
        const QString invalid = QStringLiteral("筛选条件无效,列表保持不变。");
        QTest::newRow("text contains") << "xsxx"
                                       << "姓名"
                                       << "张" << false << "[姓名]  like '%张%'" << QStringList { "1" } << QString();
        QTest::newRow("enter in the value box") << "xsxx"
                                                << "学号"
                                                << "10" << true << "[学号]  like '%10%'" << all << QString();
        QTest::newRow("apostrophe filters for itself")
            << "xsxx"
            << "姓名"
            << "O'B" << false << "[姓名]  like '%O''B%'" << QStringList { "3" } << QString();
        QTest::newRow("empty text value: not null")
            << "xsxx"
            << "所属班级"
            << "" << false << "[所属班级]  like '%%'" << QStringList { "1", "2", "4" } << QString();
        QTest::newRow("percent is a wildcard")
            << "xsxx"
            << "学号"
            << "1%4" << true << "[学号]  like '%1%4%'" << QStringList { "4" } << QString();
        QTest::newRow("blanks around the field name")
            << "xsxx"
            << " 姓名 "
            << "李" << false << "[ 姓名 ]  like '%李%'" << QStringList { "2" } << QString();
        QTest::newRow("number") << "xsxx"
                                << "ID"
                                << "2" << true << "[ID]  = 2" << QStringList { "2" } << QString();
        QTest::newRow("score") << "cjxx"
                               << "分数"
                               << "85" << false << "[分数]  = 85" << QStringList { "1" } << QString();
        QTest::newRow("empty number refused") << "xsxx"
                                              << "ID"
                                              << "" << false << QString() << all << invalid;
        QTest::newRow("letters for a number refused") << "xsxx"
                                                      << "ID"
                                                      << "abc" << false << QString() << all << invalid;
        QTest::newRow("nan for a score refused") << "cjxx"
                                                 << "分数"
                                                 << "nan" << false << QString() << QStringList { "1" } << invalid;
        QTest::newRow("inf for a number refused") << "xsxx"
                                                  << "ID"
                                                  << "-inf" << true << QString() << all << invalid;
        QTest::newRow("no such field") << "xsxx"
                                       << "学校"
                                       << "x" << false << QString() << all
                                       << QStringLiteral("没有名为“学校”的字段,无法筛选!");
        QTest::newRow("no field: nothing") << "xsxx"
                                           << ""
                                           << "x" << false << QString() << all << QString();
    }

    void filter()
    {
        QFETCH(QString, code);
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(bool, byEnter);
        QFETCH(QString, expectedFilter);
        QFETCH(QStringList, expectedIds);
        QFETCH(QString, message);
        RecordListWindow* w = showList(code);
        setFilterInputs(w, fieldName, value);
        if (byEnter)
            QTest::keyClick(valueBox(w), Qt::Key_Return);
        else
            QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(w->recordset()->Filter(), expectedFilter.isNull() ? QString() : expectedFilter);
        QCOMPARE(column(w, 0), expectedIds);
        if (message.isEmpty()) {
            QCOMPARE(fx.ui->prompts(), QStringList {});
        } else {
            QCOMPARE(fx.ui->prompts().size(), 1);
            QVERIFY2(fx.ui->prompts().first().startsWith(message), qPrintable(fx.ui->prompts().first()));
            QCOMPARE(fx.ui->messages.first().style, 64);
        }
    }

    // A field of a type outside text, number and date is never filtered and nothing is said.
    void otherTypesAreNotFiltered()
    {
        fx.env->exec({ QStringLiteral("ALTER TABLE 学生信息 ADD COLUMN 在校 BOOLEAN") });
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        setFilterInputs(w, QStringLiteral("姓名"), QStringLiteral("李"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        setFilterInputs(w, QStringLiteral("在校"), QStringLiteral("1"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(w->recordset()->Filter(), QStringLiteral("[姓名]  like '%李%'"));
        QCOMPARE(column(w, 0), QStringList { "2" });
        QCOMPARE(fx.ui->prompts(), QStringList {});
    }

    // A new filter replaces the last; a refused one keeps it; 返回 drops filter and sort.
    void filtersReplaceAndRefreshDrops()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        setFilterInputs(w, QStringLiteral("所属班级"), QStringLiteral("一"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(column(w, 0), (QStringList { "1", "4" }));
        setFilterInputs(w, QStringLiteral("ID"), QStringLiteral("x"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(column(w, 0), (QStringList { "1", "4" }));
        setFilterInputs(w, QStringLiteral("姓名"), QStringLiteral("李"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(column(w, 0), QStringList { "2" });
        clickHeading(w, 1);

        fx.env->exec({ QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('105','赵六','二班')") });
        fx.env->recordStatements();
        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        QCOMPARE(fx.env->statements, QStringList { studentList() });
        QCOMPARE(w->recordset()->Filter(), QString());
        QCOMPARE(w->recordset()->Sort(), QString());
        QCOMPARE(column(w, 0), (QStringList { "1", "2", "3", "4", "5" }));
        QCOMPARE(fieldBox(w)->count(), 4); // the field list is filled once
    }

    // One direction for the whole window: ascending, descending, ascending, whatever the column,
    // and a refresh does not reset it.
    void headingSortToggles()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        clickHeading(w, 2);
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("姓名"));
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[姓名] ASC"));
        QCOMPARE(w->sortDirection(), QStringLiteral("排序-升"));
        QCOMPARE(column(w, 0), (QStringList { "3", "1", "2", "4" }));

        setFilterInputs(w, QStringLiteral("所属班级"), QStringLiteral("班"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        clickHeading(w, 1);
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("学号"));
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[学号] DESC"));
        QCOMPARE(w->sortDirection(), QStringLiteral("排序-降"));
        QCOMPARE(column(w, 0), (QStringList { "4", "2", "1" })); // the filter stays

        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        clickHeading(w, 0);
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[ID] ASC"));
        QCOMPARE(w->sortDirection(), QStringLiteral("排序-升"));
    }

    // kRows score rows beside the seeded school's one.
    void seedLongScoreList(int rows)
    {
        QStringList inserts = { QStringLiteral("BEGIN") };
        for (int i = 0; i < rows; ++i)
            inserts << QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('%1','科目%2','T',%3)")
                           .arg(500000 + i)
                           .arg(i % 7)
                           .arg(i % 101);
        fx.env->exec(inserts << QStringLiteral("COMMIT"));
    }

    static QString gridCaption(QWidget* w) { return w->findChild<DataGrid*>(QStringLiteral("DG"))->caption(); }

    static int backgroundConnections()
    {
        return int(QSqlDatabase::connectionNames().filter(QStringLiteral("scorebook-background")).size());
    }

    // A long list shows its first screen at once and reads the rest meanwhile, saying so above the
    // grid; a filter or a sort asked for before the rest is there waits for it and covers every row.
    // (Nothing runs the event loop between a refresh and the checks that the read is still going.)
    void longListLoadsTheRestMeanwhile()
    {
        constexpr int kRows = 3000;
        seedLongScoreList(kRows);
        const int all = kRows + 1;

        auto* w = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        QVERIFY(w->isLoading());
        QVERIFY(grid(w)->model()->rowCount() < all);
        QVERIFY2(gridCaption(w).startsWith(QStringLiteral("双击编辑数据（正在载入")), qPrintable(gridCaption(w)));
        QCOMPARE(fieldBox(w)->count(), 8); // the headings are there with the first screen
        w->show();
        QTRY_VERIFY(!w->isLoading());
        QCOMPARE(grid(w)->model()->rowCount(), all);
        QCOMPARE(w->recordset()->RecordCount(), all);
        QCOMPARE(gridCaption(w), QStringLiteral("双击编辑数据"));
        QCOMPARE(backgroundConnections(), 0);

        // A refresh and at once a filter on the last rows: the filter waits for all of them.
        button(w, "cmdBack")->click();
        QVERIFY(w->isLoading());
        setFilterInputs(w, QStringLiteral("学号"), QStringLiteral("502999"));
        button(w, "cmdFilter")->click();
        QVERIFY(!w->isLoading());
        QCOMPARE(column(w, 1), QStringList { "502999" });
        QCOMPARE(gridCaption(w), QStringLiteral("双击编辑数据"));

        // A refresh and at once a sort: the highest number comes first.
        button(w, "cmdBack")->click();
        QVERIFY(w->isLoading());
        clickHeading(w, 1);
        clickHeading(w, 1);
        QVERIFY(!w->isLoading());
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[学号] DESC"));
        QCOMPARE(column(w, 1).first(), QStringLiteral("502999"));
        QCOMPARE(grid(w)->model()->rowCount(), all);
    }

    // A refresh or a close while the rest is read stops that read: its connection is gone at once.
    void readStopsWithTheWindow()
    {
        seedLongScoreList(3000);
        auto* w = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        QVERIFY(w->isLoading());
        w->DataRefresh();
        QVERIFY(w->isLoading());
        QVERIFY(backgroundConnections() <= 1); // the first read's is gone
        delete w;
        QCOMPARE(backgroundConnections(), 0);

        // The same through the close button, shown in the frame.
        w = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        w->show();
        button(w, "cmdClose")->click();
        QCOMPARE(backgroundConnections(), 0);
    }

    // The whole result takes the first screen's place without a reset, and its other rows come in
    // steps, one a turn of the event loop; the list counts as loading until the last is shown. A
    // filter asked for meanwhile covers every row; waitForLoad shows the rest at once.
    void restOfALongListShownInSteps()
    {
        constexpr int kRows = 3000;
        seedLongScoreList(kRows);
        const int all = kRows + 1; // the seeded school's row comes first
        auto* w = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        auto* model = qobject_cast<RecordsetModel*>(grid(w)->model());
        QVERIFY(model);
        model->setGrowthStep(1000);
        QCOMPARE(model->rowCount(), 500);
        int resets = 0;
        QList<std::pair<int, int>> inserted;
        connect(model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        connect(model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            inserted << std::pair { first, last };
        });
        QTRY_VERIFY(!w->isLoading());
        QCOMPARE(resets, 0);
        const QList<std::pair<int, int>> steps = { { 500, 1499 }, { 1500, 2499 }, { 2500, 3000 } };
        QCOMPARE(inserted, steps);
        QCOMPARE(model->rowCount(), all);
        for (const int row : { 1, 499, 500, 1500, 3000 })
            QCOMPARE(model->index(row, 1).data().toString(), QString::number(500000 + row - 1));

        // A refresh, the rest read, and a filter while the rows are still being added.
        QSignalSpy firstStep(model, &QAbstractItemModel::rowsInserted);
        w->DataRefresh();
        QVERIFY(firstStep.wait());
        QVERIFY(model->isGrowing());
        QVERIFY(w->isLoading());
        setFilterInputs(w, QStringLiteral("学号"), QStringLiteral("50299"));
        button(w, "cmdFilter")->click();
        QVERIFY(!model->isGrowing());
        QCOMPARE(column(w, 1),
            (QStringList {
                "502990", "502991", "502992", "502993", "502994", "502995", "502996", "502997", "502998", "502999" }));
        QTRY_VERIFY(!w->isLoading());

        // A refresh and waitForLoad: every row at once.
        button(w, "cmdBack")->click();
        QVERIFY(w->isLoading());
        w->waitForLoad();
        QVERIFY(!w->isLoading());
        QCOMPARE(model->rowCount(), all);
        delete w;
    }

    // A long list read again reads its first screen meanwhile too: the rows shown stay, the caption
    // says it is loading, and the new rows take their place once read.
    void longListRefreshedMeanwhile()
    {
        constexpr int kRows = 3000;
        seedLongScoreList(kRows);
        auto* w = new RecordListWindow(recordKind(QStringLiteral("cjxx")));
        QTRY_VERIFY(!w->isLoading());
        QAbstractItemModel* model = grid(w)->model();
        QCOMPARE(model->rowCount(), kRows + 1);
        fx.env->exec(
            { QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('503000','科目1','T',77)") });

        button(w, "cmdBack")->click();
        QVERIFY(w->isLoading());
        QCOMPARE(model->rowCount(), kRows + 1); // not the first screen yet: the old rows
        QVERIFY2(gridCaption(w).startsWith(QStringLiteral("双击编辑数据（正在载入")), qPrintable(gridCaption(w)));
        QTRY_VERIFY(!w->isLoading());
        QCOMPARE(model->rowCount(), kRows + 2);
        QCOMPARE(model->index(kRows + 1, 1).data().toString(), QStringLiteral("503000"));
        QCOMPARE(gridCaption(w), QStringLiteral("双击编辑数据"));
        QCOMPARE(backgroundConnections(), 0);

        // A refresh and at once waitForLoad: the new first screen and the rest, all there.
        button(w, "cmdBack")->click();
        w->waitForLoad();
        QVERIFY(!w->isLoading());
        QCOMPARE(model->rowCount(), kRows + 2);
        delete w;
    }

    // A list that fits its first screen is read in one go.
    void shortListReadAtOnce()
    {
        RecordListWindow* w = showList(QStringLiteral("cjxx"));
        QVERIFY(!w->isLoading());
        QCOMPARE(gridCaption(w), QStringLiteral("双击编辑数据"));
        QCOMPARE(grid(w)->model()->rowCount(), 1);
    }

    // Clicking or moving to a cell names its column in the field box, except in the first column.
    void cellsNameTheirColumn()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        clickCell(w, 1, 0);
        QCOMPARE(fieldBox(w)->currentText(), QString());
        clickCell(w, 1, 2);
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("姓名"));
        QTest::keyClick(grid(w), Qt::Key_Right);
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("所属班级"));
        QTest::keyClick(grid(w), Qt::Key_Home);
        QCOMPARE(grid(w)->currentIndex().column(), 0);
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("所属班级"));
    }

    // A double-click opens a fresh modal edit window for the row; closing it re-reads the list.
    void doubleClickEditsTheRow()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        setFilterInputs(w, QStringLiteral("所属班级"), QStringLiteral("班"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QString seenName, seenTitle, seenTag, seenText;
        bool modal = false;
        whenEditWindowOpens(this, [&](RecordEditWindow* edit) {
            seenName = edit->objectName();
            seenTitle = edit->windowTitle();
            seenTag = edit->Tag();
            seenText = fieldText(edit, 1);
            modal = edit->isModal();
            typeFields(edit, { QString(), "李小四" });
            fx.env->recordStatements();
            QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        });
        doubleClickCell(w, 1, 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seenName, QStringLiteral("frmxsxxEdit"));
        QCOMPARE(seenTitle, QStringLiteral("当前编辑记录  ID=2"));
        QCOMPARE(seenTag, QStringLiteral(" ID=2"));
        QCOMPARE(seenText, QStringLiteral("李四"));
        QVERIFY(modal);
        QCOMPARE(fx.env->statements,
            (QStringList { "select * from  学生信息 where  ID=2", leftStudentCheck("102"), roleRead(),
                "Update 学生信息 set 学号 ='102' ,姓名 ='李小四' ,所属班级 ='二班'  where  ID=2", studentList() }));
        QCOMPARE(column(w, 2), (QStringList { "张三", "李小四", "O'Brien", "王五" }));
        QCOMPARE(w->recordset()->Filter(), QString());
        QCOMPARE(fieldBox(w)->currentText(), QStringLiteral("姓名"));
        QCOMPARE(valueBox(w)->text(), QStringLiteral("班"));
    }

    // Enter and F2 on a row open it as a double-click on that cell does.
    void keyboardOpensTheRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expectedTag");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 2 << " ID=2";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1 << " ID=2";
        QTest::newRow("F2") << int(Qt::Key_F2) << 3 << " ID=2";
        QTest::newRow("Enter in the first column, as a double-click there") << int(Qt::Key_Return) << 0 << "";
    }

    void keyboardOpensTheRow()
    {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(QString, expectedTag);
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        QTableView* view = grid(w);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, column));
        QString seenTag;
        whenEditWindowOpens(this, [&](RecordEditWindow* edit) {
            seenTag = edit->Tag();
            edit->close();
        });
        QTest::keyClick(view, Qt::Key(key));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seenTag, expectedTag);
    }

    // Every kind's list and edit window, walked by Tab from the control that holds the focus when
    // the window opens: the tool row left to right and the grid; the fields top to bottom and left
    // to right (the class window's major stands left of its name, its 年级 below), then 添加, 保存, 删除, 关闭.
    void tabGoesAsTheWindowReads_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("editOrder");
        const QStringList buttons { "cmdAddNew", "cmdSave", "cmdDelData", "cmdClose" };
        const QMap<QString, QStringList> fields {
            { "bjxx", { "Text3", "Text2", "Text4" } },
            { "cjxx", { "Text2", "Text3", "Text4", "Text5", "cboExam" } },
            { "kmxx", { "Text2" } },
            { "xqxx", { "Text2" } },
            { "xsxx", { "Text2", "Text3", "Text4", "cmdTransfer", "cmdClassHistory" } }, // they stand before 添加
            { "zyxx", { "Text2" } },
            { "glyxx", { "Text2", "Text3", "Text4" } }, // the scope's list is closed for an administrator
            { "ksxx", { "Text2", "Text3", "Text4", "Text5", "Text6", "Text7" } },
            { "rkap", { "Text2", "Text3", "Text4", "Text5" } },
        };
        for (const RecordKind& kind : recordKinds()) {
            const QString code = QString::fromUtf8(kind.code);
            QVERIFY2(fields.contains(code), qPrintable(code));
            QTest::newRow(kind.code) << code << fields[code] + buttons;
        }
        QCOMPARE(fields.size(), recordKinds().size());
    }

    void tabGoesAsTheWindowReads()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, editOrder);
        // The window's own control that holds the focus.
        const auto focused = [](QWidget* window) {
            QWidget* w = QApplication::focusWidget();
            while (w && w->parentWidget() != window)
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        const auto walk = [&](QWidget* window, int steps) {
            QStringList seen { focused(window) };
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                seen << focused(window);
            }
            return seen;
        };

        RecordListWindow* list = showList(code);
        QCOMPARE(focused(list), QStringLiteral("Text1"));
        fieldBox(list)->setFocus(Qt::OtherFocusReason);
        // A kind's own commands (the assignments' copy) and its choice of students follow the tool row.
        QStringList listOrder { "Combo1", "Text1", "cmdFilter", "cmdBack", "cmdPrint", "cmdClose", "cmdPreview" };
        for (const ListCommand& command : recordKind(code).listCommands)
            listOrder << QString::fromLatin1(command.name);
        if (recordKind(code).leaversChoice)
            listOrder << "chkWithLeavers";
        listOrder << "DG";
        QCOMPARE(walk(list, int(listOrder.size())), listOrder + QStringList { "Combo1" });
        QCOMPARE(tabOrder(list), listOrder);

        const QStringList selector = { QStringLiteral(" ID=1") };
        RecordEditWindow* edit = showEditWindow(code, selector.first());
        QCOMPARE(walk(edit, int(editOrder.size())), editOrder + QStringList { editOrder.first() });
        QCOMPARE(tabOrder(edit), editOrder);
        QCOMPARE(tabOrder(edit), readingOrder(edit));
        delete edit;
        delete list;
    }

    // The field, Tab, the value, Tab, Enter: the value goes into the value box and the filter runs,
    // with nothing typed into the grid's keyboard search.
    void filterByKeyboardAlone()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        const QModelIndex current = grid(w)->currentIndex();
        fieldBox(w)->setFocus(Qt::OtherFocusReason);
        typeText(QApplication::focusWidget(), QStringLiteral("姓名"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(QApplication::focusWidget(), QStringLiteral("王"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(w, "cmdFilter"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(valueBox(w)->text(), QStringLiteral("王"));
        QCOMPARE(column(w, 2), QStringList { "王五" });
        QCOMPARE(grid(w)->currentIndex().isValid(), current.isValid());
    }

    void doubleClickInFirstColumnOpensNothing()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        fx.env->recordStatements();
        doubleClickCell(w, 1, 0);
        QVERIFY(waitUntilIdle());
        QVERIFY(!opened);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(fx.env->statements, QStringList {});
    }

    void print_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << 7;
        QTest::newRow("yes") << 6;
    }

    // The score list names each row's student after the number, read from the student table: a
    // number without a student shows no name, and two students under one number (104 王五 and
    // 王小五: the first by character code) do not double a score. The name filters, sorts,
    // exports and prints like any column.
    void scoreListShowsTheStudentsName()
    {
        fx.env->exec({
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('102','数学','第一学期',70)"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('999','数学','第一学期',60)"),
            QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('104','王小五','一班')"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('104','数学','第一学期',90)"),
        });
        RecordListWindow* w = showList(QStringLiteral("cjxx"));
        QStringList fields;
        for (int i = 0; i < fieldBox(w)->count(); ++i)
            fields << fieldBox(w)->itemText(i);
        QCOMPARE(fields, (QStringList { "ID", "学号", "姓名", "科目名称", "学期信息", "分数", "考试", "成绩标记" }));
        QCOMPARE(column(w, 0), (QStringList { "1", "2", "3", "4" }));
        QCOMPARE(column(w, 2), (QStringList { "张三", "李四", "", "王五" }));

        setFilterInputs(w, QStringLiteral("姓名"), QStringLiteral("王"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(w->recordset()->Filter(), QStringLiteral("[姓名]  like '%王%'"));
        QCOMPARE(column(w, 0), QStringList { "4" });

        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        clickHeading(w, 2);
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[姓名] ASC"));
        QCOMPARE(column(w, 2), (QStringList { "", "张三", "李四", "王五" }));

        fx.ui->answerMessages({ MsgStyle::Yes });
        QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.value(0), &rows));
        QCOMPARE(rows,
            (QVector<QStringList> { { "ID", "学号", "姓名", "科目名称", "学期信息", "分数", "考试", "成绩标记" },
                { "3", "999", "", "数学", "第一学期", "60" }, { "1", "101", "张三", "数学", "第一学期", "85" },
                { "2", "102", "李四", "数学", "第一学期", "70" }, { "4", "104", "王五", "数学", "第一学期", "90" } }));

        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(fx.ui->previews.size(), 1);
        QTemporaryDir dir;
        fx.ui->previews[0].printTo(dir.filePath(QStringLiteral("scores.pdf")));
        const QString text = PdfReader::pageTexts(dir.filePath(QStringLiteral("scores.pdf"))).join(u'\n').simplified();
        for (const char* expected :
            { "ID 学号 姓名 科目名称 学期信息 分数 考试 成绩标记", "3 999 数学 第一学期 60 1 101 张三 数学" })
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }

    // The students' and the scores' lists leave out the students who have left and their scores until
    // "含已毕业/离校" is ticked; ticking it reads the rows again, unticking leaves them out again. 101 … 104
    // have no class history, so they never left.
    void leaversOnlyWhenTicked_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("present");
        QTest::newRow("students") << "xsxx" << QStringList { "101", "102", "103", "104", "903", "904" };
        QTest::newRow("scores") << "cjxx" << QStringList { "101", "903", "904" };
    }
    void leaversOnlyWhenTicked()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, present);
        fx.env->exec(LeaversFixture::statements(QStringLiteral("第一学期"), QStringLiteral("第二学期")));
        RecordListWindow* w = showList(code);
        auto* choice = w->findChild<QCheckBox*>(QStringLiteral("chkWithLeavers"));
        QVERIFY(choice);
        QCOMPARE(choice->text(), QStringLiteral("含已毕业/离校"));
        QVERIFY(!choice->isChecked());
        const auto numbers = [w] {
            QStringList out = column(w, 1);
            out.sort();
            return out;
        };
        QCOMPARE(numbers(), present);
        QTest::mouseClick(choice, Qt::LeftButton);
        w->waitForLoad();
        QStringList all = present + LeaversFixture::leftNumbers;
        all.sort();
        QCOMPARE(numbers(), all);
        QTest::mouseClick(choice, Qt::LeftButton);
        w->waitForLoad();
        QCOMPARE(numbers(), present);
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
        QVERIFY(choice->geometry().bottom() < w->findChild<DataGrid*>(QStringLiteral("DG"))->geometry().top());
    }

    // Lists of records that are not a student's offer no such choice.
    void otherListsOfferNoLeaversChoice()
    {
        for (const char* code : { "kmxx", "bjxx", "rkap" })
            QVERIFY2(
                !showList(QString::fromLatin1(code))->findChild<QCheckBox*>(QStringLiteral("chkWithLeavers")), code);
    }

    // After the described columns the score list shows each row's exam, a row without one under its
    // term's main exam (empty where the term has no exam), and its mark; both filter, sort and export.
    void scoreListShowsExamAndMark()
    {
        fx.env->exec({
            QStringLiteral(
                "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期中','第一学期','期中',1)"),
            QStringLiteral(
                "Insert into 考试信息 (考试名称,学期信息,考试类别,考试顺序) values ('期末考试','第一学期','期末',2)"),
            QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values ('101','数学','第一学期',70,1)"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,成绩标记,考试编号) values "
                           "('102','数学','第一学期','缺考',1)"),
            QStringLiteral(
                "Insert into 成绩信息 (学号,科目名称,学期信息,分数,考试编号) values ('102','数学','第一学期',64,2)"),
            QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,分数) values ('101','数学','第二学期',90)"),
        });
        RecordListWindow* w = showList(QStringLiteral("cjxx"));
        QCOMPARE(column(w, 6), (QStringList { "期末考试", "期中", "期中", "期末考试", "" }));
        QCOMPARE(column(w, 7), (QStringList { "", "", "缺考", "", "" }));
        QCOMPARE(column(w, 5), (QStringList { "85", "70", "", "64", "90" }));

        setFilterInputs(w, QStringLiteral("考试"), QStringLiteral("期中"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(column(w, 0), (QStringList { "2", "3" }));
        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        setFilterInputs(w, QStringLiteral("成绩标记"), QStringLiteral("缺考"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        QCOMPARE(column(w, 0), QStringList { "3" });

        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        clickHeading(w, 6);
        QCOMPARE(w->recordset()->Sort(), QStringLiteral("[考试] ASC"));
        QCOMPARE(column(w, 6), (QStringList { "", "期中", "期中", "期末考试", "期末考试" }));
        fx.ui->answerMessages({ MsgStyle::Yes });
        QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.value(0), &rows));
        QCOMPARE(
            rows.value(0), (QStringList { "ID", "学号", "姓名", "科目名称", "学期信息", "分数", "考试", "成绩标记" }));
        QCOMPARE(rows.value(3), (QStringList { "3", "102", "李四", "数学", "第一学期", "", "期中", "缺考" }));

        // A change of the term's main exam shows at the next refresh.
        fx.env->exec({ QStringLiteral("Update 考试信息 set 主考试 = '是' where ID=1") });
        QTest::mouseClick(button(w, "cmdBack"), Qt::LeftButton);
        QCOMPARE(w->recordset()->Sort(), QString());
        QCOMPARE(column(w, 6), (QStringList { "期中", "期中", "期中", "期末考试", "" }));
    }

    // 打印 exports what the grid shows: the rows that pass the filter, in the sort order.
    void print()
    {
        QFETCH(int, answer);
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        setFilterInputs(w, QStringLiteral("所属班级"), QStringLiteral("一班"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        clickHeading(w, 1);
        clickHeading(w, 1);
        fx.ui->answerMessages({ answer });
        QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton);
        QCOMPARE(fx.ui->prompts().value(0), QStringLiteral("是否打印?"));
        QCOMPARE(fx.ui->messages.value(0).style, 36);
        if (answer == 7) {
            QCOMPARE(fx.ui->openedDocuments, QStringList {});
            return;
        }
        QCOMPARE(fx.ui->openedDocuments.size(), 1);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.first(), &rows));
        QCOMPARE(rows,
            (QVector<QStringList> { { "ID", "学号", "姓名", "所属班级" }, { "4", "104", "王五", "一班" },
                { "1", "101", "张三", "一班" } }));
    }

    // 打印预览 prints the same view, filtered and sorted, through the print preview.
    void printPreview()
    {
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        setFilterInputs(w, QStringLiteral("所属班级"), QStringLiteral("一班"));
        QTest::mouseClick(button(w, "cmdFilter"), Qt::LeftButton);
        clickHeading(w, 1);
        clickHeading(w, 1);
        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(fx.ui->previews.size(), 1);
        QTemporaryDir dir;
        fx.ui->previews[0].printTo(dir.filePath(QStringLiteral("list.pdf")));
        QStringList lines;
        for (const QString& line : PdfReader::pageTexts(dir.filePath(QStringLiteral("list.pdf"))).value(0).split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        QCOMPARE(lines.mid(1, 3), QStringList({ "ID 学号 姓名 所属班级", "4 104 王五 一班", "1 101 张三 一班" }));
        QCOMPARE(lines.size(), 5); // the title, the header, two rows and the page number
    }

    // Neither the administrators' grid nor their export shows a password.
    // The grid's columns widen to what their cells and headers need, as the font measures them.
    void gridColumnsFitTheirContents()
    {
        const QString name = QStringLiteral("欧阳·阿卜杜拉·买买提");
        const QString className = QStringLiteral("2024级计算机科学与技术1班");
        fx.env->exec({ QStringLiteral("Insert into 学生信息 (学号,姓名,所属班级) values ('24201001','%1','%2')")
                           .arg(name, className) });
        RecordListWindow* w = showList(QStringLiteral("xsxx"));
        QTRY_COMPARE(cutColumns(grid(w)).join(u"; "), QString());
    }

    void administratorPasswordsMasked()
    {
        RecordListWindow* w = showList(QStringLiteral("glyxx"));
        QCOMPARE(w->objectName(), QStringLiteral("frmglyxxManage"));
        QCOMPARE(column(w, 1), QStringList { "admin" });
        QCOMPARE(column(w, 2), QStringList { "******" });
        QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton);
        QVector<QStringList> rows;
        QVERIFY(readFirstSheet(fx.ui->openedDocuments.value(0), &rows));
        // An account from before the roles is an administrator.
        QCOMPARE(rows,
            (QVector<QStringList> { { "ID", "管理员名称", "密码", "角色" }, { "1", "admin", "******", "管理员" } }));
    }

    // The designed window (pixels worked out from the designed twips, 15 to a pixel): the tool
    // row's places, the tab order and whole captions.
    void designedLayout()
    {
        RecordListWindow* w = showList(QStringLiteral("kmxx"));
        QCOMPARE(w->size(), QSize(830, 461));
        const QList<std::pair<const char*, QRect>> places = {
            { "Text1", QRect(200, 8, 217, 19) },
            { "cmdBack", QRect(520, 3, 66, 24) },
            { "cmdClose", QRect(680, 3, 66, 24) },
            { "Combo1", QRect(80, 6, 105, 21) },
            { "cmdPrint", QRect(600, 3, 66, 24) },
            { "cmdFilter", QRect(440, 3, 66, 24) },
            { "cmdPreview", QRect(756, 3, 66, 24) },
        };
        for (const auto& [name, place] : places)
            QCOMPARE(w->findChild<QWidget*>(QString::fromLatin1(name))->geometry(), place);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label1"))->pos(), QPoint(16, 14));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("查询筛选"));
        // Tab goes along the tool row as it reads, then into the grid.
        QCOMPARE(tabOrder(w),
            (QStringList { "Combo1", "Text1", "cmdFilter", "cmdBack", "cmdPrint", "cmdClose", "cmdPreview", "DG" }));
        QCOMPARE(tabOrder(w), readingOrder(w));
        QCOMPARE(controlsOutsideTheirParent(w), QStringList {});
        QCOMPARE(cutCaptions(w), QStringList {});
    }

    // At every size the grid lies inside its window; where there is room it takes the whole width
    // with even margins and the height below the tool row.
    void gridStaysInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("room");
        QTest::newRow("designed") << QSize(designedPx(12450), designedPx(6915)) << true;
        QTest::newRow("large") << QSize(1400, 1000) << true;
        QTest::newRow("narrow and tall") << QSize(260, 900) << true;
        QTest::newRow("wide and low") << QSize(1200, 60) << true;
        QTest::newRow("lower than the tool row") << QSize(900, 20) << false;
        QTest::newRow("a sliver") << QSize(1, 1) << false;
    }

    void gridStaysInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, room);
        RecordListWindow* w = showList(QStringLiteral("kmxx"));
        auto* grid = w->findChild<DataGrid*>(QStringLiteral("DG"));
        // From a large size down to the one under test, so that nothing is left from an earlier size.
        w->resize(1400, 1000);
        w->resize(size);
        QCOMPARE(w->size(), size);
        if (!room) {
            QVERIFY(!grid->isVisible());
            return;
        }
        QVERIFY(grid->isVisible());
        const QRect g = grid->geometry();
        QVERIFY2(w->rect().contains(g),
            qPrintable(QStringLiteral("grid %1,%2 %3x%4 in %5x%6")
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height())
                           .arg(size.width())
                           .arg(size.height())));
        QCOMPARE(g.left(), w->width() - 1 - g.right());
        QVERIFY(g.width() >= w->width() - 2);
        QVERIFY(g.bottom() >= w->height() - 3);
        for (const char* name : { "Text1", "Combo1", "cmdFilter", "cmdBack", "cmdPrint", "cmdClose" })
            QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(name))->geometry().bottom() < g.top(), name);
        QVERIFY(g.top() - w->findChild<QWidget*>(QStringLiteral("cmdBack"))->geometry().bottom() < 15);
    }

    // Growing the window again after it was too small brings the grid back in full.
    void gridReturnsAfterTheWindowWasTooSmall()
    {
        RecordListWindow* w = showList(QStringLiteral("kmxx"));
        auto* grid = w->findChild<DataGrid*>(QStringLiteral("DG"));
        w->resize(900, 20);
        w->resize(900, 500);
        QVERIFY(grid->isVisible());
        QVERIFY(w->rect().contains(grid->geometry()));
        QVERIFY(grid->geometry().bottom() >= 497);
        QCOMPARE(grid->view()->model()->rowCount(), 1);
    }

    void escapeCloses()
    {
        QPointer<RecordListWindow> w = showList(QStringLiteral("kmxx"));
        RecordsetPtr rs = w->recordset();
        QTest::keyClick(valueBox(w), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!rs->isOpen());
    }

    // The menu opens each list as a child filling the main window, one shared instance per kind.
    void menuOpensLists_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("before"); // what the query is made of
        QTest::newRow("bjxx") << "mnubjxxManage"
                              << "frmbjxxManage"
                              << "班级信息管理"
                              << "select * from [班级信息]" << QStringList {};
        QTest::newRow("cjxx")
            << "mnucjxxManage"
            << "frmcjxxManage"
            << "成绩信息管理"
            << "select c.ID as ID, c.学号 as 学号, coalesce(s.姓名, '') as 姓名, c.科目名称 as 科目名称, "
               "c.学期信息 as 学期信息, c.分数 as 分数, coalesce(e.考试名称, CASE WHEN c.考试编号 IS NULL THEN NULL "
               "END, '') as 考试, coalesce(c.成绩标记, '') as 成绩标记 from [成绩信息] c left join (select 学号, "
               "min(姓名) as 姓名 from 学生信息 group by 学号) s on s.学号 = c.学号 left join 考试信息 e on e.ID = "
               "c.考试编号 where "
                + ClassHistory::hasNotLeft(QStringLiteral("c.学号"))
            << QStringList { roleRead(),
                   "SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM 考试信息 ORDER BY ID" };
        QTest::newRow("kmxx") << "mnukmxxManage"
                              << "frmkmxxManage"
                              << "科目信息管理"
                              << "select * from [科目信息]" << QStringList {};
        QTest::newRow("xqxx") << "mnuxqxxManage"
                              << "frmxqxxManage"
                              << "学期信息管理"
                              << "select * from [学期信息]" << QStringList {};
        QTest::newRow("xsxx") << "mnuxsxxManage"
                              << "frmxsxxManage"
                              << "学生信息管理" << studentList() << QStringList {};
        QTest::newRow("zyxx") << "mnuzyxxManage"
                              << "frmzyxxManage"
                              << "专业信息管理"
                              << "select * from [专业信息]" << QStringList {};
        QTest::newRow("glyxx") << "mnu_UserSetting"
                               << "frmglyxxManage"
                               << "管理员信息管理"
                               << "select ID, 管理员名称, 密码, coalesce(角色, '管理员') as 角色 from [管理员信息]"
                               << QStringList {};
        QTest::newRow("ksxx") << "mnuksxxManage"
                              << "frmksxxManage"
                              << "考试信息管理"
                              << "select * from [考试信息]" << QStringList {};
        QTest::newRow("rkap") << "mnurkapManage"
                              << "frmrkapManage"
                              << "任课安排管理"
                              << "select ID, 教师, 班级名称, 科目名称, 学期信息 from [任课安排]" << QStringList {};
    }

    void menuOpensLists()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, query);
        QFETCH(QStringList, before);
        MainWindow* frame = MainWindow::instance();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        auto* action = frame->findChild<QAction*>(item);
        QVERIFY(action && action->isEnabled());
        fx.env->recordStatements();
        action->trigger();
        action->trigger(); // the open window comes to the front; nothing is read again
        QCOMPARE(fx.env->statements, before + QStringList { query });
        const QList<QMdiSubWindow*> subs = frame->mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 1);
        QCOMPARE(subs.first()->widget()->objectName(), window);
        QCOMPARE(subs.first()->windowTitle(), caption);
        QCOMPARE(frame->mdiArea()->activeSubWindow(), subs.first());
        QCOMPARE(subs.first()->size(), frame->mdiArea()->viewport()->size());
    }

    // The add items show the shared edit window modally in new-record mode, afresh each time.
    void menuOpensEditWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        for (const char* code : { "bjxx", "cjxx", "kmxx", "xqxx", "xsxx", "zyxx", "ksxx", "rkap" })
            QTest::newRow(code) << QStringLiteral("mnu%1Edit").arg(QString::fromLatin1(code))
                                << QStringLiteral("frm%1Edit").arg(QString::fromLatin1(code));
    }

    void menuOpensEditWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        MainWindow* frame = MainWindow::instance();
        frame->show();
        auto* action = frame->findChild<QAction*>(item);
        QVERIFY(action && action->isEnabled());
        for (int round = 0; round < 2; ++round) {
            QString seen;
            bool newRecordMode = false;
            whenEditWindowOpens(this, [&](RecordEditWindow* edit) {
                seen = edit->objectName();
                newRecordMode = edit->Tag().isEmpty()
                    && !edit->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled()
                    && fieldText(edit, 0).isEmpty();
                typeFields(edit, { "留下的字" });
                QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
            });
            action->trigger();
            QCOMPARE(seen, window);
            QVERIFY(newRecordMode); // the second round too: what the first typed is gone
        }
        QVERIFY(!frame->findChild<QAction*>(QStringLiteral("mnuglyxxEdit")));
    }

    // A kind's own statements never write a score (that goes with its record), while every other
    // kind's still do.
    void theKindsStatementsRefuseTheScoreKind()
    {
        const RecordKind& scores = recordKind(QStringLiteral("cjxx"));
        const QStringList values = { "101", "数学", "第一学期", "90" };
        QVERIFY_THROWS_EXCEPTION(DbError, RecordSql::insert(scores, values));
        QVERIFY_THROWS_EXCEPTION(DbError, RecordSql::update(scores, values, QStringLiteral("ID=1")));
        QVERIFY_THROWS_EXCEPTION(DbError, RecordSql::remove(scores, QStringLiteral("ID=1")));
        QVERIFY(!RecordSql::load(scores, QStringLiteral("ID=1")).isEmpty());
        const RecordKind& subjects = recordKind(QStringLiteral("kmxx"));
        gCurrentDb->ExeSql(RecordSql::insert(subjects, { "物理" }));
        QCOMPARE(
            gCurrentDb->OpenRecordset(QStringLiteral("select ID from 科目信息 where 科目名称 = '物理'"))->RecordCount(),
            1);
    }
};

QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
