#pragma once

#include "export/PrintDocument.h"

#include <QDialog>

class CopyableTable;
class DataCombo;
class ExamBox;
class QBarSeries;
class QChartView;
class QPushButton;
class QRadioButton;

// The classes of a major (or every class) compared for a term's exam (or its 总评) and one subject
// or the total:
// a row per class with its figures and place by mean, a grouped bar chart of the subjects'
// means per class; exported to a workbook, previewed, printed or saved as PDF.
class ClassComparisonWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ClassComparisonWindow(QWidget* parent = nullptr);

    void runComparison();
    PrintDocument printout() const;
    QBarSeries* chartSeries() const { return m_series; }

private:
    void compare();
    void showEvent(QShowEvent* event) override;
    bool hasRun() const;

    DataCombo* m_major;
    DataCombo* m_term;
    ExamBox* m_exam;
    DataCombo* m_subject;
    QRadioButton* m_oneSubject;
    QRadioButton* m_allSubjects;
    QPushButton* cmdCompare;
    QPushButton* cmdExport;
    QPushButton* cmdPreview;
    QPushButton* cmdPdf;
    CopyableTable* m_table;
    QChartView* m_chart;
    QBarSeries* m_series;
    QString m_caption;
};
