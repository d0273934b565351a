#pragma once

#include "maintenance/ScoreHistoryQuery.h"

#include <QWidget>

class DataCombo;
class DataGrid;
class GridRowsLoader;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// 成绩修改记录: every recorded change of a score, newest first, narrowed by class, student, subject,
// term, exam, account, a range of days and one batch. The records are read as the list windows
// read theirs (the first screen at once, the rest meanwhile); export and preview show the rows
// the grid shows. It never writes.
class ScoreHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreHistoryWindow(QWidget* parent = nullptr);

    // The shared window shown in the main window with one score's history (the entry grid's cell).
    static ScoreHistoryWindow* showScoreHistory(const ScoreHistoryFilter& filter);

    // The filter as the controls hold it.
    ScoreHistoryFilter filter() const;
    // Puts the filter into the controls and reads the records it lets through.
    void setFilter(const ScoreHistoryFilter& filter);

    bool isLoading() const;
    void waitForLoad();
    // The batch of the selected record; 0 when no record is selected.
    qint64 selectedBatch() const;

public slots:
    // Reads the records the controls' filter lets through.
    void runQuery();
    void clearFilter();
    // Narrows to the selected record's batch, or widens again when the button is released.
    void showOnlySelectedBatch(bool only);
    void undoSelectedBatch();
    void exportWorkbook();
    void previewPrintout();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillExams();
    void showResultNote();
    void setFilterControls(const ScoreHistoryFilter& filter);

    DataCombo* cboClass;
    QLineEdit* txtStudent;
    DataCombo* cboSubject;
    DataCombo* cboTerm;
    QComboBox* cboExam;
    DataCombo* cboAccount;
    QCheckBox* chkDates;
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QPushButton* cmdQuery;
    QPushButton* cmdClear;
    DataGrid* m_grid;
    QLabel* lblNote;
    QPushButton* cmdOnlyBatch;
    QPushButton* cmdUndoBatch;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdClose;
    GridRowsLoader* m_rows;
    qint64 m_batch = 0; // the batch 只看此批次 narrows to
    bool m_shown = false;
};
