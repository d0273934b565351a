#pragma once

#include <QDialog>

class CopyableTable;
class QCheckBox;
class DataCombo;
class QChartView;
class QComboBox;
class QLineSeries;
class QPushButton;
class QRadioButton;

// A student's score and class rank, and the class's mean, term by term (in the order of
// 学期信息's ID unless the user sorts the table; each term's main exam, or every exam of every
// term in its order) for one subject or the total: a table and a line chart.
class TrendWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TrendWindow(QWidget* parent = nullptr);

    void showTrend();
    QList<QLineSeries*> chartSeries() const;

private:
    void query();
    // The student box's list: the chosen class's students (every class's without one), with or
    // without those who have left.
    void fillStudents();

    DataCombo* m_class;
    DataCombo* m_student;
    QCheckBox* m_withLeavers;
    DataCombo* m_subject;
    QRadioButton* m_oneSubject;
    QRadioButton* m_allSubjects;
    QComboBox* m_exams;
    QPushButton* cmdQuery;
    CopyableTable* m_table;
    QChartView* m_chart;
};
