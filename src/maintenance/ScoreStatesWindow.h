#pragma once

#include "data/Exams.h"
#include "data/ScoreStates.h"
#include "data/VisibleStates.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class DataCombo;
class ExamBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The states of entry of one exam: a table of the classes that have students × the subjects in the
// school's order, each cell 录入中, 已提交 or 已锁定, of those the account sees (a teacher: the classes
// and subjects of its assignments in the term; a cell outside them is blank and cannot be picked). The selected cells
// (a row header picks a class, a column header a subject, the corner the whole exam) are submitted, locked or reopened,
// each action in one transaction; the second tab lists the exam's changes of state with reasons.
class ScoreStatesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreStatesWindow(QWidget* parent = nullptr);

    QTableWidget* states() const { return m_states; }

    // Reads the chosen exam's states and records again.
    void refresh();
    // 录入中 → 已提交 for the selected cells, after the question.
    void submitSelected();
    // → 已锁定 for the selected cells, after the question; administrators only.
    void lockSelected();
    // → 录入中 with the reason asked for; administrators only.
    void reopenSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Cells = ScoreStateChanges::Cells;
    // One change of the selected cells in a transaction; change returns the cells changed or -1
    // with the refusal, which rolls back and is shown.
    void changeStates(const Cells& cells, const QString& doneText,
        const std::function<int(qint64 exam, const Cells& cells, QString* refusal)>& change);
    Cells selectedCells() const;
    // The selection in words with the exam: "一班 数学（第一学期 期末）", "一班 全部科目（…）", ….
    QString describe(const Cells& cells) const;
    QString examCaption() const;
    // The selected cells where the term is one of the school's and some of them take the change;
    // otherwise none, and the user is told why.
    Cells cellsFor(const QString& verb, bool (*applies)(EntryState), const QString& nothingToDo) const;
    void followTerm();
    void showStates();
    void showRecords(qint64 exam);

    DataCombo* cboTerm;
    ExamBox* cboExam;
    QPushButton* cmdRefresh;
    QPushButton* cmdSubmit;
    QPushButton* cmdLock;
    QPushButton* cmdReopen;
    QLabel* lblStatus;
    QTabWidget* m_tabs;
    QTableWidget* m_states;
    QTableWidget* m_records;
    QStringList m_classes, m_subjects;
    VisibleStates m_visible;
    ScoreStates m_read;
    qint64 m_exam = 0; // the exam shown; 0 for a term without exams yet
};
