#pragma once

#include "data/AccountScope.h"
#include "data/Exams.h"

#include <QWidget>

class DataCombo;
class ExamBox;
class QComboBox;
class QLabel;
class QPushButton;
class ScoreGridModel;
class ScoreGridView;

// Whole-class score entry: pick a class, a term, one of its exams and one subject or all, and the
// grid shows one row per student and one column per subject (and the 总评 of each where the term
// has weights). 保存 writes every changed cell as the exam's in one transaction; cells changed by
// someone else meanwhile are reported and left as they are stored.
class ScoreEntryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreEntryWindow(QWidget* parent = nullptr);

    ScoreGridModel* model() const { return m_model; }
    ScoreGridView* grid() const { return m_grid; }

    // Loads the grid for the chosen class, term and subject, asking first about unsaved changes.
    void loadScores();
    // Saves; true when everything changed is stored (or nothing was changed).
    bool saveChanges();
    void editFullMarks();
    // The weights of the chosen term's exams in its 总评.
    void editWeights();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool save();
    // Shows why the save was refused (a lock); the typed cells stay as they are. False.
    bool refuseSave(const QString& refusal);
    // Asks once before changed scores outside 0 to the full mark are stored; true to go on.
    bool confirmOutOfRange();
    // Asks whether to save unsaved changes; false when they could not be saved.
    bool settleUnsavedChanges();
    // The subject box: of the school's subjects those the account reads of the chosen class and term.
    void fillSubjects();
    // The exam box follows the term typed or picked, from the exams read when the window showed.
    void followTerm();
    void fitScoreColumns();
    void refreshOverall();
    // The condition the account's scope, as loaded, puts on the grid's score rows.
    QString scopeRows() const;
    void showRefusedTyping(const QModelIndex& cell);
    void updateStatus();

    DataCombo* cboClass;
    DataCombo* cboTerm;
    ExamBox* cboExam;
    QComboBox* cboSubject;
    QComboBox* cboShown;
    QPushButton* cmdLoad;
    QPushButton* cmdSave;
    QPushButton* cmdFullMarks;
    QPushButton* cmdWeights;
    QLabel* lblStatus;
    ScoreGridModel* m_model;
    ScoreGridView* m_grid;
    ExamCatalog m_exams;
    QStringList m_schoolSubjects; // in the school's order, read when the window shows
    AccountScope m_boxScope; // the scope the subject box follows, read when the window shows and at 载入
};
