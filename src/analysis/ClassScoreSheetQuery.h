#pragma once

#include "data/Exams.h"
#include "data/ScoreMark.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// A cell of the sheet from the stored score: the score as stored, none where there is no number.
std::optional<double> sheetCellScore(const QVariant& stored);

// The figures of a class's score sheet for a term and a choice of exam, read with a fixed number
// of statements whatever the class size. For one exam the result is cell for cell that of looking
// up every student's score of that exam in every subject one by one (the first score row found for
// a student, subject and term); for 总评 each cell is the weighted mean of the student's exams.
struct ClassScoreSheetData
{
    struct Student
    {
        QString number;
        QString name;
        QVector<std::optional<double>> scores; // one per subject, in the order of `subjects`; none: absent
        double total = 0; // the exact sum of the scores the student has
        int scored = 0; // how many of them there are
        QVector<ScoreMark> marks; // beside `scores`: what a cell without a score holds instead
    };
    QStringList subjects; // the subjects with scores, in the order the server groups them, kept whole
    QList<Student> students; // one per student group (number and name), in the server's group order
    QString notice; // what the user is told about the sheet: a 总评 of a term without weights
};

// Where the order of the subject and student groups comes from. On SQLite the groups come
// out in the order of their texts, so the score rows alone give it (one statement); any other
// engine is asked for its groups (three statements).
enum class SheetGroupOrder { Automatic, FromScoreRows, FromServer };

// The sheet of a class and term through the database object: the term's main exam, one exam or
// the 总评. Database errors reach the caller.
ClassScoreSheetData queryClassScoreSheet(const QString& className, const QString& term, const ExamChoice& exam,
    SheetGroupOrder order = SheetGroupOrder::Automatic);
inline ClassScoreSheetData queryClassScoreSheet(
    const QString& className, const QString& term, SheetGroupOrder order = SheetGroupOrder::Automatic)
{
    return queryClassScoreSheet(className, term, ExamChoice::main(), order);
}
