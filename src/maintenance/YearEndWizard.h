#pragma once

#include "data/YearEnd.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class YearEndClassPage;
class YearEndPreviewModel;
class YearEndStudentPage;

// 系统设置 → 学年结转 (`frmYearEnd`): the new year's first term and a backup of the database first
// (the program's backup routine), then every class's next class, the students kept back or leaving,
// a preview of every move with counts, and the commit in one transaction with progress. The first
// page lists the year-ends done, and 撤销学年结转 undoes the chosen one as a whole.
class YearEndWizard : public QDialog
{
    Q_OBJECT
public:
    explicit YearEndWizard(QWidget* parent = nullptr);
    ~YearEndWizard() override;

    enum Page { Start, Classes, Students, Preview };
    int page() const;

    void goNext();
    void goBack();
    void commitYearEnd();
    void undoChosenYearEnd();

private:
    QWidget* buildStartPage();
    QWidget* buildPreviewPage();
    void showPage(int page);
    void readYearEnds();
    // 撤销学年结转 enabled for the chosen year-end unless it is undone already (the reason in its tooltip).
    void offerUndoOfChosenYearEnd();
    // The terms in the box and the new year's first term proposed from the last: again after a
    // commit or an undo, which make or remove a term.
    void proposeNewTerm();
    // The backup the year-end starts from; false where none was taken and the user did not go on.
    bool takeBackup();
    bool buildPreview();
    YearEndPlan currentPlan() const;
    void reportProgress(int done, int total);

    QStackedWidget* m_pages;
    QComboBox* cboNewTerm;
    QLabel* m_backupNote;
    QTableWidget* m_yearEnds;
    QPushButton* cmdUndoYearEnd;
    YearEndClassPage* m_classPage;
    YearEndStudentPage* m_studentPage;
    QLabel* m_summary;
    QTableView* m_moves;
    YearEndPreviewModel* m_movesModel;
    QProgressBar* m_progress;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCommit;
    QPushButton* cmdClose;

    YearEndSchool m_school;
    YearEndPreview m_preview;
    QString m_backupFile;
    bool m_backupTaken = false;
    QList<qint64> m_yearEndIds; // the rows of m_yearEnds
    QStringList m_yearEndUndone; // per row: why it is not offered for undo ("" where it is)
};
