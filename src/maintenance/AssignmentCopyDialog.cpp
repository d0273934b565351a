#include "maintenance/AssignmentCopyDialog.h"

#include "data/Database.h"
#include "data/TeachingAssignments.h"
#include "maintenance/RecordListWindow.h"
#include "shell/BusyCursor.h"
#include "shell/FormControls.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AssignmentCopyDialog::AssignmentCopyDialog(const QString& from, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAssignmentCopy"));
    setWindowTitle(QStringLiteral("复制任课安排"));
    cboFrom = new QComboBox(this);
    cboFrom->setObjectName(QStringLiteral("cboFrom"));
    cboTo = new QComboBox(this);
    cboTo->setObjectName(QStringLiteral("cboTo"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("从学期："), cboFrom);
    form->addRow(QStringLiteral("复制到："), cboTo);
    QPushButton* copy = namedButton(this, "cmdCopy", QStringLiteral("复制"));
    QPushButton* cancel = namedButton(this, "cmdCancel", QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("将一个学期的任课安排复制到另一个学期，已有的安排不重复添加。"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);

    guarded([&] {
        Database& db = gCurrentDb.get();
        m_terms = TeachingAssignments::terms(db);
        QString first = from;
        if (!m_terms.contains(first)) {
            const QList<TeachingAssignment> rows = TeachingAssignments::readAll(db);
            first.clear();
            for (const QString& term : std::as_const(m_terms))
                if (std::any_of(
                        rows.cbegin(), rows.cend(), [&](const TeachingAssignment& a) { return a.term == term; }))
                    first = term;
        }
        cboFrom->addItems(m_terms);
        cboTo->addItems(m_terms);
        cboFrom->setCurrentIndex(int(m_terms.indexOf(first)));
        proposeTarget();
    });
    connect(cboFrom, &QComboBox::currentIndexChanged, this, &AssignmentCopyDialog::proposeTarget);
    connect(copy, &QPushButton::clicked, this, &AssignmentCopyDialog::copyAssignments);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AssignmentCopyDialog::proposeTarget()
{
    // The next term by ID; none after the last.
    const int from = cboFrom->currentIndex();
    cboTo->setCurrentIndex(from >= 0 && from + 1 < m_terms.size() ? from + 1 : -1);
}

void AssignmentCopyDialog::copyAssignments()
{
    guarded([this] {
        const QString from = cboFrom->currentText(), to = cboTo->currentText();
        if (from.isEmpty() || to.isEmpty()) {
            ShowMsg(QStringLiteral("请选择要复制的学期和复制到的学期!"), MsgStyle::Information);
            return;
        }
        TeachingAssignments::Copied copied;
        {
            BusyCursor busy;
            DbTransaction tx(gCurrentDb.get());
            copied = TeachingAssignments::copyTerm(gCurrentDb.get(), currentActor().account, from, to);
            if (copied.result.refusal.isEmpty())
                tx.commit();
        } // rolled back before the message
        if (!copied.result.refusal.isEmpty()) {
            ShowMsg(copied.result.refusal, MsgStyle::Information);
            return;
        }
        m_copiedAny = copied.result.added > 0;
        ShowMsg(TeachingAssignments::copySummary(from, to, copied), MsgStyle::Information);
        accept();
    });
}

bool copyAssignmentsToAnotherTerm(RecordListWindow* list)
{
    AssignmentCopyDialog dialog(list->selectedText(QStringLiteral("学期信息")), list);
    dialog.exec();
    return dialog.copiedAny();
}
