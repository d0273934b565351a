#pragma once

#include "analysis/RankChange.h"
#include "analysis/ScoreFigures.h"
#include "analysis/SelectionScores.h"
#include "data/FullMarks.h"
#include "data/LevelSchemes.h"
#include "data/SubjectOrder.h"
#include "export/PrintDocument.h"

#include <QDialog>
#include <QHash>

#include <optional>

class BandChart;
struct ClassPrintoutChoice;
class ExamBox;
class MultiLineTextBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ReportListView;
class DataCombo;
class CopyableTable;
class QTabWidget;

// The statistics window: for one class and term (its chosen exam or 总评), one subject or the students' totals, the
// count, total and average of the scores, the five score bands with their shares, a ranking of the scores and a chart
// of the bands, all from one computation of the class's figures. Below the text a table of the full figures of the
// class's students (absent ones counted apart, median, deviation, highest and lowest with their holders, pass and
// excellence rates, the levels of the subject's scheme); beside the ranking a tab ranking the class's students by
// total.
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
    // The weights of the term's exams in its 总评; a 总评 on screen is computed again after a save.
    void editWeights();
    // The chosen class, term and exam to students and parents: the slips, or a file a student.
    void sendToStudents(void (*output)(const ClassPrintoutChoice&));

    QString bandCounts() const { return strBandCounts; }
    qint64 totalCount() const { return vTotalCount; }

protected:
    // The boxes fill their lists when shown; the last choice is offered then.
    void showEvent(QShowEvent* event) override;

private:
    // What one run read; the ranking is shown anew from it when the 显示 box changes.
    struct Run
    {
        QString className;
        QString term;
        QString subject; // empty: the students' totals
        SelectionScores grade;
        FullMarks marks;
        LevelSchemes levels;
        QList<StudentResult> inClass; // the results of the class's students
        // The exam the ranks are compared with (进退步), read with the chosen one.
        std::optional<Exam> compared;
        SubjectOrder order; // read with an exam compared: the means per subject follow it
    };

    // The text's first line; false when a selection message was shown.
    bool selectionMade();
    // The exam box lists the exams of the term in the term box.
    void followTerm();
    // The text's figures and the chart's counts from the run's figures.
    void writeFigures(const QString& noScores);
    void fillRanking();
    // The exams the ranks can be compared with: the term's others, the one before the chosen exam first.
    void offerComparedExams();
    // Each student's 进退步 of one subject (every subject's total when empty), by studentKey.
    QHash<QString, RankMovement> movements(const QString& subject) const;
    // The class's mean 进退步 per subject and of the total.
    void fillRankChanges();
    void showSelectionFigures(const Thresholds& thresholds);
    ScoreShown scoreShown() const;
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
    QLabel* m_examLabel;
    ExamBox* m_exam;
    QLabel* m_shownLabel;
    QComboBox* m_shown;
    QLabel* m_comparedLabel;
    QComboBox* m_compared;
    QRadioButton* m_oneSubject;
    QRadioButton* m_allSubjects;
    QPushButton* m_runButton;
    BandChart* m_bandChart;
    MultiLineTextBox* m_figuresText;
    ReportListView* m_ranking;
    CopyableTable* m_figures;
    QTabWidget* m_tabs;
    ReportListView* m_totalRanking;
    ReportListView* m_rankChanges;
    QPushButton* cmdPreview;
    QPushButton* cmdPdf;
    QPushButton* cmdCards;
    QPushButton* cmdWeights;
    QPushButton* cmdSlips;
    QPushButton* cmdStudentFiles;
    ScoreFigures m_lastFigures;
    std::optional<Run> m_run;
    QString m_runCaption;

    QString strBandCounts;
    qint64 vTotalCount = 0;
};
