#pragma once

#include "data/Exams.h"
#include "data/LevelSchemes.h"
#include "data/Recordset.h"

#include <QDialog>

class ExamBox;
struct ClassPrintoutChoice;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class RecordsetModel;
class ReportListView;
class DataCombo;

// The score query window: one student's scores in a term's exam in the grid, or a class's score
// sheet for a term's exam or 总评 (scores, levels or both) in the list view in front of it; either
// result goes to a workbook. The students who have left the school are offered and queried only
// with "含已毕业/离校" ticked; a class's sheet of a term shows whoever was in the class then. The chosen class's score
// slips and one file a student go to students and parents.
class ScoreQueryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ScoreQueryWindow(QWidget* parent = nullptr);

    // Builds the class score sheet of the chosen class and term in m_sheet.
    void buildClassSheet();

    void queryStudentScores();
    void showClassSheet();
    void exportWorkbook();
    // The shown score sheet or student scores in the print preview (print on paper or as PDF).
    void previewPrintout();
    void narrowClassesToMajor();
    // The chosen class, term and exam to students and parents: the slips, or a file a student.
    void sendToStudents(void (*output)(const ClassPrintoutChoice&));
    // The shown sheet again with its cells as the 显示 box now says.
    void reshowClassSheet();
    void sortSheetByColumn(int column);
    // The 学号 box's list again, with or without the students who have left as the choice says.
    void offerStudents();

    // The result set the grid shows: the last student query's.
    RecordsetPtr gridRecordset() const;

protected:
    // The boxes fill their lists when shown; the last choice is offered then.
    void showEvent(QShowEvent* event) override;

private:
    ScoreShown shownChoice() const;

    QLabel* m_numberLabel;
    DataCombo* m_studentNumber;
    QCheckBox* m_withLeavers; // the 学号 box and the student's scores include those who have left
    QLabel* m_termLabel;
    DataCombo* m_term;
    QPushButton* m_studentQuery;
    QPushButton* cmdPrint;
    QPushButton* cmdPreview;
    QPushButton* cmdSlips;
    QPushButton* cmdStudentFiles;
    QLabel* m_majorLabel;
    DataCombo* m_major;
    QLabel* m_classLabel;
    DataCombo* m_class;
    QLabel* m_examLabel;
    ExamBox* m_exam;
    QLabel* m_shownLabel;
    QComboBox* m_shown;
    QPushButton* m_sheetQuery;
    QTableView* m_studentGrid;
    RecordsetModel* m_gridModel;
    ReportListView* m_sheet;

    QString strSql;
    // What the grid or the sheet shows, for the printout's head line.
    QString m_shownNumber;
    QString m_shownClass;
    QString m_shownTerm;
    ExamChoice m_shownExam;
    QString m_shownExamName;
};
