#pragma once

#include "data/ExamWeights.h"
#include "data/Exams.h"

#include <QDialog>
#include <QPoint>

#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

// The weights of a term's exams in its 总评, in percent: one row per exam (name, kind), a column
// for every subject and one more for each subject with weights of its own. 保存 refuses weights
// that are negative, not numbers or that do not add up to 100, and stores them in one transaction.
class ExamWeightsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFirstWeightColumn = 2; // after 考试名称 and 类别; the common weights

    ExamWeightsDialog(const QString& term, const ExamCatalog& exams, const ExamWeights& weights,
        const QStringList& subjects, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    // The subject of a weight column; empty for the common one.
    QString subjectOf(int column) const;
    // Gives a subject a column of its own, filled with the common weights; does nothing for one that has it.
    void addSubjectColumn(const QString& subject);
    // Removes the current column's subject weights (the subject then uses the common ones).
    void removeCurrentSubjectColumn();
    // The weights as typed: a blank common box is no weight, a blank box of a subject's own is 0;
    // a text that is no number is NaN, so the check names it.
    QList<ExamWeights::Weight> typedWeights() const;

    // Checks and stores the weights and closes; a refusal is shown and the dialog stays open.
    void save();

private:
    int columnOf(const QString& subject) const;
    std::optional<QPoint> firstBadBox() const; // x column, y row
    void addWeightColumn(const QString& subject);
    void showSums();

    QString m_term;
    ExamCatalog m_exams;
    QList<Exam> m_termExams;
    QTableWidget* m_table;
    QComboBox* m_subjects;
    QLabel* m_sums;
};

// Opens the weights of the term's exams for editing; true when they were saved. A term without
// exams is told so and nothing opens.
bool editExamWeights(QWidget* parent, const QString& term);
