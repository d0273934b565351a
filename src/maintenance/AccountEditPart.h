#pragma once

#include "data/Accounts.h"

#include <QList>
#include <QObject>
#include <QString>

class DataCombo;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The account edit window's part beyond its fields: the role's scope as a list of the school's
// majors and grades (年级组长/专业负责人) or classes (班主任) to tick, and 重置密码 for another account.
class AccountEditPart : public QObject
{
    Q_OBJECT
public:
    // Places its controls below the role box, which stands in the window's left column.
    AccountEditPart(QWidget* window, DataCombo* role);

    // Reads the school's majors, grades and classes and the account's stored scope. Raises DbError.
    void load(const QString& account);
    // An empty account to add: a 任课教师 without a scope.
    void clear();
    // The ticked rows the chosen role uses.
    QList<ScopeRow> scope() const;
    // The role chosen; none for a word that is not a role.
    std::optional<AccountRole> role() const;
    QList<QWidget*> controls() const;

public slots:
    void resetPassword();

private:
    void readCandidates();
    void showRole();
    void keepTicks();

    DataCombo* m_role;
    QLabel* m_label;
    QListWidget* m_list;
    QLabel* m_hint;
    QPushButton* m_reset;
    QString m_account; // the account loaded; empty when adding
    QList<ScopeRow> m_candidates; // the school's majors, grades and classes
    QList<ScopeRow> m_ticked; // kept while the role changes back and forth
};
