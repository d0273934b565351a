#pragma once

#include "data/FullMarks.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Database;

struct GridStudent
{
    QString number, name;
};

// One stored row of 成绩信息; text is the score's shortest text, empty for a NULL score.
struct StoredScore
{
    qint64 id = 0;
    QString text;
    bool operator==(const StoredScore&) const = default;
};

// The stored rows of a class in a term by (学号, 科目名称); more than one row for a key is
// a duplicate the grid shows and never merges.
using StoredScores = QHash<QPair<QString, QString>, QList<StoredScore>>;

// What the entry grid shows for a class and a term.
struct ScoreGridContent
{
    QString className, term;
    QList<GridStudent> students; // in student-number order, each number once
    QStringList subjects;
    StoredScores stored;
    FullMarks fullMarks;
};

// Reads the class's students, the subjects (one, or every subject of 科目信息 followed by any
// other subject the class has scores in that term) and the stored scores. Raises DbError.
ScoreGridContent loadScoreGrid(Database& db, const QString& className, const QString& term, const QString& subject);

// The stored scores of the class's students in the term, as they are now.
StoredScores readStoredScores(Database& db, const QString& className, const QString& term);
