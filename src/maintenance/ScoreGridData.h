#pragma once

#include "data/Exams.h"
#include "data/FullMarks.h"
#include "data/LevelSchemes.h"
#include "data/ScoreStates.h"
#include "maintenance/ScoreGridOverall.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class AccountScope;
class Database;

struct GridStudent
{
    QString number, name;
};

// One stored row of 成绩信息; text is the score's shortest text, or the mark's word (缺考 …) where
// the row holds a mark instead, empty for neither.
struct StoredScore
{
    qint64 id = 0;
    QString text;
    bool operator==(const StoredScore&) const = default;
};

// The stored rows of a class in one exam of a term by (学号, 科目名称); more than one row for a
// key is a duplicate the grid shows and never merges.
using StoredScores = QHash<QPair<QString, QString>, QList<StoredScore>>;

// What the entry grid shows for a class and an exam of a term.
struct ScoreGridContent
{
    QString className, term;
    ExamCatalog exams; // as read with the scores
    ExamChoice exam;
    QList<GridStudent> students; // in student-number order, each number once
    QStringList subjects;
    StoredScores stored;
    FullMarks fullMarks;
    LevelSchemes levels;
    GridOverall overall; // the 总评 of the term, where it has weights
    ScoreStates states; // the exam's states of entry (none for a term without exams yet)

    // The chosen exam's name ("期末" for a term without exams yet).
    QString examName() const;
    // The chosen exam's ID, 0 for a term without exams yet.
    qint64 examId() const;
};

// Reads the class's students in the term who are still at the school (ClassHistory: a past term's as they were
// then, those who have left since not offered), the subjects (one, or every subject of 科目信息 followed by any other
// subject the class has scores in that exam), the stored scores of the exam and the term's 总评. With a scope, only
// what it reads: the students of a class it sees, the scores of its scope and, for every subject, the subjects it reads
// of the class in the term. Raises DbError.
ScoreGridContent loadScoreGrid(Database& db, const QString& className, const QString& term, const ExamChoice& exam,
    const QString& subject, const AccountScope* scope = nullptr);

// The stored scores of the students in the class in the term who are still at the school, in the exam of the term,
// as they are now; `within` is a scope's condition over the rows (alias s), empty for all of them.
StoredScores readStoredScores(Database& db, const QString& className, const QString& term, const ExamCatalog& exams,
    const ExamChoice& exam, const QString& within = QString());
