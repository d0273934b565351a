#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class RecordListWindow;

// Copies one term's teaching assignments to another in one step: by default from the term of the
// list's selected row (else the last term that has assignments) to the term after it by 学期信息.ID.
// Those already there are kept once; a summary says what was copied, a refusal keeps the window open.
class AssignmentCopyDialog : public QDialog
{
    Q_OBJECT
public:
    // from: the term offered first; empty or unknown: the last term with assignments.
    explicit AssignmentCopyDialog(const QString& from, QWidget* parent = nullptr);

    void copyAssignments();
    // Whether 复制 added any row.
    bool copiedAny() const { return m_copiedAny; }

private:
    void proposeTarget();

    QComboBox* cboFrom;
    QComboBox* cboTo;
    QStringList m_terms; // in the order of 学期信息.ID
    bool m_copiedAny = false;
};

// The list's command: the dialog over the list, from the selected row's term; true when rows were added.
bool copyAssignmentsToAnotherTerm(RecordListWindow* list);
