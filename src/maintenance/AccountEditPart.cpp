#include "maintenance/AccountEditPart.h"

#include "data/Accounts.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Value.h"
#include "maintenance/DataCombo.h"
#include "shell/Globals.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/NewPasswordDialog.h"
#include "shell/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kScopeTop = 1440, kScopeHeight = 1800, kRightColumn = 4560, kColumnWidth = 2175;

QString shownRow(const ScopeRow& row) { return QStringLiteral("%1：%2").arg(row.kind, row.value); }

// What the role reads by, under the list.
QString hintOf(std::optional<AccountRole> role)
{
    switch (role.value_or(AccountRole::SubjectTeacher)) {
    case AccountRole::Administrator:
    case AccountRole::AcademicOffice:
        return QStringLiteral("管理员和教务可查看全部成绩,不需要范围。");
    case AccountRole::GradeLeader:
        return QStringLiteral("勾选所管的专业或年级:可查看其中各班的成绩。");
    case AccountRole::ClassTeacher:
        return QStringLiteral("勾选班主任所带的班级:可查看这些班级的全部科目。");
    case AccountRole::SubjectTeacher:
        break;
    }
    return QStringLiteral("任课教师按任课安排查看和录入成绩,不需要范围。");
}

void addRows(QList<ScopeRow>* out, const QString& kind, const QString& sql)
{
    const RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const ScopeRow row { kind, Value::text(rs->valueAt(i, 0)).trimmed() };
        if (!row.value.isEmpty() && !out->contains(row))
            out->append(row);
    }
}

} // namespace

AccountEditPart::AccountEditPart(QWidget* window, DataCombo* role)
    : QObject(window)
    , m_role(role)
{
    m_reset = new QPushButton(QStringLiteral("重置密码"), window);
    m_reset->setObjectName(QStringLiteral("cmdResetPassword"));
    m_reset->setAutoDefault(false);
    m_reset->setGeometry(tw(kRightColumn), role->y(), tw(kColumnWidth), role->height());
    m_reset->setToolTip(QStringLiteral("为该账号设置新密码,该用户下次登录时须另选自己的密码"));

    const int left = role->x(), width = tw(kRightColumn + kColumnWidth) - left;
    m_list = new QListWidget(window);
    m_list->setObjectName(QStringLiteral("lstScope"));
    m_list->setGeometry(left, tw(kScopeTop), width, tw(kScopeHeight));
    m_label = new QLabel(QStringLiteral("范围"), window);
    m_label->setObjectName(QStringLiteral("lblScope"));
    m_label->adjustSize();
    m_label->move(m_list->x() - tw(60) - m_label->width(), m_list->y());
    m_hint = new QLabel(window);
    m_hint->setObjectName(QStringLiteral("lblScopeHint"));
    m_hint->setGeometry(left, tw(kScopeTop + kScopeHeight + 60), width, tw(240));

    connect(m_role, &DataCombo::Change, this, [this] {
        keepTicks();
        showRole();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this] { keepTicks(); });
    connect(m_reset, &QPushButton::clicked, this, &AccountEditPart::resetPassword);
    m_reset->setEnabled(false);
    showRole();
}

QList<QWidget*> AccountEditPart::controls() const { return { m_reset, m_list }; }

void AccountEditPart::readCandidates()
{
    m_candidates.clear();
    addRows(&m_candidates, ScopeKinds::major, QStringLiteral("select 专业名称 from 专业信息 order by 专业名称"));
    addRows(&m_candidates, ScopeKinds::grade,
        QStringLiteral("select distinct 年级 from 班级信息 where 年级 is not null order by 年级"));
    addRows(&m_candidates, ScopeKinds::className, QStringLiteral("select 班级名称 from 班级信息 order by 班级名称"));
}

void AccountEditPart::load(const QString& account)
{
    m_account = account;
    readCandidates();
    m_ticked = Accounts::scopeRows(gCurrentDb.get(), account);
    m_reset->setEnabled(!account.isEmpty() && account != gUserName);
    showRole();
}

void AccountEditPart::clear()
{
    m_account.clear();
    m_ticked.clear();
    guarded([this] { readCandidates(); });
    m_reset->setEnabled(false);
    m_role->setText(AccountRoles::word(AccountRole::SubjectTeacher));
    showRole();
}

std::optional<AccountRole> AccountEditPart::role() const
{
    const QString word = m_role->Text().trimmed();
    if (word.isEmpty())
        return std::nullopt; // the box is required: an empty one is refused before this is asked
    return AccountRoles::fromWord(word);
}

void AccountEditPart::keepTicks()
{
    if (!m_list->isEnabled())
        return;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        const ScopeRow row { item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString() };
        if (item->checkState() == Qt::Checked && !m_ticked.contains(row))
            m_ticked << row;
        else if (item->checkState() != Qt::Checked)
            m_ticked.removeAll(row);
    }
}

void AccountEditPart::showRole()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    const std::optional<AccountRole> chosen = role();
    const QStringList kinds = chosen ? Accounts::scopeKindsOf(*chosen) : QStringList {};
    // A stored row whose major or class is gone stays listed, so that the refusal can name it.
    QList<ScopeRow> rows = m_candidates;
    for (const ScopeRow& row : std::as_const(m_ticked))
        if (!rows.contains(row))
            rows << row;
    for (const ScopeRow& row : std::as_const(rows)) {
        if (!kinds.contains(row.kind))
            continue;
        auto* item = new QListWidgetItem(shownRow(row), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, row.kind);
        item->setData(Qt::UserRole + 1, row.value);
        item->setCheckState(m_ticked.contains(row) ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setEnabled(!kinds.isEmpty());
    m_hint->setText(hintOf(chosen));
}

QList<ScopeRow> AccountEditPart::scope() const
{
    QList<ScopeRow> out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->checkState() == Qt::Checked)
            out << ScopeRow { item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString() };
    }
    return out;
}

void AccountEditPart::resetPassword()
{
    if (m_account.isEmpty())
        return;
    const std::optional<QString> password = NewPasswordDialog::ask(m_list->window(), QStringLiteral("重置密码"),
        QStringLiteral("为账号“%1”设置新密码(输入两次)。该用户下次登录时须另选自己的密码。").arg(m_account));
    if (!password)
        return;
    guarded([&] {
        QString refusal;
        {
            DbTransaction tx(gCurrentDb.get());
            refusal = Accounts::resetPassword(gCurrentDb.get(), m_account, *password, gUserName);
            if (refusal.isEmpty())
                tx.commit();
        }
        ShowMsg(refusal.isEmpty()
                ? QStringLiteral("账号“%1”的密码已重置,该用户下次登录时须设置新的密码。").arg(m_account)
                : refusal,
            MsgStyle::Information);
    });
}
