#pragma once

#include <QDialog>

class CopyableTable;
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

    DataCombo* m_class;
    DataCombo* m_student;
    DataCombo* m_subject;
    QRadioButton* m_oneSubject;
    QRadioButton* m_allSubjects;
    QComboBox* m_exams;
    QPushButton* cmdQuery;
    CopyableTable* m_table;
    QChartView* m_chart;
};
