#include "maintenance/FullMarksDialog.h"

#include "data/FullMarks.h"
#include "data/Value.h"
#include "maintenance/ScoreCellCheck.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FullMarksDialog::FullMarksDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFullMarks"));
    setWindowTitle(QStringLiteral("科目满分"));
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("gridFullMarks"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("科目名称"), QStringLiteral("满分") });
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdSave"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { guarded([this] { save(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(320, 360);
    guarded([this] { load(); });
}

void FullMarksDialog::load()
{
    const FullMarks marks = FullMarks::read(gCurrentDb.get());
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(QStringLiteral("select 科目名称 from 科目信息 order by ID"));
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString subject = Value::text(rs->valueAt(i, 0));
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* name = new QTableWidgetItem(subject);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1, new QTableWidgetItem(scoreText(marks.of(subject))));
    }
}

void FullMarksDialog::save()
{
    QHash<QString, double> marks;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString subject = m_table->item(row, 0)->text();
        bool ok = false;
        const double mark = QLocale::c().toDouble(m_table->item(row, 1)->text().trimmed(), &ok);
        if (!ok || !(mark > 0) || mark > 10000) {
            ShowMsg(QStringLiteral("科目“%1”的满分必须是大于 0 的数字!").arg(subject), MsgStyle::Information);
            m_table->setCurrentCell(row, 1);
            return;
        }
        marks.insert(subject, mark);
    }
    FullMarks::store(gCurrentDb.get(), marks);
    accept();
}
