#include "maintenance/YearEndWizard.h"

#include "data/ClassHistory.h"
#include "data/DatabaseBackup.h"
#include "data/Recordset.h"
#include "data/ScoreStates.h"
#include "data/Value.h"
#include "data/YearEndUndo.h"
#include "maintenance/YearEndClassPage.h"
#include "maintenance/YearEndPreviewModel.h"
#include "maintenance/YearEndStudentPage.h"
#include "shell/BusyCursor.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString backupNotice()
{
    return QStringLiteral("点“下一步”时先备份数据库（备份数据库，文件名以 -before-year-end 结尾）。");
}

const char* const kPageTitles[]
    = { "第一步：新学年与备份", "第二步：各班的新班级", "第三步：留级与转出", "第四步：预览与结转" };

} // namespace

YearEndWizard::YearEndWizard(QWidget* parent)
    : QDialog(parent)
    , m_pages(new QStackedWidget(this))
    , m_classPage(new YearEndClassPage(this))
    , m_studentPage(new YearEndStudentPage(this))
    , m_movesModel(new YearEndPreviewModel(this))
{
    setObjectName(QStringLiteral("frmYearEnd"));
    setWindowTitle(QStringLiteral("学年结转"));
    auto* layout = new QVBoxLayout(this);
    m_pages->addWidget(buildStartPage());
    m_pages->addWidget(m_classPage);
    m_pages->addWidget(m_studentPage);
    m_pages->addWidget(buildPreviewPage());
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("lblStep"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(m_pages, 1);
    connect(m_pages, &QStackedWidget::currentChanged, title,
        [title](int p) { title->setText(QString::fromUtf8(kPageTitles[p])); });
    title->setText(QString::fromUtf8(kPageTitles[0]));

    auto* buttons = new QHBoxLayout;
    cmdBack = new QPushButton(QStringLiteral("上一步(&B)"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdNext = new QPushButton(QStringLiteral("下一步(&N)"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdCommit = new QPushButton(QStringLiteral("结转(&C)"), this);
    cmdCommit->setObjectName(QStringLiteral("cmdCommit"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    for (QPushButton* b : { cmdBack, cmdNext, cmdCommit, cmdClose }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdBack, &QPushButton::clicked, this, [this] { guarded([this] { goBack(); }); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { guarded([this] { goNext(); }); });
    connect(cmdCommit, &QPushButton::clicked, this, [this] { guarded([this] { commitYearEnd(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 620);
    guarded([this] {
        readYearEnds();
        proposeNewTerm();
    });
    showPage(Start);
}

void YearEndWizard::proposeNewTerm()
{
    cboNewTerm->clear();
    const RecordsetPtr terms = gCurrentDb->OpenRecordset(QStringLiteral("select 学期名称 from 学期信息 order by ID"));
    for (int i = 0; i < terms->RecordCount(); ++i)
        cboNewTerm->addItem(Value::text(terms->valueAt(i, 0)));
    const QString proposed = YearEndProposal::nextYearTerm(
        cboNewTerm->count() ? cboNewTerm->itemText(cboNewTerm->count() - 1) : QString());
    if (!proposed.isEmpty() && cboNewTerm->findText(proposed) < 0)
        cboNewTerm->addItem(proposed);
    cboNewTerm->setCurrentIndex(
        cboNewTerm->findText(proposed) >= 0 ? cboNewTerm->findText(proposed) : cboNewTerm->count() - 1);
}

YearEndWizard::~YearEndWizard() = default;

QWidget* YearEndWizard::buildStartPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* intro
        = new QLabel(QStringLiteral("学年结转把每个班升入新班级、毕业班毕业，并记入学生的班级记录；以往学期的成绩仍属"
                                    "当时的班级。结转前先备份数据库，结转后在新学年录入成绩之前可以整体撤销。"),
            page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* termRow = new QHBoxLayout;
    auto* termLabel = new QLabel(QStringLiteral("新学年的第一个学期(&T)："), page);
    cboNewTerm = new QComboBox(page);
    cboNewTerm->setObjectName(QStringLiteral("cboNewTerm"));
    cboNewTerm->setEditable(true);
    cboNewTerm->setMinimumContentsLength(22);
    termLabel->setBuddy(cboNewTerm);
    termRow->addWidget(termLabel);
    termRow->addWidget(cboNewTerm);
    termRow->addStretch();
    layout->addLayout(termRow);
    m_backupNote = new QLabel(backupNotice(), page);
    m_backupNote->setObjectName(QStringLiteral("lblBackup"));
    m_backupNote->setWordWrap(true);
    m_backupNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_backupNote);
    auto* listLabel = new QLabel(QStringLiteral("已做的学年结转(&L)："), page);
    m_yearEnds = new QTableWidget(0, 6, page);
    m_yearEnds->setObjectName(QStringLiteral("tblYearEnds"));
    m_yearEnds->setHorizontalHeaderLabels({ QStringLiteral("结转时间"), QStringLiteral("账号"),
        QStringLiteral("新学期"), QStringLiteral("记录数"), QStringLiteral("状态"), QStringLiteral("备份文件") });
    m_yearEnds->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_yearEnds->setSelectionMode(QAbstractItemView::SingleSelection);
    m_yearEnds->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_yearEnds->horizontalHeader()->setStretchLastSection(true);
    m_yearEnds->verticalHeader()->hide();
    listLabel->setBuddy(m_yearEnds);
    layout->addWidget(listLabel);
    layout->addWidget(m_yearEnds, 1);
    auto* undoRow = new QHBoxLayout;
    cmdUndoYearEnd = new QPushButton(QStringLiteral("撤销学年结转(&U)"), page);
    cmdUndoYearEnd->setObjectName(QStringLiteral("cmdUndoYearEnd"));
    cmdUndoYearEnd->setAutoDefault(false);
    undoRow->addWidget(cmdUndoYearEnd);
    undoRow->addStretch();
    layout->addLayout(undoRow);
    connect(cmdUndoYearEnd, &QPushButton::clicked, this, [this] { guarded([this] { undoChosenYearEnd(); }); });
    connect(m_yearEnds, &QTableWidget::currentCellChanged, this, &YearEndWizard::offerUndoOfChosenYearEnd);
    return page;
}

QWidget* YearEndWizard::buildPreviewPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);
    m_moves = new QTableView(page);
    m_moves->setObjectName(QStringLiteral("tblMoves"));
    m_moves->setModel(m_movesModel);
    m_moves->verticalHeader()->hide();
    m_moves->horizontalHeader()->setStretchLastSection(true);
    m_moves->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_moves, 1);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("prgYearEnd"));
    m_progress->hide();
    layout->addWidget(m_progress);
    return page;
}

int YearEndWizard::page() const { return m_pages->currentIndex(); }

void YearEndWizard::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    cmdBack->setEnabled(page != Start);
    cmdNext->setVisible(page != Preview);
    cmdCommit->setVisible(page == Preview);
    cmdCommit->setEnabled(page == Preview && m_preview.refusal.isEmpty());
    QPushButton* main = page == Preview ? cmdCommit : cmdNext;
    main->setDefault(true);
    (page == Preview ? cmdNext : cmdCommit)->setDefault(false);
    if (QWidget* first = m_pages->currentWidget()->nextInFocusChain(); first && page != Start)
        first->setFocus();
    else if (page == Start)
        cboNewTerm->setFocus();
}

void YearEndWizard::readYearEnds()
{
    const QList<YearEndRecord> records = YearEndUndo::list(gCurrentDb.get());
    m_yearEnds->setRowCount(int(records.size()));
    m_yearEndIds.clear();
    m_yearEndUndone.clear();
    for (int r = 0; r < records.size(); ++r) {
        const YearEndRecord& y = records[r];
        m_yearEndIds << y.id;
        m_yearEndUndone << YearEndUndo::undoneRefusal(y);
        const QString state
            = y.undoneAt.isEmpty() ? y.state : QStringLiteral("%1（%2）").arg(y.state, recordTimeShown(y.undoneAt));
        const QStringList texts = { recordTimeShown(y.time), y.account, y.newTerm, QString::number(y.rows), state,
            QDir::toNativeSeparators(y.backupFile) };
        for (int c = 0; c < texts.size(); ++c) {
            m_yearEnds->setItem(r, c, cell(texts[c]));
            m_yearEnds->item(r, c)->setToolTip(texts[c]);
        }
    }
    m_yearEnds->resizeRowsToContents(); // a long backup path wraps whole
    if (!records.isEmpty())
        m_yearEnds->selectRow(0);
    offerUndoOfChosenYearEnd();
}

void YearEndWizard::offerUndoOfChosenYearEnd()
{
    // One undone already is not offered again; the rest is checked on the click.
    const int row = m_yearEnds->currentRow();
    const QString why = row >= 0 && row < m_yearEndUndone.size() ? m_yearEndUndone[row] : QString();
    cmdUndoYearEnd->setEnabled(row >= 0 && row < m_yearEndIds.size() && why.isEmpty());
    cmdUndoYearEnd->setToolTip(why);
}

bool YearEndWizard::takeBackup()
{
    if (m_backupTaken)
        return true;
    const QString file = gCurrentDb->embeddedFile();
    if (file.isEmpty()) {
        if (ShowMsg(QStringLiteral(
                        "数据库在服务器上，本程序不能备份它。\r\n请确认数据库管理员已用服务器的备份保存了它，然后再"
                        "结转。已经备份了吗？"),
                MsgStyle::Question)
            != MsgStyle::Yes)
            return false;
        m_backupNote->setText(QStringLiteral("数据库在服务器上，由服务器的备份保护。"));
    } else {
        {
            const BusyCursor busy;
            m_backupFile = DatabaseBackup::takeBackup(file, DatabaseBackup::Kind::BeforeYearEnd);
        }
        m_backupNote->setText(
            QStringLiteral("已备份数据库（已通过完整性检查）到：%1").arg(QDir::toNativeSeparators(m_backupFile)));
    }
    m_backupTaken = true;
    return true;
}

YearEndPlan YearEndWizard::currentPlan() const
{
    YearEndPlan plan;
    plan.newTerm = cboNewTerm->currentText().trimmed();
    plan.classes = m_classPage->moves();
    plan.exceptions = m_studentPage->exceptions();
    plan.backupFile = m_backupFile;
    return plan;
}

void YearEndWizard::reportProgress(int done, int total)
{
    m_progress->setMaximum(total);
    m_progress->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void YearEndWizard::goNext()
{
    switch (page()) {
    case Start: {
        if (cboNewTerm->currentText().trimmed().isEmpty()) {
            ShowMsg(QStringLiteral("请填写新学年的第一个学期。"), MsgStyle::Information);
            cboNewTerm->setFocus();
            return;
        }
        // Asked before the backup: an account that may not do a year-end takes none.
        if (!currentScope().managesSchool()) {
            ShowMsg(QStringLiteral("只有管理员可以进行学年结转。"), MsgStyle::Information);
            return;
        }
        if (!takeBackup())
            return;
        Database& db = gCurrentDb.get();
        {
            const BusyCursor busy;
            m_school = YearEnd::readSchool(db);
        }
        if (m_school.classes.isEmpty()) {
            ShowMsg(QStringLiteral("没有在校的学生，无需结转。"), MsgStyle::Information);
            return;
        }
        m_classPage->show(m_school, YearEndProposal::readPatterns(db), YearEndProposal::readStudyYears(db),
            YearEndProposal::startYearOf(cboNewTerm->currentText()));
        showPage(Classes);
        break;
    }
    case Classes:
        m_studentPage->show(m_school, m_classPage->moves());
        showPage(Students);
        break;
    case Students:
        if (buildPreview())
            showPage(Preview);
        break;
    default:
        break;
    }
}

void YearEndWizard::goBack()
{
    if (page() > Start)
        showPage(page() - 1);
}

bool YearEndWizard::buildPreview()
{
    m_progress->show();
    {
        const BusyCursor busy;
        m_preview = YearEnd::preview(
            gCurrentDb.get(), currentPlan(), gUserName, [this](int done, int total) { reportProgress(done, total); });
    }
    m_progress->hide();
    if (!m_preview.refusal.isEmpty()) {
        ShowMsg(m_preview.refusal, MsgStyle::Information);
        return false;
    }
    m_movesModel->setMoves(m_preview.moves);
    m_moves->resizeColumnsToContents();
    QStringList lines;
    lines << QStringLiteral("共 %1 名学生：升级 %2 人，留级 %3 人，转出 %4 人，毕业 %5 人。")
                 .arg(m_preview.moves.size())
                 .arg(m_preview.counts.value(ClassHistory::Reasons::promotion))
                 .arg(m_preview.counts.value(ClassHistory::Reasons::heldBack))
                 .arg(m_preview.counts.value(ClassHistory::Reasons::left))
                 .arg(m_preview.counts.value(ClassHistory::Reasons::graduated));
    const QString term = cboNewTerm->currentText().trimmed();
    lines << (m_preview.newTerm ? QStringLiteral("新学期“%1”将新建。").arg(term)
                                : QStringLiteral("新学期：%1。").arg(term));
    if (!m_preview.newClasses.isEmpty())
        lines << QStringLiteral("将新建 %1 个班级：%2。")
                     .arg(m_preview.newClasses.size())
                     .arg(m_preview.newClasses.join(QStringLiteral("、")));
    if (!m_preview.merges.isEmpty())
        lines << QStringLiteral("注意，") + m_preview.merges.join(QStringLiteral("；")) + QStringLiteral("。");
    if (!m_preview.repeatsWithClassmates.isEmpty())
        lines << QStringLiteral(
            "注意，%1：并未留级。要留级，请在上一步的“留级到”填写低一级的班级（不存在的班级结转时新建）。")
                     .arg(m_preview.repeatsWithClassmates.join(QStringLiteral("；")));
    m_summary->setText(lines.join(u'\n'));
    return true;
}

void YearEndWizard::commitYearEnd()
{
    if (page() != Preview || !m_preview.refusal.isEmpty())
        return;
    YearEndPlan plan = currentPlan();
    QString question
        = QStringLiteral("确定把 %1 名学生结转到新学年（%2）吗？").arg(m_preview.moves.size()).arg(plan.newTerm);
    if (!m_preview.merges.isEmpty())
        question = QStringLiteral("以下班级的学生将合在一班：\r\n%1\r\n\r\n这是有意合班吗？选“是”合班并结转。")
                       .arg(listedLines(m_preview.merges));
    if (ShowMsg(question, MsgStyle::Question) != MsgStyle::Yes)
        return;
    plan.mergesConfirmed = !m_preview.merges.isEmpty();
    Database& db = gCurrentDb.get();
    QString refusal;
    qint64 id = 0;
    m_progress->show();
    cmdCommit->setEnabled(false);
    {
        const BusyCursor busy;
        id = YearEnd::commit(
            db, plan, gUserName, &refusal, [this](int done, int total) { reportProgress(done, total); });
    }
    m_progress->hide();
    cmdCommit->setEnabled(true);
    if (id == 0) {
        ShowMsg(refusal, MsgStyle::Information);
        return;
    }
    YearEndProposal::writeSettings(db, m_classPage->patterns(), m_classPage->studyYears());
    // Those who left or graduated do not go into the new year.
    const int staying = m_preview.counts.value(ClassHistory::Reasons::promotion)
        + m_preview.counts.value(ClassHistory::Reasons::heldBack);
    const int leaving = int(m_preview.moves.size()) - staying;
    ShowMsg(QStringLiteral(
                "学年结转已完成：%1 名学生进入新学年“%2”%3。\r\n在新学年录入成绩之前，可以在本窗口撤销这次结转。")
                .arg(staying)
                .arg(plan.newTerm)
                .arg(leaving > 0 ? QStringLiteral("，%1 名转出或毕业").arg(leaving) : QString()),
        MsgStyle::Information);
    m_preview = YearEndPreview();
    m_backupTaken = false; // the next year-end starts from a backup of its own
    m_backupFile.clear();
    m_backupNote->setText(backupNotice());
    readYearEnds();
    proposeNewTerm();
    showPage(Start);
}

void YearEndWizard::undoChosenYearEnd()
{
    const int row = m_yearEnds->currentRow();
    if (row < 0 || row >= m_yearEndIds.size()) {
        ShowMsg(QStringLiteral("请先在列表中选择要撤销的学年结转。"), MsgStyle::Information);
        return;
    }
    const qint64 id = m_yearEndIds[row];
    Database& db = gCurrentDb.get();
    const QString why = YearEndUndo::refusal(db, id, gUserName);
    if (!why.isEmpty()) {
        ShowMsg(why, MsgStyle::Information);
        return;
    }
    const QString term = m_yearEnds->item(row, 2)->text();
    if (ShowMsg(QStringLiteral("撤销新学期“%1”的学年结转吗？\r\n每名学生回到结转前的班级，结转新建的班级和学期删除。")
                    .arg(term),
            MsgStyle::Question)
        != MsgStyle::Yes)
        return;
    YearEndUndo::Result r;
    {
        const BusyCursor busy;
        r = YearEndUndo::undo(db, id, gUserName);
    }
    readYearEnds();
    if (!r.undone) {
        ShowMsg(r.refusal, MsgStyle::Information);
        return;
    }
    proposeNewTerm();
    QString done = QStringLiteral("已撤销新学期“%1”的学年结转。").arg(term);
    if (!r.kept.isEmpty())
        done += QStringLiteral("\r\n以下为结转新建、但已被使用的，保留：%1").arg(r.kept.join(QStringLiteral("、")));
    ShowMsg(done, MsgStyle::Information);
}
