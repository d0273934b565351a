#include "maintenance/ScoreHistoryWindow.h"

#include "data/Exams.h"
#include "data/ScoreStates.h"
#include "export/PrintOutput.h"
#include "export/PrintTables.h"
#include "export/WorkbookExport.h"
#include "maintenance/DataCombo.h"
#include "maintenance/DataGrid.h"
#include "maintenance/GridRowsLoader.h"
#include "maintenance/ScopedLists.h"
#include "maintenance/UndoBatchDialog.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

const QString kCaption = QStringLiteral("成绩修改记录");
const QString kGridCaption = QStringLiteral("成绩修改记录（最新的在前）");
const QString kAllExams = QStringLiteral("（全部考试）");
const QString kNoHistory = QStringLiteral("此成绩没有修改记录（记录开始之前录入的成绩没有历史）");
const QString kTimeField = QStringLiteral("修改时间");
const QString kBatchField = QStringLiteral("批次编号");

QLabel* captionLabel(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// The records the filter lets through of the scores the account reads now.
QString historyStatement(const ScoreHistoryFilter& f)
{
    return scoreHistoryStatement(f, currentScope().readCondition(QStringLiteral("r")));
}

} // namespace

ScoreHistoryWindow::ScoreHistoryWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScoreHistory"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    cboClass = new DataCombo(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setDataSource(
        ScopedLists::ofVisibleClasses(QStringLiteral("select 班级名称 from 班级信息"), QStringLiteral("班级名称")));
    txtStudent = new QLineEdit(this);
    txtStudent->setObjectName(QStringLiteral("txtStudent"));
    txtStudent->setPlaceholderText(QStringLiteral("学号或姓名"));
    cboSubject = new DataCombo(this);
    cboSubject->setObjectName(QStringLiteral("cboSubject"));
    cboSubject->setDataSource(QStringLiteral("select 科目名称 from 科目信息"));
    cboTerm = new DataCombo(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setDataSource(QStringLiteral("select 学期名称 from 学期信息"));
    cboExam = new QComboBox(this);
    cboExam->setObjectName(QStringLiteral("cboExam"));
    cboAccount = new DataCombo(this);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    // The accounts that changed scores the account reads, those deleted since among them.
    cboAccount->setDataSource(
        scoreHistoryAccountsStatement(currentScope().readCondition(QStringLiteral("r")), gUserName));
    chkDates = new QCheckBox(QStringLiteral("日期"), this);
    chkDates->setObjectName(QStringLiteral("chkDates"));
    dtFrom = new QDateEdit(QDate::currentDate(), this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = new QDateEdit(QDate::currentDate(), this);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit* day : { dtFrom, dtTo }) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        day->setEnabled(false);
    }
    cmdQuery = namedButton(this, "cmdQuery", QStringLiteral("查询(&Q)"));
    cmdClear = namedButton(this, "cmdClear", QStringLiteral("清除条件(&R)"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DG"));
    m_grid->setCaption(kGridCaption);
    // Columns as narrow as their contents allow, so that 原值 and 新值 show beside the student without
    // scrolling on the main window's first size.
    m_grid->view()->horizontalHeader()->setDefaultSectionSize(40);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    cmdOnlyBatch = namedButton(this, "cmdOnlyBatch", QStringLiteral("只看此批次(&B)"));
    cmdOnlyBatch->setCheckable(true);
    cmdOnlyBatch->setToolTip(QStringLiteral("只列出选中记录所在批次（同一次保存或导入）的记录"));
    cmdUndoBatch = namedButton(this, "cmdUndoBatch", QStringLiteral("撤销此批次(&U)"));
    cmdUndoBatch->setToolTip(QStringLiteral("把选中记录所在批次（同一次保存或导入）的成绩都改回修改前的值，先预览"));
    cmdPrint = namedButton(this, "cmdPrint", QStringLiteral("导出(&E)"));
    cmdPreview = namedButton(this, "cmdPreview", QStringLiteral("打印预览(&V)"));
    cmdClose = namedButton(this, "cmdClose", QStringLiteral("关闭(&C)"));

    // A data-bound combo has no size hint of its own; a term's name reads like "2024-2025学年第二学期".
    const int termWidth = fontMetrics().horizontalAdvance(QStringLiteral("2024-2025学年第二学期")) + 40;
    const int dayWidth = fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 44;
    auto* first = new QHBoxLayout;
    for (auto [caption, control, width] :
        { std::tuple<const char*, QWidget*, int> { "班级", cboClass, 120 }, { "学生", txtStudent, 100 },
            { "科目", cboSubject, 100 }, { "学期", cboTerm, std::max(150, termWidth) }, { "考试", cboExam, 110 } }) {
        first->addWidget(captionLabel(caption, this));
        control->setFixedWidth(width);
        first->addWidget(control);
    }
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(captionLabel("账号", this));
    cboAccount->setFixedWidth(120);
    second->addWidget(cboAccount);
    second->addWidget(chkDates);
    dtFrom->setFixedWidth(dayWidth);
    dtTo->setFixedWidth(dayWidth);
    second->addWidget(dtFrom);
    second->addWidget(captionLabel("至", this));
    second->addWidget(dtTo);
    second->addWidget(cmdQuery);
    second->addWidget(cmdClear);
    second->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblNote, 1);
    for (QPushButton* b : { cmdOnlyBatch, cmdUndoBatch, cmdPrint, cmdPreview, cmdClose })
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(first);
    layout->addLayout(second);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    const QList<QWidget*> tabOrder = { cboClass, txtStudent, cboSubject, cboTerm, cboExam, cboAccount, chkDates, dtFrom,
        dtTo, cmdQuery, cmdClear, m_grid, cmdOnlyBatch, cmdUndoBatch, cmdPrint, cmdPreview, cmdClose };
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    resize(840, 520);

    m_rows = new GridRowsLoader(m_grid, kGridCaption, this);
    // The records keep UTC; the user reads local time (once per distinct time, not per row).
    m_rows->setPrepare([](Recordset& rows) { rows.mapFieldTexts(kTimeField, recordTimeShown); });
    connect(m_rows, &GridRowsLoader::loaded, this, &ScoreHistoryWindow::showResultNote);

    connect(cmdQuery, &QPushButton::clicked, this, &ScoreHistoryWindow::runQuery);
    connect(txtStudent, &QLineEdit::returnPressed, this, &ScoreHistoryWindow::runQuery);
    connect(cmdClear, &QPushButton::clicked, this, &ScoreHistoryWindow::clearFilter);
    connect(cmdOnlyBatch, &QPushButton::toggled, this, &ScoreHistoryWindow::showOnlySelectedBatch);
    connect(cmdUndoBatch, &QPushButton::clicked, this, &ScoreHistoryWindow::undoSelectedBatch);
    connect(cmdPrint, &QPushButton::clicked, this, &ScoreHistoryWindow::exportWorkbook);
    connect(cmdPreview, &QPushButton::clicked, this, &ScoreHistoryWindow::previewPrintout);
    connect(cmdClose, &QPushButton::clicked, this, &ScoreHistoryWindow::closeWindow);
    connect(cboTerm, &DataCombo::Change, this, [this] { guarded([this] { fillExams(); }); });
    connect(chkDates, &QCheckBox::toggled, dtFrom, &QWidget::setEnabled);
    connect(chkDates, &QCheckBox::toggled, dtTo, &QWidget::setEnabled);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmdClose, &QPushButton::click);
    registerForm(this);
}

ScoreHistoryWindow* ScoreHistoryWindow::showScoreHistory(const ScoreHistoryFilter& filter)
{
    auto* window = shared<ScoreHistoryWindow>();
    MainWindow::instance()->showChild(window);
    window->setFilter(filter);
    return window;
}

void ScoreHistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] {
        fillExams();
        if (m_rows->statement().isEmpty())
            m_rows->load(historyStatement(filter()));
    });
}

void ScoreHistoryWindow::fillExams()
{
    const QString term = cboTerm->Text().trimmed();
    const qint64 before = cboExam->currentData().toLongLong();
    const QSignalBlocker quiet(cboExam);
    cboExam->clear();
    cboExam->addItem(kAllExams, qint64(0));
    if (!term.isEmpty())
        for (const Exam& e : ExamCatalog::read(gCurrentDb.get()).ofTerm(term))
            cboExam->addItem(e.name, e.id);
    cboExam->setCurrentIndex(std::max(0, cboExam->findData(before)));
    cboExam->setEnabled(cboExam->count() > 1);
}

ScoreHistoryFilter ScoreHistoryWindow::filter() const
{
    ScoreHistoryFilter f;
    f.className = cboClass->Text().trimmed();
    f.student = txtStudent->text().trimmed();
    f.subject = cboSubject->Text().trimmed();
    f.term = cboTerm->Text().trimmed();
    f.exam = f.term.isEmpty() ? 0 : cboExam->currentData().toLongLong();
    f.account = cboAccount->Text().trimmed();
    if (chkDates->isChecked()) {
        f.from = dtFrom->date();
        f.to = dtTo->date();
    }
    f.batch = m_batch;
    return f;
}

void ScoreHistoryWindow::setFilterControls(const ScoreHistoryFilter& f)
{
    cboClass->setText(f.className);
    txtStudent->setText(f.student);
    cboSubject->setText(f.subject);
    cboTerm->setText(f.term);
    fillExams();
    cboExam->setCurrentIndex(std::max(0, cboExam->findData(f.exam)));
    cboAccount->setText(f.account);
    chkDates->setChecked(f.from.isValid() || f.to.isValid());
    if (f.from.isValid())
        dtFrom->setDate(f.from);
    if (f.to.isValid())
        dtTo->setDate(f.to);
    m_batch = f.batch;
    const QSignalBlocker quiet(cmdOnlyBatch);
    cmdOnlyBatch->setChecked(m_batch != 0);
}

void ScoreHistoryWindow::setFilter(const ScoreHistoryFilter& f)
{
    guarded([&] {
        setFilterControls(f);
        m_rows->load(historyStatement(filter()));
    });
}

void ScoreHistoryWindow::runQuery()
{
    guarded([this] {
        const ScoreHistoryFilter f = filter();
        if (f.from.isValid() && f.to < f.from) {
            ShowMsg(QStringLiteral("开始日期不能晚于结束日期!"), MsgStyle::Information);
            return;
        }
        m_rows->load(historyStatement(f));
    });
}

void ScoreHistoryWindow::clearFilter() { setFilter({}); }

void ScoreHistoryWindow::showOnlySelectedBatch(bool only)
{
    if (only) {
        const qint64 batch = selectedBatch();
        if (batch == 0) {
            const QSignalBlocker quiet(cmdOnlyBatch);
            cmdOnlyBatch->setChecked(false);
            ShowMsg(QStringLiteral("请先选中一条记录!"), MsgStyle::Information);
            return;
        }
        m_batch = batch;
    } else {
        m_batch = 0;
    }
    runQuery();
}

qint64 ScoreHistoryWindow::selectedBatch() const
{
    return m_grid->currentRow() < 0 ? 0 : m_grid->currentText(kBatchField).toLongLong();
}

void ScoreHistoryWindow::undoSelectedBatch()
{
    const qint64 batch = selectedBatch();
    if (batch == 0)
        ShowMsg(QStringLiteral("请先选中一条记录!"), MsgStyle::Information);
    else if (undoBatchWithPreview(this, batch))
        runQuery(); // the undo's own records on top
}

bool ScoreHistoryWindow::isLoading() const { return m_rows->isLoading(); }

void ScoreHistoryWindow::waitForLoad()
{
    guarded([this] { m_rows->waitForLoad(); });
}

void ScoreHistoryWindow::showResultNote()
{
    const RecordsetPtr rows = m_rows->recordset();
    const ScoreHistoryFilter f = filter();
    QString note;
    if (rows && rows->RecordCount() == 0)
        note = f.isOneScore() ? kNoHistory : QStringLiteral("没有符合条件的修改记录。");
    else if (rows)
        note = QStringLiteral("共 %1 条记录").arg(rows->RecordCount());
    if (f.batch != 0)
        note += QStringLiteral("（只看批次 %1）").arg(f.batch);
    lblNote->setText(note);
}

void ScoreHistoryWindow::exportWorkbook()
{
    guarded([this] {
        m_rows->waitForLoad();
        if (const RecordsetPtr rows = m_rows->recordset())
            RecordsetPrintInExcel(rows, kCaption);
    });
}

void ScoreHistoryWindow::previewPrintout()
{
    guarded([this] { m_rows->waitForLoad(); });
    if (const RecordsetPtr rows = m_rows->recordset())
        previewDocument({ kCaption, {}, { recordsetTable(rows) } });
}

void ScoreHistoryWindow::closeWindow()
{
    m_rows->clear();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
