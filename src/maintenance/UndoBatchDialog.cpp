#include "maintenance/UndoBatchDialog.h"

#include "data/Database.h"
#include "data/ScoreStates.h"
#include "data/ScoreUndo.h"
#include "maintenance/UndoPreviewModel.h"
#include "shell/BusyCursor.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The batch's records of the scores the account reads now.
ScoreUndoPlan readPlan(qint64 batch)
{
    BusyCursor busy;
    return ScoreUndo::plan(gCurrentDb.get(), batch, currentScope().readCondition(QStringLiteral("r")));
}

QString undoneText(const ScoreUndoneBy& by)
{
    return QStringLiteral("此批次已于 %1 由 %2 撤销过（撤销记为批次 %3）。")
        .arg(recordTimeShown(by.time), by.account)
        .arg(by.batch);
}

} // namespace

UndoBatchDialog::UndoBatchDialog(const ScoreUndoPlan& plan, QWidget* parent)
    : QDialog(parent)
    , m_model(new UndoPreviewModel(this))
{
    setObjectName(QStringLiteral("frmUndoBatch"));
    setWindowTitle(QStringLiteral("撤销修改批次 %1").arg(plan.batch));
    m_batch = new QLabel(this);
    m_batch->setObjectName(QStringLiteral("lblBatch"));
    m_batch->setWordWrap(true);
    m_undone = new QLabel(this);
    m_undone->setObjectName(QStringLiteral("lblUndone"));
    m_undone->setWordWrap(true);
    m_undone->setStyleSheet(QStringLiteral("color: #b00000"));
    m_conflicts = new QLabel(this);
    m_conflicts->setObjectName(QStringLiteral("lblConflicts"));
    m_conflicts->setWordWrap(true);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdUndo"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* reasonLabel = new QLabel(QStringLiteral("原因(&R)"), this);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("txtReason"));
    m_reason->setMaxLength(255); // the record's column
    m_reason->setPlaceholderText(QStringLiteral("为什么撤销（记入修改记录）"));
    reasonLabel->setBuddy(m_reason);
    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(reasonLabel);
    reasonRow->addWidget(m_reason, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* undoButton = buttons->addButton(QStringLiteral("撤销(&U)"), QDialogButtonBox::AcceptRole);
    undoButton->setObjectName(QStringLiteral("cmdUndo"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { guarded([this] { undo(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_batch);
    layout->addWidget(m_undone);
    layout->addWidget(m_conflicts);
    layout->addWidget(m_table, 1);
    layout->addLayout(reasonRow);
    layout->addWidget(buttons);
    resize(780, 500);

    m_model->setPlan(plan);
    showPlan();
}

void UndoBatchDialog::showPlan()
{
    const ScoreUndoPlan& plan = m_model->plan();
    QString batch = QStringLiteral("批次 %1：%2 由 %3 %4，共 %5 项成绩。")
                        .arg(QString::number(plan.batch), recordTimeShown(plan.time), plan.account, plan.source)
                        .arg(plan.items.size());
    if (!plan.reason.isEmpty())
        batch += QStringLiteral("原因：%1").arg(plan.reason);
    if (plan.outsideScope > 0)
        batch += QStringLiteral("另有 %1 条修改不在您的范围内，不显示也不撤销。").arg(plan.outsideScope);
    m_batch->setText(
        batch + QStringLiteral("\n撤销后，下列成绩改回此批次之前的值；撤销本身也记为一个批次，可以再撤销。"));
    m_undone->setVisible(!plan.undoneBy.isEmpty());
    if (!plan.undoneBy.isEmpty())
        m_undone->setText(undoneText(plan.undoneBy.constLast()));
    const int conflicts = plan.conflictCount();
    m_conflicts->setText(conflicts == 0
            ? QStringLiteral("这些成绩在此批次之后都没有再被修改。")
            : QStringLiteral("其中 %1 项在此批次之后又被修改过（标为“已再次修改”）：不勾选则保持现在的成绩，"
                             "勾选则一并改回。")
                  .arg(conflicts));
    m_table->resizeColumnsToContents();
}

void UndoBatchDialog::undo()
{
    ScoreUndoResult result;
    {
        BusyCursor busy;
        Database& db = gCurrentDb.get();
        DbTransaction tx(db);
        result = ScoreUndo::write(db, m_model->plan(), m_model->ticked(), currentActor(), m_reason->text().trimmed());
        if (result.written())
            tx.commit();
    } // a refused undo is rolled back before the message, which then holds no lock while it is read
    if (!result.written()) {
        if (result.changedMeanwhile) {
            m_model->setPlan(readPlan(m_model->plan().batch));
            showPlan();
        }
        ShowMsg(result.refusal, MsgStyle::ExclamationIcon);
        return;
    }
    QString done = QStringLiteral("已撤销 %1 项成绩（本次撤销记为批次 %2）。").arg(result.undone).arg(result.batch);
    if (result.left > 0)
        done += QStringLiteral("另有 %1 项保持现在的成绩。").arg(result.left);
    ShowMsg(done, MsgStyle::Information);
    accept();
}

bool undoBatchWithPreview(QWidget* parent, qint64 batch)
{
    bool undone = false;
    guarded([&] {
        const ScoreUndoPlan plan = readPlan(batch);
        if (!plan.found()) {
            ShowMsg(QStringLiteral("找不到修改批次 %1。").arg(batch), MsgStyle::Information);
            return;
        }
        if (plan.items.isEmpty() && plan.outsideScope > 0) {
            ShowMsg(QStringLiteral("批次 %1 的修改都不在您的范围内，不能撤销。").arg(batch), MsgStyle::Information);
            return;
        }
        if (plan.items.isEmpty()) {
            ShowMsg(QStringLiteral("批次 %1 没有成绩修改记录，无需撤销。").arg(batch), MsgStyle::Information);
            return;
        }
        if (!plan.undoneBy.isEmpty()
            && ShowMsg(
                   undoneText(plan.undoneBy.constLast()) + QStringLiteral("\r\n仍要再次撤销吗？"), MsgStyle::Question)
                != MsgStyle::Yes)
            return;
        UndoBatchDialog dialog(plan, parent);
        undone = dialog.exec() == QDialog::Accepted;
    });
    return undone;
}
