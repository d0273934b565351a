#include "maintenance/StudentEditPart.h"

#include "data/SqlDialect.h"
#include "data/Value.h"
#include "maintenance/ClassHistoryWindow.h"
#include "maintenance/ClassTransferDialog.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/MessageStyle.h"
#include "shell/Messages.h"

#include <QPointer>
#include <QPushButton>

StudentEditPart::StudentEditPart(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_transfer = new QPushButton(QStringLiteral("调班(&T)…"), window);
    m_transfer->setObjectName(QStringLiteral("cmdTransfer"));
    m_transfer->setAutoDefault(false);
    m_transfer->hide();
    connect(m_transfer, &QPushButton::clicked, this, &StudentEditPart::transferClass);
    m_history = new QPushButton(QStringLiteral("班级记录(&H)…"), window);
    m_history->setObjectName(QStringLiteral("cmdClassHistory"));
    m_history->setAutoDefault(false);
    m_history->hide();
    connect(m_history, &QPushButton::clicked, this, &StudentEditPart::showHistory);
}

void StudentEditPart::load(qint64 id, const QString& number, bool managesSchool)
{
    m_id = id;
    m_number = number;
    m_transfer->setVisible(id > 0 && managesSchool);
    m_history->setVisible(id > 0);
}

void StudentEditPart::clear() { load(0, QString(), false); }

QList<QPushButton*> StudentEditPart::buttons() const { return { m_transfer, m_history }; }

void StudentEditPart::transferClass()
{
    if (m_id == 0)
        return;
    bool mayTransfer = false;
    guarded([&] { mayTransfer = currentScope().managesSchool(); }); // the role may have changed meanwhile
    if (!mayTransfer) {
        ShowMsg(QStringLiteral("只有管理员可以给学生调班!"), MsgStyle::OkOnly + MsgStyle::ExclamationIcon);
        return;
    }
    QPointer<StudentEditPart> self(this);
    if (transferStudentClass(m_window, m_number) && self)
        guarded([this] { emit classChanged(currentClass()); });
}

void StudentEditPart::showHistory()
{
    if (m_id == 0)
        return;
    QPointer<StudentEditPart> self(this);
    if (showClassHistory(m_window, m_id) && self)
        guarded([this] { emit classChanged(currentClass()); });
}

QString StudentEditPart::currentClass() const
{
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(
        QStringLiteral("select 所属班级 from 学生信息 where 学号 = %1").arg(SqlText(m_number)));
    const QString name = rs->RecordCount() > 0 ? Value::text(rs->valueAt(0, 0)).trimmed() : QString();
    rs->Close();
    return name;
}
