#include "analysis/ScoreQueryWindow.h"

#include "analysis/ClassScoreSheet.h"
#include "analysis/DialogBuilder.h"
#include "analysis/LastSelection.h"
#include "analysis/ReportListView.h"
#include "analysis/StudentPrintoutCommands.h"
#include "data/ClassHistory.h"
#include "data/Exams.h"
#include "data/SqlDialect.h"
#include "export/PrintOutput.h"
#include "export/PrintTables.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/LeaversChoice.h"
#include "maintenance/RecordsetModel.h"
#include "maintenance/ScopedLists.h"
#include "shell/BusyCursor.h"
#include "shell/ColumnFit.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/WindowGrowth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

#include <utility>

namespace {
const QString kUp = QStringLiteral("▲");
const QString kDown = QStringLiteral("▼");
constexpr int kExamRow = 240; // twips the result area moves down for the exam row
constexpr int kLeaversRow = 300; // and for the row of "含已毕业/离校"
constexpr int kResultTop = 1200 + kExamRow + kLeaversRow;
} // namespace

ScoreQueryWindow::ScoreQueryWindow(QWidget* parent)
    : QDialog(parent)
{
    // Taller than designed by the row of the exam and 显示 boxes above the result area.
    // Taller again by the row of the choice of students who have left.
    setUpDialog(this, QStringLiteral("frmFind"), QStringLiteral("查询分析"), 9060, 6210 + kExamRow + kLeaversRow);

    // Created in tab-index order, which is also the focus chain; the sheet, created last,
    // lies in front of the grid, a little larger, so either fills the result area.
    m_term = placeCombo(
        this, QStringLiteral("Text4"), QStringLiteral("Select 学期名称 from 学期信息"), 4440, 120, 1935, 300);
    m_studentNumber = placeCombo(this, QStringLiteral("Text2"), ScopedLists::studentNumbers(), 1440, 120, 1575, 300);
    // Unticked, the students who have left the school are neither offered nor queried.
    m_withLeavers = LeaversChoice::make(this);
    m_withLeavers->setGeometry(twRect(1440, 1440, 1935, 255));
    m_numberLabel = placeLabel(this, QStringLiteral("Label2"), QStringLiteral("学号(*)"), 0, 240);
    m_termLabel = placeLabel(this, QStringLiteral("Label4"), QStringLiteral("学期信息(*)"), 3480, 240);
    m_studentQuery
        = placeButton(this, QStringLiteral("Command1"), QStringLiteral("学号成绩查询"), 6480, 120, 1230, 360);
    m_studentGrid = place<QTableView>(this, QStringLiteral("DG"), 240, kResultTop, 8415, 4695);
    m_studentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_studentGrid->setTabKeyNavigation(false); // Tab moves on to the next control
    m_gridModel = new RecordsetModel(this);
    m_studentGrid->setModel(m_gridModel);
    m_studentGrid->setItemDelegate(new ElidedTextToolTips(m_studentGrid));
    cmdPrint = placeButton(this, QStringLiteral("cmdPrint"), QStringLiteral("打印(&P)"), 7800, 120, 990, 360);
    m_major = placeCombo(
        this, QStringLiteral("专业"), QStringLiteral("Select 专业名称 from 专业信息"), 1440, 480, 1575, 300);
    m_class = placeCombo(this, QStringLiteral("班级"), ScopedLists::classes(), 4440, 600, 1935, 300);
    m_classLabel = placeLabel(this, QStringLiteral("Label1"), QStringLiteral("所属班级(*)"), 3120, 600);
    m_majorLabel = placeLabel(this, QStringLiteral("Label3"), QStringLiteral("所属专业(*)"), 240, 600);
    // The exam of the term (or its 总评) and how a score shows, below the class and major.
    m_exam = new ExamBox(ExamBox::WithOverall, this);
    m_exam->setObjectName(QStringLiteral("考试"));
    m_exam->setGeometry(twRect(1440, 1050, 1575, 300));
    m_examLabel = placeLabel(this, QStringLiteral("Label5"), QStringLiteral("考试"), 240, 1110);
    m_shown = place<QComboBox>(this, QStringLiteral("显示"), 4440, 1050, 1935, 300);
    m_shown->addItems(scoreShownChoices());
    m_shownLabel = placeLabel(this, QStringLiteral("Label6"), QStringLiteral("显示"), 3120, 1110);
    m_sheetQuery = placeButton(this, QStringLiteral("Command2"), QStringLiteral("全部成绩查询"), 6480, 600, 1230, 360);
    m_sheet = place<ReportListView>(this, QStringLiteral("ListView1"), 240, kResultTop, 8655, 4935);
    // Beside the result area, so it may come last in the focus chain.
    cmdPreview = placeButton(this, QStringLiteral("cmdPreview"), QStringLiteral("打印预览(&V)"), 7800, 600, 990, 360);
    // The class's printouts for students and parents, in the row of the exam and 显示 boxes.
    cmdSlips = placeButton(this, QStringLiteral("cmdSlips"), QStringLiteral("打印成绩条"), 6480, 1020, 1230, 360);
    cmdStudentFiles
        = placeButton(this, QStringLiteral("cmdStudentFiles"), QStringLiteral("导出每生文件"), 7800, 1020, 1095, 360);

    // Enlarged, the result area (grid or sheet) takes all the extra space.
    letWindowGrow(this, { { m_studentGrid, 0, 0, 1, 1 }, { m_sheet, 0, 0, 1, 1 } });

    connect(m_studentQuery, &QPushButton::clicked, this, &ScoreQueryWindow::queryStudentScores);
    connect(m_sheetQuery, &QPushButton::clicked, this, &ScoreQueryWindow::showClassSheet);
    connect(cmdPrint, &QPushButton::clicked, this, &ScoreQueryWindow::exportWorkbook);
    connect(cmdPreview, &QPushButton::clicked, this, &ScoreQueryWindow::previewPrintout);
    connect(cmdSlips, &QPushButton::clicked, this, [this] { sendToStudents(previewScoreSlips); });
    connect(cmdStudentFiles, &QPushButton::clicked, this, [this] { sendToStudents(exportStudentFiles); });
    connect(m_major, &DataCombo::Click, this, &ScoreQueryWindow::narrowClassesToMajor);
    connect(m_sheet, &ReportListView::ColumnClick, this, &ScoreQueryWindow::sortSheetByColumn);
    // The exams were read when the window showed; a new term lists its own from them.
    connect(m_term, &DataCombo::Change, this, [this] { m_exam->setTerm(m_term->Text(), m_exam->exams()); });
    connect(m_shown, &QComboBox::currentIndexChanged, this, &ScoreQueryWindow::reshowClassSheet);
    connect(m_withLeavers, &QCheckBox::toggled, this, &ScoreQueryWindow::offerStudents);

    registerForm(this);
}

void ScoreQueryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    guarded([&] { m_exam->setTerm(m_term->Text()); });
    LastSelection::offerClassAndTerm(m_class, m_term);
}

void ScoreQueryWindow::offerStudents()
{
    guarded([&] {
        m_studentNumber->setDataSource(ScopedLists::studentNumbers(m_withLeavers->isChecked()));
        m_studentNumber->DataShow();
    });
}

RecordsetPtr ScoreQueryWindow::gridRecordset() const { return m_gridModel->recordset(); }

void ScoreQueryWindow::queryStudentScores()
{
    m_sheet->hide();
    if (m_studentNumber->Text().isEmpty() || m_term->Text().isEmpty())
        return;
    guarded([&] {
        // The chosen exam's rows in the columns the window has always shown; for 总评 the rows of every
        // exam of the term, each with its exam and mark, since they are several a subject. Only the rows
        // of the account's scope.
        const ExamCatalog exams = ExamCatalog::read(reportDb());
        const QString term = m_term->Text();
        const QString scope = currentScope().readCondition(QStringLiteral("c"));
        const auto where = [&](const QString& qualifier) {
            return QStringLiteral(" where %1学号=").arg(qualifier) + SqlText(m_studentNumber->Text())
                + QStringLiteral(" and %1学期信息=").arg(qualifier) + SqlText(term) + QStringLiteral(" and ")
                + exams.rowsOfChoice(term, m_exam->choice(), QStringLiteral("c"))
                + (scope.isEmpty() ? QString() : QStringLiteral(" and ") + scope)
                + (m_withLeavers->isChecked()
                        ? QString()
                        : QStringLiteral(" and ") + ClassHistory::hasNotLeft(QStringLiteral("c.学号")));
        };
        if (m_exam->choice().kind == ExamChoice::Overall) {
            const std::optional<Exam> main = exams.mainOf(term);
            strSql = QStringLiteral(
                         "select c.ID, c.学号, c.科目名称, c.学期信息, c.分数, coalesce(e.考试名称, %1) as 考试, "
                         "c.成绩标记 from [成绩信息] c left join 考试信息 e on e.ID = c.考试编号")
                         .arg(SqlText(main ? main->name : QStringLiteral("期末")))
                + where(QStringLiteral("c.")) + QStringLiteral(" order by c.科目名称, e.考试顺序, e.ID");
        } else {
            strSql = QStringLiteral("select ID, 学号, 科目名称, 学期信息, 分数 from [成绩信息] c") + where(QString());
        }
        m_gridModel->setRecordset(reportDb().OpenRecordset(strSql, CursorType::Keyset, LockType::Optimistic));
        m_shownNumber = m_studentNumber->Text();
        m_shownTerm = m_term->Text();
        LastSelection::remember({ QString(), m_shownTerm, QString() });
        const int designed = m_studentGrid->horizontalHeader()->defaultSectionSize();
        fitColumnsToContents(m_studentGrid, m_studentGrid->horizontalHeader(), [designed](int) { return designed; });
    });
}

void ScoreQueryWindow::showClassSheet()
{
    if (m_class->Text().isEmpty() || m_term->Text().isEmpty())
        return;
    m_sheet->show();
    guarded([&] { buildClassSheet(); });
}

void ScoreQueryWindow::buildClassSheet()
{
    const BusyCursor busy;
    const QString notice
        = buildClassScoreSheet(m_sheet, m_class->Text(), m_term->Text(), m_exam->choice(), shownChoice());
    m_shownClass = m_class->Text();
    m_shownTerm = m_term->Text();
    m_shownExam = m_exam->choice();
    m_shownExamName = m_exam->choiceName();
    LastSelection::remember({ m_shownClass, m_shownTerm, QString() });
    if (!notice.isEmpty())
        ShowMsg(notice, MsgStyle::Information);
}

ScoreShown ScoreQueryWindow::shownChoice() const { return ScoreShown(std::max(m_shown->currentIndex(), 0)); }

void ScoreQueryWindow::reshowClassSheet()
{
    if (m_sheet->isHidden() || m_shownClass.isEmpty())
        return;
    guarded([&] {
        const BusyCursor busy;
        buildClassScoreSheet(m_sheet, m_shownClass, m_shownTerm, m_shownExam, shownChoice());
    });
}

void ScoreQueryWindow::exportWorkbook()
{
    if (ShowMsg(QStringLiteral("是否打印?"), MsgStyle::Question) == MsgStyle::No)
        return;
    guarded([&] {
        // The workbook is named after what it holds: the class, term and exam, or the student and term.
        auto name = [this](const QString& who) { return who.isEmpty() ? windowTitle() : who + u'-' + m_shownTerm; };
        if (!m_sheet->isHidden())
            ListViewPrintInExcel(
                m_sheet, m_shownClass.isEmpty() ? windowTitle() : name(m_shownClass) + u'-' + m_shownExamName);
        else if (const RecordsetPtr rs = gridRecordset())
            RecordsetPrintInExcel(rs, name(m_shownNumber));
    });
}

void ScoreQueryWindow::previewPrintout()
{
    PrintDocument doc;
    if (!m_sheet->isHidden() && m_sheet->columnCount() > 0) {
        doc = { QStringLiteral("班级成绩单"),
            { QStringLiteral("班级：%1    学期：%2    考试：%3").arg(m_shownClass, m_shownTerm, m_shownExamName) },
            { listViewTable(m_sheet) } };
    } else if (const RecordsetPtr rs = gridRecordset(); rs && m_sheet->isHidden()) {
        doc = { QStringLiteral("学生成绩"), { QStringLiteral("学号：%1    学期：%2").arg(m_shownNumber, m_shownTerm) },
            { recordsetTable(rs) } };
    } else {
        ShowMsg(QStringLiteral("请先查询成绩!"), MsgStyle::Information);
        return;
    }
    previewDocument(std::move(doc));
}

void ScoreQueryWindow::sendToStudents(void (*output)(const ClassPrintoutChoice&))
{
    const QString className = m_class->Text();
    const QString term = m_term->Text();
    if (!choicesMade({ { className.isEmpty() || term.isEmpty(), QStringLiteral("请选择班级和学期!") } }))
        return;
    guarded([&] {
        // A term typed rather than picked lists its exams first.
        if (m_exam->term() != term)
            m_exam->setTerm(term);
        output({ className, term, m_exam->choice(), m_exam->choiceName(), shownChoice(), 0 });
    });
}

void ScoreQueryWindow::narrowClassesToMajor()
{
    guarded([&] {
        narrowList(m_class,
            ScopedLists::ofVisibleClasses(
                QStringLiteral(" Select 班级名称 from 班级信息 where 所属专业=") + SqlText(m_major->Text()),
                QStringLiteral("班级名称")));
    });
}

void ScoreQueryWindow::sortSheetByColumn(int column)
{
    // Only the clicked column keeps a mark: cut every earlier one and what follows it.
    for (int i = 0; i < m_sheet->columnCount(); ++i) {
        QString caption = m_sheet->columnCaption(i);
        for (const QString& mark : { kUp, kDown })
            if (const auto at = caption.indexOf(mark); at >= 0)
                caption.truncate(at);
        m_sheet->setColumnCaption(i, caption);
    }
    m_sheet->setSortKey(column);
    // The order toggles for the whole list: descending switches sorted mode on, ascending
    // sorts once more and switches it off, leaving the rows in that order.
    if (m_sheet->Sorted()) {
        m_sheet->setSortOrder(ReportListView::Ascending);
        m_sheet->setColumnCaption(column, m_sheet->columnCaption(column) + kUp);
    } else {
        m_sheet->setSortOrder(ReportListView::Descending);
        m_sheet->setColumnCaption(column, m_sheet->columnCaption(column) + kDown);
    }
    m_sheet->setSorted(!m_sheet->Sorted());
}
