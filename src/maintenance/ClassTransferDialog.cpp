#include "maintenance/ClassTransferDialog.h"

#include "data/ClassTransfer.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QStringList firstColumn(const QString& sql)
{
    QStringList out;
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
    for (int i = 0; i < rs->RecordCount(); ++i)
        if (const QString v = Value::text(rs->valueAt(i, 0)); !v.isEmpty() && !out.contains(v))
            out << v;
    rs->Close();
    return out;
}

} // namespace

bool transferStudentClass(QWidget* parent, const QString& number)
{
    bool written = false;
    guarded([&] {
        const RecordsetPtr rs = gCurrentDb->OpenRecordset(
            QStringLiteral("select 姓名, 所属班级 from 学生信息 where 学号 = %1").arg(SqlText(number)));
        const QString name = rs->RecordCount() > 0 ? Value::text(rs->valueAt(0, 0)) : QString();
        const QString current = rs->RecordCount() > 0 ? Value::text(rs->valueAt(0, 1)) : QString();
        rs->Close();

        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("frmClassTransfer"));
        dialog.setWindowTitle(QStringLiteral("调班"));
        auto* form = new QFormLayout(&dialog);
        auto* student = new QLabel(QStringLiteral("%1 %2（现在 %3）").arg(number, name, current), &dialog);
        student->setObjectName(QStringLiteral("lblStudent"));
        form->addRow(QStringLiteral("学生"), student);
        auto* toClass = new QComboBox(&dialog);
        toClass->setObjectName(QStringLiteral("cboClass"));
        QStringList classes = firstColumn(QStringLiteral("select 班级名称 from 班级信息 order by 班级名称"));
        classes.removeAll(current);
        toClass->addItems(classes);
        form->addRow(QStringLiteral("调入班级(&B)"), toClass);
        auto* term = new QComboBox(&dialog);
        term->setObjectName(QStringLiteral("cboTerm"));
        term->addItems(firstColumn(QStringLiteral("select 学期名称 from 学期信息 order by ID")));
        term->setCurrentIndex(term->count() - 1); // from the latest term on
        form->addRow(QStringLiteral("起始学期(&T)"), term);
        auto* date = new QDateEdit(QDate::currentDate(), &dialog);
        date->setObjectName(QStringLiteral("dtDate"));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        form->addRow(QStringLiteral("调班日期(&D)"), date);
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("cmdOK"));
        QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        form->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            guarded([&] {
                const QString refusal = ClassTransfers::write(
                    gCurrentDb.get(), { number, toClass->currentText(), term->currentText(), date->date() });
                if (!refusal.isEmpty()) {
                    ShowMsg(refusal, MsgStyle::OkOnly + MsgStyle::ExclamationIcon);
                    return; // the choices stay for another try
                }
                written = true;
                dialog.accept();
            });
        });
        dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36);
        dialog.exec();
    });
    return written;
}
