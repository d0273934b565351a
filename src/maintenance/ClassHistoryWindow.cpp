#include "maintenance/ClassHistoryWindow.h"

#include "data/ClassHistory.h"
#include "data/ClassTransferUndo.h"
#include "data/StudentClassRecords.h"
#include "data/Value.h"
#include "maintenance/CopyableTable.h"
#include "maintenance/PrintButtons.h"
#include "shell/FormRegistry.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QStringList kHeaders = { QStringLiteral("班级"), QStringLiteral("从"), QStringLiteral("到"),
    QStringLiteral("原因"), QStringLiteral("日期"), QStringLiteral("来源") };

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ClassHistoryWindow::ClassHistoryWindow(qint64 studentId, QWidget* parent)
    : QDialog(parent)
    , m_studentId(studentId)
{
    setObjectName(QStringLiteral("frmClassHistory"));
    setWindowTitle(QStringLiteral("班级记录"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblStudent = new QLabel(this);
    lblStudent->setObjectName(QStringLiteral("lblStudent"));
    layout->addWidget(lblStudent);
    m_table = new CopyableTable(this);
    m_table->setObjectName(QStringLiteral("HistoryTable"));
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_table, 1);
    auto* row = new QHBoxLayout;
    cmdTakeBack = makeButton(this, "cmdTakeBack", QStringLiteral("撤销最近一次调班(&U)"));
    cmdPreview = makeButton(this, "cmdPreview", QStringLiteral("打印预览(&V)"));
    cmdPdf = makeButton(this, "cmdPdf", QStringLiteral("导出PDF(&F)"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("关闭(&C)"));
    row->addWidget(cmdTakeBack);
    row->addStretch(1);
    for (QPushButton* b : { cmdPreview, cmdPdf, cmdClose })
        row->addWidget(b);
    layout->addLayout(row);

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdTakeBack, &QPushButton::clicked, this, &ClassHistoryWindow::takeBackLastTransfer);
    connectPrintButtons(
        cmdPreview, cmdPdf, [] { return true; },
        [this] {
            return PrintDocument { windowTitle(), { lblStudent->text() },
                { PrintBlock::table(m_table->headers(), m_table->rows()) } };
        });
    registerForm(this);
    guarded([this] { refresh(); });
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(em * 52, em * 26);
}

void ClassHistoryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Wide enough for every column as filled, the long term names whole.
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    m_table->resizeColumnsToContents();
    if (const int shortBy = header->length() - m_table->viewport()->width(); shortBy > 0)
        resize(width() + shortBy, height());
    header->setStretchLastSection(true);
}

void ClassHistoryWindow::refresh()
{
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(
        QStringLiteral("select 学号, 姓名, 所属班级 from 学生信息 where ID = %1").arg(m_studentId));
    const bool found = rs->RecordCount() > 0;
    m_number = found ? Value::text(rs->valueAt(0, 0)) : QString();
    const QString name = found ? Value::text(rs->valueAt(0, 1)) : QString();
    const QString current = found ? Value::text(rs->valueAt(0, 2)) : QString();
    rs->Close();
    lblStudent->setText(found ? QStringLiteral("学号 %1    姓名 %2    现在 %3").arg(m_number, name, current)
                              : QStringLiteral("这名学生已不存在。"));

    const QList<ClassHistoryLine> lines = StudentClassRecords::lines(gCurrentDb.get(), m_studentId);
    QList<QStringList> rows;
    for (const ClassHistoryLine& l : lines)
        rows << QStringList { l.record.className, l.from, l.to, l.record.reason, l.record.startDate, l.source };
    m_table->setContents(kHeaders, rows);
    m_table->horizontalHeader()->setStretchLastSection(false); // stretched again over the new widths
    m_table->horizontalHeader()->setStretchLastSection(true);

    // Offered for the last row where it is a 调班; whether scores were entered since is checked on the click.
    m_lastTransfer = !lines.isEmpty() && lines.last().record.reason == ClassHistory::Reasons::transfer
        ? lines.last().record.id
        : 0;
    cmdTakeBack->setVisible(currentScope().managesSchool());
    cmdTakeBack->setEnabled(m_lastTransfer > 0);
}

void ClassHistoryWindow::takeBackLastTransfer()
{
    if (m_lastTransfer == 0)
        return;
    guarded([this] {
        const QList<ClassHistoryLine> lines = StudentClassRecords::lines(gCurrentDb.get(), m_studentId);
        if (lines.isEmpty()) {
            refresh();
            return;
        }
        const QString back = lines.size() >= 2 ? lines[lines.size() - 2].record.className : QString();
        const ClassHistoryLine& last = lines.last();
        if (ShowMsg(QStringLiteral("撤销该生最近一次调班（%1起调入 %2），调回 %3？")
                        .arg(last.from, last.record.className, back),
                MsgStyle::Question)
            != MsgStyle::Yes)
            return;
        const QString refusal = ClassTransferUndo::write(gCurrentDb.get(), m_number, m_lastTransfer, gUserName);
        if (!refusal.isEmpty())
            ShowMsg(refusal, MsgStyle::OkOnly + MsgStyle::ExclamationIcon);
        else
            m_changed = true;
        refresh();
    });
}

bool showClassHistory(QWidget* parent, qint64 studentId)
{
    ClassHistoryWindow window(studentId, parent);
    window.exec();
    return window.changedClass();
}
