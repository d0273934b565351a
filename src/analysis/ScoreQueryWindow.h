#pragma once

#include "data/Recordset.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class RecordsetModel;
class ReportListView;
class DataCombo;

// The score query window: one student's scores in a term in the grid, or a class's score
// sheet for a term in the list view in front of it; either result goes to a workbook.
class ScoreQueryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ScoreQueryWindow(QWidget* parent = nullptr);

    // Builds the class score sheet of the chosen class and term in ListView1.
    void Printlsit();

    void Command1_Click();
    void Command2_Click();
    void cmdPrint_Click();
    // The shown score sheet or student scores in the print preview (print on paper or as PDF).
    void cmdPreview_Click();
    void 专业_Click();
    void ListView1_ColumnClick(int column);

    // The result set the grid shows: the last student query's.
    RecordsetPtr gridRecordset() const;

private:
    QLabel* Label2;
    DataCombo* Text2;
    QLabel* Label4;
    DataCombo* Text4;
    QPushButton* Command1;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QLabel* Label3;
    DataCombo* m_major;
    QLabel* Label1;
    DataCombo* m_class;
    QPushButton* Command2;
    QTableView* DG;
    RecordsetModel* m_gridModel;
    ReportListView* ListView1;

    QString strSql;
    // What the grid or the sheet shows, for the printout's head line.
    QString m_shownNumber;
    QString m_shownClass;
    QString m_shownTerm;
};
