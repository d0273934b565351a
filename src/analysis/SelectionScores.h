#pragma once

#include "analysis/ScoreFigures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
};

// Every student of the selection's classes with each of their score rows, read in one statement.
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
    };

    static SelectionScores read(const ScoreSelection& selection);
    // The statement read() sends.
    static QString statement(const ScoreSelection& selection);

    const QList<Student>& students() const { return m_students; }
    const QList<Score>& scores() const { return m_scores; }

    // Each student's result in one term: the subject's score, or with an empty subject the total
    // over the subjects the student's class has score rows in that term (missing when any is).
    QList<StudentResult> results(const QString& term, const QString& subject, const FullMarks& marks) const;

    // The classes in the order of the read (by name).
    QStringList classes() const;

    // Builds a selection from rows in memory (tests and callers that already hold them).
    void addStudent(const Student& s) { m_students << s; }
    void addScore(const Score& s) { m_scores << s; }

private:
    QList<Student> m_students;
    QList<Score> m_scores;
};
