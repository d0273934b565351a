#include "analysis/ScoreQueryWindow.h"

#include "analysis/ClassScoreSheet.h"
#include "analysis/DialogBuilder.h"
#include "analysis/ReportListView.h"
#include "data/SqlDialect.h"
#include "export/PrintOutput.h"
#include "export/PrintTables.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/RecordsetModel.h"
#include "shell/BusyCursor.h"
#include "shell/ColumnFit.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/WindowGrowth.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kUp = QStringLiteral("▲");
const QString kDown = QStringLiteral("▼");
} // namespace

ScoreQueryWindow::ScoreQueryWindow(QWidget* parent)
    : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmFind"), QStringLiteral("查询分析"), 9060, 6210);

    // Created in tab-index order, which is also the focus chain; the sheet, created last,
    // lies in front of the grid, a little larger, so either fills the result area.
    Text4 = placeCombo(
        this, QStringLiteral("Text4"), QStringLiteral("Select 学期名称 from 学期信息"), 4440, 120, 1935, 300);
    Text2
        = placeCombo(this, QStringLiteral("Text2"), QStringLiteral("Select 学号 from 学生信息"), 1440, 120, 1575, 300);
    Label2 = placeLabel(this, QStringLiteral("Label2"), QStringLiteral("学号(*)"), 0, 240);
    Label4 = placeLabel(this, QStringLiteral("Label4"), QStringLiteral("学期信息(*)"), 3480, 240);
    Command1 = placeButton(this, QStringLiteral("Command1"), QStringLiteral("学号成绩查询"), 6480, 120, 1230, 360);
    DG = place<QTableView>(this, QStringLiteral("DG"), 240, 1200, 8415, 4695);
    DG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DG->setTabKeyNavigation(false); // Tab moves on to the next control
    m_gridModel = new RecordsetModel(this);
    DG->setModel(m_gridModel);
    DG->setItemDelegate(new ElidedTextToolTips(DG));
    cmdPrint = placeButton(this, QStringLiteral("cmdPrint"), QStringLiteral("打印(&P)"), 7800, 120, 990, 360);
    m_major = placeCombo(
        this, QStringLiteral("专业"), QStringLiteral("Select 专业名称 from 专业信息"), 1440, 480, 1575, 300);
    m_class = placeCombo(
        this, QStringLiteral("班级"), QStringLiteral("Select 班级名称 from 班级信息"), 4440, 600, 1935, 300);
    Label1 = placeLabel(this, QStringLiteral("Label1"), QStringLiteral("所属班级(*)"), 3120, 600);
    Label3 = placeLabel(this, QStringLiteral("Label3"), QStringLiteral("所属专业(*)"), 240, 600);
    Command2 = placeButton(this, QStringLiteral("Command2"), QStringLiteral("全部成绩查询"), 6480, 600, 1230, 360);
    ListView1 = place<ReportListView>(this, QStringLiteral("ListView1"), 240, 1200, 8655, 4935);
    // Beside the result area, so it may come last in the focus chain.
    cmdPreview = placeButton(this, QStringLiteral("cmdPreview"), QStringLiteral("打印预览(&V)"), 7800, 600, 990, 360);

    // Enlarged, the result area (grid or sheet) takes all the extra space.
    letWindowGrow(this, { { DG, 0, 0, 1, 1 }, { ListView1, 0, 0, 1, 1 } });

    connect(Command1, &QPushButton::clicked, this, &ScoreQueryWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ScoreQueryWindow::Command2_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &ScoreQueryWindow::cmdPrint_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &ScoreQueryWindow::cmdPreview_Click);
    connect(m_major, &DataCombo::Click, this, &ScoreQueryWindow::专业_Click);
    connect(ListView1, &ReportListView::ColumnClick, this, &ScoreQueryWindow::ListView1_ColumnClick);

    registerForm(this);
}

RecordsetPtr ScoreQueryWindow::gridRecordset() const { return m_gridModel->recordset(); }

void ScoreQueryWindow::Command1_Click()
{
    ListView1->hide();
    if (Text2->Text().isEmpty() || Text4->Text().isEmpty())
        return;
    guarded([&] {
        strSql = QStringLiteral("select * from [成绩信息] where 学号=") + SqlText(Text2->Text())
            + QStringLiteral(" and 学期信息=") + SqlText(Text4->Text());
        m_gridModel->setRecordset(gCurrentDb->OpenRecordset(strSql, CursorType::Keyset, LockType::Optimistic));
        m_shownNumber = Text2->Text();
        m_shownTerm = Text4->Text();
        const int designed = DG->horizontalHeader()->defaultSectionSize();
        fitColumnsToContents(DG, DG->horizontalHeader(), [designed](int) { return designed; });
    });
}

void ScoreQueryWindow::Command2_Click()
{
    if (m_class->Text().isEmpty() || Text4->Text().isEmpty())
        return;
    ListView1->show();
    guarded([&] { Printlsit(); });
}

void ScoreQueryWindow::Printlsit()
{
    const BusyCursor busy;
    buildClassScoreSheet(ListView1, m_class->Text(), Text4->Text());
    m_shownClass = m_class->Text();
    m_shownTerm = Text4->Text();
}

void ScoreQueryWindow::cmdPrint_Click()
{
    if (ShowMsg(QStringLiteral("是否打印?"), MsgStyle::Question) == MsgStyle::No)
        return;
    guarded([&] {
        // The workbook is named after what it holds: the class and term, or the student and term.
        auto name = [this](const QString& who) { return who.isEmpty() ? windowTitle() : who + u'-' + m_shownTerm; };
        if (!ListView1->isHidden())
            ListViewPrintInExcel(ListView1, name(m_shownClass));
        else if (const RecordsetPtr rs = gridRecordset())
            RecordsetPrintInExcel(rs, name(m_shownNumber));
    });
}

void ScoreQueryWindow::cmdPreview_Click()
{
    PrintDocument doc;
    if (!ListView1->isHidden() && ListView1->columnCount() > 0) {
        doc = { QStringLiteral("班级成绩单"), { QStringLiteral("班级：%1    学期：%2").arg(m_shownClass, m_shownTerm) },
            { listViewTable(ListView1) } };
    } else if (const RecordsetPtr rs = gridRecordset(); rs && ListView1->isHidden()) {
        doc = { QStringLiteral("学生成绩"), { QStringLiteral("学号：%1    学期：%2").arg(m_shownNumber, m_shownTerm) },
            { recordsetTable(rs) } };
    } else {
        ShowMsg(QStringLiteral("请先查询成绩!"), MsgStyle::Information);
        return;
    }
    previewDocument(doc);
}

void ScoreQueryWindow::专业_Click()
{
    guarded([&] {
        narrowList(
            m_class, QStringLiteral(" Select 班级名称 from 班级信息 where 所属专业=") + SqlText(m_major->Text()));
    });
}

void ScoreQueryWindow::ListView1_ColumnClick(int column)
{
    // Only the clicked column keeps a mark: cut every earlier one and what follows it.
    for (int i = 0; i < ListView1->columnCount(); ++i) {
        QString caption = ListView1->columnCaption(i);
        for (const QString& mark : { kUp, kDown })
            if (const auto at = caption.indexOf(mark); at >= 0)
                caption.truncate(at);
        ListView1->setColumnCaption(i, caption);
    }
    ListView1->setSortKey(column);
    // The order toggles for the whole list: descending switches sorted mode on, ascending
    // sorts once more and switches it off, leaving the rows in that order.
    if (ListView1->Sorted()) {
        ListView1->setSortOrder(ReportListView::Ascending);
        ListView1->setColumnCaption(column, ListView1->columnCaption(column) + kUp);
    } else {
        ListView1->setSortOrder(ReportListView::Descending);
        ListView1->setColumnCaption(column, ListView1->columnCaption(column) + kDown);
    }
    ListView1->setSorted(!ListView1->Sorted());
}
