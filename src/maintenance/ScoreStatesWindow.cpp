#include "maintenance/ScoreStatesWindow.h"

#include "data/Database.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "maintenance/ExamBox.h"
#include "shell/BusyCursor.h"
#include "shell/FormControls.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"
#include "shell/QueryValue.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kSubmitted(255, 236, 160);
const QColor kLocked(200, 200, 200);
constexpr int kStateColumnWidth = 64; // pixels: "已锁定" and a click

QColor stateColour(EntryState state)
{
    switch (state) {
    case EntryState::Submitted:
        return kSubmitted;
    case EntryState::Locked:
        return kLocked;
    case EntryState::Entering:
        break;
    }
    return QColor(Qt::white);
}

QTableWidget* readOnlyTable(QWidget* parent, const char* name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

QTableWidgetItem* cellItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ScoreStatesWindow::ScoreStatesWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScoreStates"));
    setWindowTitle(QStringLiteral("成绩提交与锁定"));
    setAttribute(Qt::WA_DeleteOnClose);

    cboTerm = new DataCombo(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setDataSource(QStringLiteral("select 学期名称 from 学期信息"));
    cboTerm->setFixedWidth(
        std::max(150, fontMetrics().horizontalAdvance(QStringLiteral("2024-2025学年第二学期")) + 40));
    cboExam = new ExamBox(ExamBox::ExamsOnly, this);
    cboExam->setObjectName(QStringLiteral("cboExam"));
    cboExam->setMinimumWidth(110);
    cmdRefresh = namedButton(this, "cmdRefresh", QStringLiteral("刷新(&F)"));
    cmdSubmit = namedButton(this, "cmdSubmit", QStringLiteral("提交(&S)"));
    cmdLock = namedButton(this, "cmdLock", QStringLiteral("锁定(&L)"));
    cmdReopen = namedButton(this, "cmdReopen", QStringLiteral("重新开放(&R)"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    m_states = readOnlyTable(this, "gridStates");
    m_states->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_states->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_states->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_records = readOnlyTable(this, "gridStateRecords");
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setColumnCount(7);
    m_records->setHorizontalHeaderLabels({ QStringLiteral("时间"), QStringLiteral("班级"), QStringLiteral("科目"),
        QStringLiteral("原状态"), QStringLiteral("新状态"), QStringLiteral("账号"), QStringLiteral("原因") });
    m_records->horizontalHeader()->setStretchLastSection(true);
    m_records->verticalHeader()->hide();

    auto* statesPage = new QWidget(this);
    auto* hint = new QLabel(QStringLiteral("点行头选整个班级，点列头选整个科目，点左上角选全部；"
                                           "灰色为已锁定，黄色为已提交。"),
        statesPage);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    auto* statesLayout = new QVBoxLayout(statesPage);
    statesLayout->addWidget(hint);
    statesLayout->addWidget(m_states, 1);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabStates"));
    m_tabs->addTab(statesPage, QStringLiteral("各班各科状态"));
    m_tabs->addTab(m_records, QStringLiteral("状态变更记录"));

    auto* top = new QHBoxLayout;
    auto* termLabel = new QLabel(QStringLiteral("学期"), this);
    auto* examLabel = new QLabel(QStringLiteral("考试"), this);
    top->addWidget(termLabel);
    top->addWidget(cboTerm);
    top->addWidget(examLabel);
    top->addWidget(cboExam);
    top->addWidget(cmdRefresh);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(cmdSubmit);
    bottom->addWidget(cmdLock);
    bottom->addWidget(cmdReopen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    resize(820, 560);
    const QList<QWidget*> tabOrder = { cboTerm, cboExam, cmdRefresh, m_tabs, cmdSubmit, cmdLock, cmdReopen };
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Locking and reopening are an administrator's and 教务's; the data layer refuses them to anyone else too.
    const bool locks = currentScope().locksScores();
    for (QPushButton* b : { cmdLock, cmdReopen }) {
        b->setEnabled(locks);
        b->setVisible(locks); // what the role cannot use is not shown
    }

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { guarded([this] { refresh(); }); });
    connect(cmdSubmit, &QPushButton::clicked, this, [this] { guarded([this] { submitSelected(); }); });
    connect(cmdLock, &QPushButton::clicked, this, [this] { guarded([this] { lockSelected(); }); });
    connect(cmdReopen, &QPushButton::clicked, this, [this] { guarded([this] { reopenSelected(); }); });
    connect(cboTerm, &DataCombo::Change, this, [this] { guarded([this] { followTerm(); }); });
    connect(cboExam, &ExamBox::choiceChanged, this, [this] { guarded([this] { refresh(); }); });
    registerForm(this);
}

void ScoreStatesWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    guarded([this] {
        // The term box has just refilled its list and lost its text: the term shown before, else the
        // newest term, the one a school is working on.
        QString term = cboExam->term();
        if (term.isEmpty())
            term = Value::text(QueryValue(QStringLiteral("select 学期名称 from 学期信息 order by ID desc")));
        cboTerm->setText(term);
        cboExam->setTerm(term);
    });
}

void ScoreStatesWindow::followTerm()
{
    const QString term = cboTerm->Text().trimmed();
    if (term != cboExam->term())
        cboExam->setTerm(term);
}

void ScoreStatesWindow::refresh()
{
    BusyCursor busy;
    Database& db = gCurrentDb.get();
    m_visible = VisibleStates::read(db, currentScope(), cboExam->term());
    m_classes = m_visible.classes();
    m_subjects = m_visible.subjects();
    const std::optional<Exam> exam = cboExam->exams().chosen(cboExam->term(), cboExam->choice());
    m_exam = exam ? exam->id : 0;
    m_read = m_exam ? ScoreStates::read(db, { m_exam }) : ScoreStates();
    showStates();
    showRecords(m_exam);
}

void ScoreStatesWindow::showStates()
{
    const QList<QTableWidgetSelectionRange> selected = m_states->selectedRanges();
    m_states->clear();
    m_states->setRowCount(int(m_classes.size()));
    m_states->setColumnCount(int(m_subjects.size()));
    m_states->setVerticalHeaderLabels(m_classes);
    m_states->setHorizontalHeaderLabels(m_subjects);
    int counts[3] = { 0, 0, 0 };
    for (int r = 0; r < m_classes.size(); ++r)
        for (int c = 0; c < m_subjects.size(); ++c) {
            if (!m_visible.shows(m_classes[r], m_subjects[c])) {
                // Another teacher's class and subject: neither shown nor picked with its row or column.
                auto* item = new QTableWidgetItem;
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(QBrush(kLocked, Qt::BDiagPattern)); // hatched: not a state of entry
                item->setToolTip(QStringLiteral("不在您的任课范围内"));
                m_states->setItem(r, c, item);
                continue;
            }
            const EntryStateRow* row = m_read.row(m_exam, m_classes[r], m_subjects[c]);
            const EntryState state = row ? row->state : EntryState::Entering;
            QTableWidgetItem* item = cellItem(EntryStates::word(state));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(QBrush(stateColour(state)));
            if (row)
                item->setToolTip(QStringLiteral("%1：%2，%3")
                                     .arg(EntryStates::word(state), row->setBy, recordTimeShown(row->setAt)));
            m_states->setItem(r, c, item);
            ++counts[int(state)];
        }
    m_states->resizeColumnsToContents();
    for (int c = 0; c < m_states->columnCount(); ++c)
        m_states->setColumnWidth(c, std::max(m_states->columnWidth(c), kStateColumnWidth));
    // The selection stays where it was, so that a lock can be followed by a look or a reopening.
    for (const QTableWidgetSelectionRange& range : selected)
        if (range.bottomRow() < m_states->rowCount() && range.rightColumn() < m_states->columnCount())
            m_states->setRangeSelected(range, true);
    if (m_classes.isEmpty() || m_subjects.isEmpty())
        lblStatus->setText(QStringLiteral("没有可显示的班级（有学生的班级）或科目。"));
    else
        lblStatus->setText(QStringLiteral("%1：录入中 %2 项，已提交 %3 项，已锁定 %4 项。")
                               .arg(examCaption())
                               .arg(counts[int(EntryState::Entering)])
                               .arg(counts[int(EntryState::Submitted)])
                               .arg(counts[int(EntryState::Locked)]));
}

void ScoreStatesWindow::showRecords(qint64 exam)
{
    const QList<ScoreStateRecord> records
        = exam ? m_visible.records(gCurrentDb.get(), exam) : QList<ScoreStateRecord> {};
    m_records->setRowCount(int(records.size()));
    for (int i = 0; i < records.size(); ++i) {
        const ScoreStateRecord& r = records[i];
        const QStringList cells = { recordTimeShown(r.at), r.className, r.subject, r.from, r.to, r.account, r.reason };
        for (int c = 0; c < cells.size(); ++c)
            m_records->setItem(i, c, cellItem(cells[c]));
    }
    m_records->resizeColumnsToContents();
}

QString ScoreStatesWindow::examCaption() const
{
    return QStringLiteral("%1 %2").arg(cboExam->term(), cboExam->choiceName());
}

ScoreStatesWindow::Cells ScoreStatesWindow::selectedCells() const
{
    Cells cells;
    // In the table's order, row by row, whatever order the cells were picked in.
    QList<QPair<int, int>> at;
    for (const QModelIndex& index : m_states->selectionModel()->selectedIndexes())
        at << qMakePair(index.row(), index.column());
    std::sort(at.begin(), at.end());
    for (const auto& [r, c] : at)
        cells << qMakePair(m_classes.value(r), m_subjects.value(c));
    return cells;
}

QString ScoreStatesWindow::describe(const Cells& cells) const
{
    QSet<QString> classes, subjects;
    for (const auto& [className, subject] : cells) {
        classes.insert(className);
        subjects.insert(subject);
    }
    QString what;
    const bool everySubject = cells.size() == qsizetype(classes.size()) * m_subjects.size();
    const bool everyClass = cells.size() == qsizetype(subjects.size()) * m_classes.size();
    if (everySubject && everyClass)
        what = QStringLiteral("全部班级和科目");
    else if (cells.size() == 1)
        what = cells.first().first + u' ' + cells.first().second;
    else if (classes.size() == 1 && everySubject)
        what = cells.first().first + QStringLiteral(" 全部科目");
    else if (subjects.size() == 1 && everyClass)
        what = cells.first().second + QStringLiteral(" 全部班级");
    else
        what = QStringLiteral("所选 %1 项").arg(cells.size());
    return QStringLiteral("%1（%2）").arg(what, examCaption());
}

void ScoreStatesWindow::changeStates(const Cells& cells, const QString& doneText,
    const std::function<int(qint64 exam, const Cells& cells, QString* refusal)>& change)
{
    const QString term = cboExam->term();
    QString refusal;
    int changed = -1;
    const bool madeExam = m_exam == 0;
    {
        BusyCursor busy;
        DbTransaction transaction(gCurrentDb.get());
        // A term without exams gets its main exam "期末" here: a state belongs to an exam.
        const qint64 exam = madeExam ? ExamCatalog::ensureMainExam(gCurrentDb.get(), term) : m_exam;
        changed = change(exam, cells, &refusal);
        if (changed >= 0)
            transaction.commit();
    }
    if (changed < 0) {
        ShowMsg(refusal, MsgStyle::Information);
        return;
    }
    if (madeExam)
        cboExam->setTerm(term); // the exam made shows in the box, and the table is read again
    else
        refresh();
    lblStatus->setText(doneText.arg(changed) + u' ' + lblStatus->text());
}

ScoreStatesWindow::Cells ScoreStatesWindow::cellsFor(
    const QString& verb, bool (*applies)(EntryState), const QString& nothingToDo) const
{
    const Cells cells = selectedCells();
    if (cells.isEmpty() || !cboTerm->items().contains(cboExam->term())) {
        ShowMsg(QStringLiteral("请先选择学期、考试和要%1的班级科目（点行头选整个班级，点列头选整个科目，"
                               "点左上角选全部）。")
                    .arg(verb),
            MsgStyle::Information);
        return {};
    }
    for (const auto& [className, subject] : cells)
        if (applies(m_read.of(m_exam, className, subject)))
            return cells;
    ShowMsg(nothingToDo, MsgStyle::Information);
    return {};
}

void ScoreStatesWindow::submitSelected()
{
    const Cells cells = cellsFor(
        QStringLiteral("提交"), [](EntryState s) { return s == EntryState::Entering; },
        QStringLiteral("所选各项已提交或已锁定，不需要再提交。"));
    if (cells.isEmpty()
        || ShowMsg(
               QStringLiteral("是否确认%1的成绩已录入完毕?\n提交后只有管理员可以修改这些成绩。").arg(describe(cells)),
               MsgStyle::Question)
            != MsgStyle::Yes)
        return;
    changeStates(cells, QStringLiteral("已提交 %1 项。"), [](qint64 exam, const Cells& c, QString* refusal) {
        return ScoreStateChanges::submit(gCurrentDb.get(), exam, c, currentActor(), refusal);
    });
}

void ScoreStatesWindow::lockSelected()
{
    const Cells cells = cellsFor(
        QStringLiteral("锁定"), [](EntryState s) { return s != EntryState::Locked; },
        QStringLiteral("所选各项已经锁定。"));
    if (cells.isEmpty()
        || ShowMsg(
               QStringLiteral("是否锁定%1的成绩?\n锁定后任何人都不能修改，须由管理员重新开放。").arg(describe(cells)),
               MsgStyle::Question)
            != MsgStyle::Yes)
        return;
    changeStates(cells, QStringLiteral("已锁定 %1 项。"), [](qint64 exam, const Cells& c, QString* refusal) {
        return ScoreStateChanges::lock(gCurrentDb.get(), exam, c, currentActor(), refusal);
    });
}

void ScoreStatesWindow::reopenSelected()
{
    const Cells cells = cellsFor(
        QStringLiteral("重新开放"), [](EntryState s) { return s != EntryState::Entering; },
        QStringLiteral("所选各项都在录入中，不需要重新开放。"));
    if (cells.isEmpty())
        return;
    const QString reason
        = InputBox(QStringLiteral("重新开放%1，请填写原因（必填，记入状态变更记录）:").arg(describe(cells)));
    changeStates(cells, QStringLiteral("已重新开放 %1 项。"), [reason](qint64 exam, const Cells& c, QString* refusal) {
        return ScoreStateChanges::reopen(gCurrentDb.get(), exam, c, currentActor(), reason, refusal);
    });
}
