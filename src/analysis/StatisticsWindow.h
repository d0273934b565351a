#pragma once

#include "analysis/ScoreFigures.h"
#include "export/PrintDocument.h"

#include <QDialog>

class BandChart;
class FullMarks;
class SelectionScores;
class MultiLineTextBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ReportListView;
class DataCombo;
class CopyableTable;
class QTabWidget;

// The statistics window: for one class and term, one subject or the students' totals, the count,
// total and average of the scores, the five score bands with their shares, a ranking of
// the scores and a chart of the bands, all from one computation of the class's figures. Below the text a table of the
// full figures of the class's students (absent ones counted apart, median, deviation, highest and lowest with their
// holders, pass and excellence rates); beside the ranking a tab ranking the class's students by total.
class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsWindow(QWidget* parent = nullptr);

    // One complete run from the current selections.
    void refreshFigures();
    // Draws the band chart from the last run's band counts and total.
    void drawBandChart();

    void runStatistics();
    void narrowClassesToMajor();
    // Report cards of the chosen class and term, one page per student, in the print preview.
    void previewReportCards();
    // The last run as printed: chart, text, figures, both rankings.
    PrintDocument printout() const;
    void narrowSubjectsToClass();

    QString bandCounts() const { return strBandCounts; }
    qint64 totalCount() const { return vTotalCount; }

protected:
    // The boxes fill their lists when shown; the last choice is offered then.
    void showEvent(QShowEvent* event) override;

private:
    // The selection's filter and the text's first line; empty when a selection message was shown.
    QString selectionFilter();
    // The text's figures and the chart's counts from the run's figures.
    void writeFigures(const QString& noScores);
    void fillRanking(const QString& filter);
    void showSelectionFigures(const SelectionScores& grade, const FullMarks& marks, const Thresholds& thresholds);
    // What the text and the table say when the selection has no score at all.
    static QString noScoresText(const QString& className, const QString& term, const QString& subject);
    // True after a run; otherwise the user is told to run first.
    bool hasRun() const;

    QLabel* m_majorLabel;
    DataCombo* m_major;
    QLabel* m_subjectLabel;
    DataCombo* m_subject;
    QLabel* m_classLabel;
    DataCombo* m_class;
    QLabel* m_termLabel;
    DataCombo* m_term;
    QRadioButton* m_oneSubject;
    QRadioButton* m_allSubjects;
    QPushButton* m_runButton;
    BandChart* m_bandChart;
    MultiLineTextBox* m_figuresText;
    ReportListView* m_ranking;
    CopyableTable* m_figures;
    QTabWidget* m_tabs;
    ReportListView* m_totalRanking;
    QPushButton* cmdPreview;
    QPushButton* cmdPdf;
    QPushButton* cmdCards;
    ScoreFigures m_lastFigures;
    QString m_runCaption;

    QString strBandCounts;
    qint64 vTotalCount = 0;
};
