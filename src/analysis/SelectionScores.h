#pragma once

#include "analysis/ScoreFigures.h"
#include "data/ExamWeights.h"
#include "data/Exams.h"
#include "data/ScoreMark.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class AccountScope;
class FullMarks;

// What a figure, ranking or comparison covers: one class, every class of a major (an empty
// class), or every class (both empty); one term or every term (empty); one subject or the
// total of all subjects (empty).
struct ScoreSelection
{
    QString major;
    QString className;
    QString term;
    QString subject;
    // With a class: its grade, the classes of that class's major with the same 年级 (entry year), the
    // class itself included; the major's classes without a 年级 are one grade.
    bool wholeGrade = false;
    // Of the term: its main exam, one exam or the 总评 (with every term: each term's main exam, or
    // with 总评 every exam of every term).
    ExamChoice exam;
    // Exams read besides the chosen one (the other exam of a rank's change).
    QList<qint64> alsoExams;
};

// Every student of the selection's classes with each of their score rows, read in one statement,
// narrowed to the logged-in account's scope: the rows it reads of the classes it sees. A whole
// grade read for one class is the exception: its other classes are read too, for the grade's ranks,
// in the subjects the account reads of that class, and their students come without their numbers
// and names (only the class's own students are ever shown).
class SelectionScores
{
public:
    struct Student
    {
        QString number;
        QString name;
        QString className;
    };
    struct Score
    {
        int student; // index into students()
        QString term;
        QString subject;
        std::optional<double> score; // a row without a score is kept: the subject is expected
        qint64 exam = 0; // 0: a row without an exam, its term's main exam's
        ScoreMark mark = ScoreMark::None;
    };
    // A student's cell of one subject for a choice of exam: a score, a mark, or neither (a row
    // without either: the subject is expected). Cells a student has no row for are absent.
    struct Cell
    {
        std::optional<double> score;
        ScoreMark mark = ScoreMark::None;
    };

    // The exams, the term's weights (for 总评) and the school's 作弊计零 are read with the scores:
    // four statements at most.
    static SelectionScores read(const ScoreSelection& selection);
    // The statement read() sends for the scores of what the scope reads.
    static QString statement(const ScoreSelection& selection, const ExamCatalog& exams, const AccountScope& scope);

    const QList<Student>& students() const { return m_students; }
    const QList<Score>& scores() const { return m_scores; }

    // Each student's result in one term for the selection's choice of exam: the subject's score
    // (or mark), or with an empty subject the total over the subjects the student's class has
    // score rows in that term (missing when any is; a subject the student is exempted from, 免考,
    // is not expected of them).
    QList<StudentResult> results(const QString& term, const QString& subject, const FullMarks& marks) const;
    // The same for another choice of exam (one read with alsoExams, or the 总评 of what was read).
    QList<StudentResult> results(
        const QString& term, const QString& subject, const FullMarks& marks, const ExamChoice& choice) const;
    // Every student's cells for the choice: per student (index into students()), subject → cell.
    // Worked out once per term and choice: a run asks for the same cells for every subject.
    QList<QMap<QString, Cell>> cells(const QString& term, const ExamChoice& choice) const;

    const ExamChoice& choice() const { return m_choice; }
    const ExamCatalog& exams() const { return m_exams; }
    const ExamWeights& weights() const { return m_weights; }
    bool cheatingAsZero() const { return m_cheatingAsZero; }

    // The classes in the order of the read (by name).
    QStringList classes() const;

    // Builds a selection from rows in memory (tests and callers that already hold them).
    void addStudent(const Student& s)
    {
        m_students << s;
        m_cellsOfChoice.clear();
    }
    void addScore(const Score& s)
    {
        m_scores << s;
        m_cellsOfChoice.clear();
    }
    void setExams(const ExamCatalog& exams, const ExamWeights& weights, const ExamChoice& choice, bool cheatingAsZero)
    {
        m_cellsOfChoice.clear();
        m_exams = exams;
        m_weights = weights;
        m_choice = choice;
        m_cheatingAsZero = cheatingAsZero;
    }

private:
    QList<QMap<QString, Cell>> cellsOf(const QString& term, const ExamChoice& choice) const;

    struct CellsOfChoice
    {
        QString term;
        ExamChoice choice;
        QList<QMap<QString, Cell>> cells;
    };
    // What cells() worked out for the rows as they are; every change of the rows or exams drops it.
    mutable QList<CellsOfChoice> m_cellsOfChoice;
    QList<Student> m_students;
    QList<Score> m_scores;
    ExamCatalog m_exams;
    ExamWeights m_weights;
    ExamChoice m_choice;
    bool m_cheatingAsZero = false;
};
