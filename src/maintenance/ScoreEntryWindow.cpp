#include "maintenance/ScoreEntryWindow.h"

#include "data/DbError.h"
#include "data/FullMarks.h"
#include "data/ScoreChanges.h"
#include "data/SubjectOrder.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "maintenance/ExamWeightsDialog.h"
#include "maintenance/FullMarksDialog.h"
#include "maintenance/ScopedLists.h"
#include "maintenance/ScoreCellHistory.h"
#include "maintenance/ScoreGridModel.h"
#include "maintenance/ScoreGridOverall.h"
#include "maintenance/ScoreGridView.h"
#include "maintenance/ScoreSavePlan.h"
#include "shell/BusyCursor.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"
#include "shell/UiGateway.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

const QString kAllSubjects = QStringLiteral("（全部科目）");
constexpr int kScoreColumnWidth = 56; // pixels: room for "100.5" and a click
constexpr int kListedCells = 10; // cells named in a message; more are "……"

} // namespace

ScoreEntryWindow::ScoreEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScoreEntry"));
    setWindowTitle(QStringLiteral("成绩批量录入"));
    setAttribute(Qt::WA_DeleteOnClose);
    cboClass = new DataCombo(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setDataSource(
        ScopedLists::ofVisibleClasses(QStringLiteral("select 班级名称 from 班级信息"), QStringLiteral("班级名称")));
    cboTerm = new DataCombo(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setDataSource(QStringLiteral("select 学期名称 from 学期信息"));
    cboExam = new ExamBox(ExamBox::ExamsOnly, this);
    cboExam->setObjectName(QStringLiteral("cboExam"));
    cboSubject = new QComboBox(this);
    cboSubject->setObjectName(QStringLiteral("cboSubject"));
    cboShown = new QComboBox(this);
    cboShown->setObjectName(QStringLiteral("cboShown"));
    cboShown->addItems(scoreShownChoices());
    cmdLoad = namedButton(this, "cmdLoad", QStringLiteral("载入(&L)"));
    cmdSave = namedButton(this, "cmdSave", QStringLiteral("保存(&S)"));
    cmdFullMarks = namedButton(this, "cmdFullMarks", QStringLiteral("满分设置"));
    cmdWeights = namedButton(this, "cmdWeights", QStringLiteral("总评权重(&Q)"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_model = new ScoreGridModel(this);
    m_grid = new ScoreGridView(this);
    m_grid->setObjectName(QStringLiteral("gridScores"));
    m_grid->setGridModel(m_model);
    addCellHistoryCommand(m_grid);

    // The choice above the grid, the status and the writing commands below it.
    // A data-bound combo has no size hint of its own; a term's name reads like "2024-2025学年第二学期".
    const int termWidth = fontMetrics().horizontalAdvance(QStringLiteral("2024-2025学年第二学期")) + 40;
    // The row above the grid fits the main window's first size (about 830 pixels), so 显示 goes below.
    auto* top = new QHBoxLayout;
    for (auto [caption, control, width] : { std::tuple<const char*, QWidget*, int> { "班级", cboClass, 130 },
             { "学期", cboTerm, std::max(150, termWidth) }, { "考试", cboExam, 90 }, { "科目", cboSubject, 120 } }) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), this));
        control->setFixedWidth(width);
        top->addWidget(control);
    }
    top->addWidget(cmdLoad);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(new QLabel(QStringLiteral("显示"), this));
    bottom->addWidget(cboShown);
    bottom->addWidget(cmdFullMarks);
    bottom->addWidget(cmdWeights);
    bottom->addWidget(cmdSave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    // Tab as the window reads: the choice, 载入, the grid, then what is below it.
    const QList<QWidget*> tabOrder
        = { cboClass, cboTerm, cboExam, cboSubject, cmdLoad, m_grid, cboShown, cmdFullMarks, cmdWeights, cmdSave };
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(cmdLoad, &QPushButton::clicked, this, [this] { guarded([this] { loadScores(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveChanges(); });
    connect(cmdFullMarks, &QPushButton::clicked, this, [this] { guarded([this] { editFullMarks(); }); });
    connect(cmdWeights, &QPushButton::clicked, this, [this] { editWeights(); });
    connect(cboTerm, &DataCombo::Change, this, &ScoreEntryWindow::followTerm);
    // A teacher's subjects differ from class to class and term to term.
    connect(cboClass, &DataCombo::Change, this, &ScoreEntryWindow::fillSubjects);
    connect(cboTerm, &DataCombo::Change, this, &ScoreEntryWindow::fillSubjects);
    connect(cboShown, &QComboBox::currentIndexChanged, this, [this](int shown) {
        m_model->setShown(static_cast<ScoreShown>(shown));
        fitScoreColumns();
    });
    connect(m_grid, &ScoreGridView::typingRefused, this, &ScoreEntryWindow::showRefusedTyping);
    connect(m_model, &ScoreGridModel::cellsChanged, this, &ScoreEntryWindow::updateStatus);
    registerForm(this);
    updateStatus();
}

void ScoreEntryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    guarded([this] {
        m_schoolSubjects = SubjectOrder::read(gCurrentDb.get()).subjects();
        m_boxScope = currentScope();
        fillSubjects();
        m_exams = ExamCatalog::read(gCurrentDb.get());
        cboExam->setTerm(cboTerm->Text().trimmed(), m_exams);
    });
}

void ScoreEntryWindow::followTerm()
{
    const QString term = cboTerm->Text().trimmed();
    if (term != cboExam->term())
        cboExam->setTerm(term, m_exams);
}

void ScoreEntryWindow::fillSubjects()
{
    const QString current = cboSubject->currentText();
    const QStringList subjects
        = m_boxScope.readSubjects(m_schoolSubjects, cboClass->Text().trimmed(), cboTerm->Text().trimmed());
    cboSubject->clear();
    cboSubject->addItem(kAllSubjects);
    cboSubject->addItems(subjects);
    cboSubject->setCurrentIndex(std::max(0, cboSubject->findText(current)));
}

void ScoreEntryWindow::loadScores()
{
    if (cboClass->Text().trimmed().isEmpty() || cboTerm->Text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请选择班级和学期!"), MsgStyle::Information);
        return;
    }
    if (!settleUnsavedChanges())
        return;
    BusyCursor busy;
    const AccountScope scope = currentScope();
    m_boxScope = scope; // a subject no longer the account's falls back to every subject it reads
    fillSubjects();
    const QString subject = cboSubject->currentIndex() > 0 ? cboSubject->currentText() : QString();
    const QString term = cboTerm->Text().trimmed();
    followTerm();
    m_model->setScope(scope);
    m_model->setContent(
        loadScoreGrid(gCurrentDb.get(), cboClass->Text().trimmed(), term, cboExam->choice(), subject, &scope));
    // The exams as read with the scores: one added meanwhile shows in the box.
    m_exams = m_model->content().exams;
    cboExam->setTerm(term, m_exams);
    fitScoreColumns();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, ScoreGridModel::kFirstScoreColumn));
    m_grid->setFocus();
}

bool ScoreEntryWindow::saveChanges()
{
    bool saved = false;
    guarded([this, &saved] { saved = save(); });
    return saved;
}

bool ScoreEntryWindow::save()
{
    if (const int bad = m_model->notNumberCount(); bad > 0) {
        ShowMsg(QStringLiteral("有 %1 个成绩不是数字（红色格子），请改正后再保存。没有保存任何成绩。").arg(bad),
            MsgStyle::Information);
        return false;
    }
    const ScoreGridContent& c = m_model->content();
    const std::optional<Exam> chosen = c.exams.chosen(c.term, c.exam);
    ScoreSavePlan plan = planScoreSave(*m_model,
        readStoredScores(gCurrentDb.get(), c.className, c.term, c.exams, c.exam, scopeRows()), chosen ? chosen->id : 0);
    if (plan.isEmpty()) {
        ShowMsg(QStringLiteral("没有需要保存的修改。"), MsgStyle::Information);
        return true;
    }
    // A locked (or submitted) class and subject is refused before any question: nothing could be saved.
    // A term without exams has no states yet (its main exam is made as the save writes).
    if (plan.conflicts.isEmpty() && chosen) {
        const QString refusal = ScoreChanges::refusal(gCurrentDb.get(), plan.batch(), currentActor());
        if (!refusal.isEmpty())
            return refuseSave(refusal);
    }
    if (plan.conflicts.isEmpty() && !confirmOutOfRange())
        return false;
    if (plan.conflicts.isEmpty() && plan.removed > 0
        && ShowMsg(QStringLiteral("将删除 %1 个已保存的成绩（清空的格子），是否继续?").arg(plan.removed),
               MsgStyle::Question)
            != MsgStyle::Yes)
        return false;
    QString refusal;
    if (plan.conflicts.isEmpty()) {
        BusyCursor busy;
        DbTransaction tx(gCurrentDb.get());
        // Read again inside the transaction: what was asked about must still be what is written.
        // A term without exams gets its main exam "期末" first, so every row written has one.
        const qint64 exam
            = c.exam.kind == ExamChoice::OneExam ? c.exam.exam : ExamCatalog::ensureMainExam(gCurrentDb.get(), c.term);
        const ExamCatalog exams = ExamCatalog::read(gCurrentDb.get());
        plan = planScoreSave(
            *m_model, readStoredScores(gCurrentDb.get(), c.className, c.term, exams, c.exam, scopeRows()), exam);
        if (plan.conflicts.isEmpty()) {
            // The states are checked again here: another program may have locked a class and subject meanwhile.
            refusal = ScoreChanges::write(gCurrentDb.get(), plan.batch(), currentActor()).refusal;
            if (refusal.isEmpty())
                tx.commit();
        }
    } // rolled back before any message: nothing is written, nothing held while the user reads
    if (!refusal.isEmpty())
        return refuseSave(refusal);
    if (!plan.conflicts.isEmpty()) {
        QStringList lines;
        for (const ScoreSavePlan::Conflict& k : std::as_const(plan.conflicts)) {
            m_model->markChangedElsewhere(k.row, k.column, k.now);
            lines << QStringLiteral("%1 %2 %3")
                         .arg(m_model->text(k.row, 0), m_model->text(k.row, 1), m_model->subject(k.column));
        }
        ShowMsg(QStringLiteral("有 %1 个成绩在载入之后已被别人修改，没有保存任何成绩：\n%2\n"
                               "这些格子已用紫色标出，提示中是现在保存的值。核对后再按“保存”，将以表格中的值为准。")
                    .arg(plan.conflicts.size())
                    .arg(listedLines(lines, kListedCells)),
            MsgStyle::Information);
        updateStatus();
        return false;
    }
    ShowMsg(QStringLiteral("保存完成：新增 %1 个、修改 %2 个、删除 %3 个成绩。")
                .arg(plan.added)
                .arg(plan.changed)
                .arg(plan.removed),
        MsgStyle::Information);
    const QModelIndex at = m_grid->currentIndex();
    ScoreGridContent reloaded = c;
    reloaded.exams = ExamCatalog::read(gCurrentDb.get());
    reloaded.stored = readStoredScores(gCurrentDb.get(), c.className, c.term, reloaded.exams, c.exam, scopeRows());
    reloaded.overall = readGridOverall(gCurrentDb.get(), c.className, c.term, reloaded.exams, scopeRows());
    m_model->setContent(std::move(reloaded));
    if (cboExam->term() == c.term) {
        m_exams = m_model->content().exams;
        cboExam->setTerm(c.term, m_exams);
    }
    m_grid->setCurrentIndex(at.isValid() ? m_model->index(at.row(), at.column()) : QModelIndex());
    return true;
}

bool ScoreEntryWindow::refuseSave(const QString& refusal)
{
    ShowMsg(refusal + QStringLiteral("\r\n没有保存任何成绩，表格中的修改仍然保留。"), MsgStyle::Information);
    return false;
}

bool ScoreEntryWindow::confirmOutOfRange()
{
    const QList<QPoint> cells = m_model->changedOutOfRange();
    if (cells.isEmpty())
        return true;
    QStringList lines;
    for (const QPoint& at : cells.first(std::min<qsizetype>(cells.size(), kListedCells + 1)))
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(m_model->text(at.y(), 0), m_model->text(at.y(), 1), m_model->subject(at.x()),
                         m_model->text(at.y(), at.x()).trimmed());
    return ShowMsg(QStringLiteral("有 %1 个成绩超出满分（不在 0 到满分之间，橙色格子）：\n%2\n是否仍然保存?")
                       .arg(cells.size())
                       .arg(listedLines(lines, kListedCells)),
               MsgStyle::Question)
        == MsgStyle::Yes;
}

bool ScoreEntryWindow::settleUnsavedChanges()
{
    if (m_model->changedCount() == 0)
        return true;
    // 取消 (and Esc, and the box's close button) goes back to the grid with nothing lost.
    enum { Save, Discard, Cancel };
    const int answer
        = gateway().choiceBox(QStringLiteral("有 %1 个成绩已修改但没有保存，是否保存?").arg(m_model->changedCount()),
            { QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消") }, MsgStyle::QuestionIcon,
            GetAppTitle());
    if (answer == Save)
        return saveChanges();
    return answer == Discard;
}

void ScoreEntryWindow::closeEvent(QCloseEvent* event)
{
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ScoreEntryWindow::editFullMarks()
{
    FullMarksDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        m_model->setFullMarks(FullMarks::read(gCurrentDb.get()));
}

void ScoreEntryWindow::editWeights()
{
    const QString term = cboTerm->Text().trimmed();
    if (term.isEmpty()) {
        ShowMsg(QStringLiteral("请选择学期!"), MsgStyle::Information);
        return;
    }
    if (editExamWeights(this, term) && m_model->content().term == term)
        guarded([this] { refreshOverall(); });
}

QString ScoreEntryWindow::scopeRows() const { return m_model->scope().readCondition(QStringLiteral("s")); }

void ScoreEntryWindow::refreshOverall()
{
    const ScoreGridContent& c = m_model->content();
    if (c.className.isEmpty())
        return;
    m_model->setOverall(readGridOverall(gCurrentDb.get(), c.className, c.term, c.exams, scopeRows()));
    fitScoreColumns();
}

void ScoreEntryWindow::fitScoreColumns()
{
    m_grid->resizeColumnsToContents();
    for (int c = ScoreGridModel::kFirstScoreColumn; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), kScoreColumnWidth));
}

void ScoreEntryWindow::showRefusedTyping(const QModelIndex& cell)
{
    // Short enough for the line below the grid; the cell's tooltip says who closed it and when.
    const QString why = m_model->isClosed(cell.column())
        ? QStringLiteral("%1%2，不能输入（提示中有设置人和时间）。")
              .arg(m_model->subject(cell.column()), EntryStates::word(m_model->state(cell.column())))
        : m_model->isOverallCell(cell.row(), cell.column())
        ? QStringLiteral("总评由各次考试按权重算出，不能输入。")
        : QStringLiteral("此格有两条成绩，不能输入；请在成绩信息管理中删去多余的记录。");
    lblStatus->setText(why);
}

void ScoreEntryWindow::updateStatus()
{
    QStringList parts;
    const ScoreGridContent& c = m_model->content();
    if (!c.className.isEmpty())
        parts << QStringLiteral("%1 %2 %3").arg(c.className, c.term, c.examName());
    parts << QStringLiteral("%1 名学生，%2 个科目").arg(m_model->rowCount()).arg(m_model->content().subjects.size());
    if (const int n = m_model->changedCount())
        parts << QStringLiteral("已修改 %1 格，未保存").arg(n);
    if (const int n = m_model->notNumberCount())
        parts << QStringLiteral("%1 格不是数字").arg(n);
    if (const int n = m_model->outOfRangeCount())
        parts << QStringLiteral("%1 格超出满分").arg(n);
    lblStatus->setText(parts.join(QStringLiteral("；")));
}
