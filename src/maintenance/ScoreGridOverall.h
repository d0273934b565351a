#pragma once

#include "data/ExamWeights.h"

#include <QHash>
#include <QPair>
#include <QString>

class Database;
class ExamCatalog;

// The 总评 of a class's students in a term by (学号, 科目名称), computed from the stored rows of
// every exam of the term with its weights; never stored. Empty and not shown where the term has
// no weights.
struct GridOverall
{
    bool shown = false;
    QHash<QPair<QString, QString>, ExamWeights::Overall> cells;

    ExamWeights::Overall of(const QString& number, const QString& subject) const
    {
        return cells.value({ number, subject });
    }
};

// Three statements: the weights, 作弊计零 and the class's rows of the term's exams.
// `within`: a scope's condition over the score rows (alias s), empty for all of them.
GridOverall readGridOverall(Database& db, const QString& className, const QString& term, const ExamCatalog& exams,
    const QString& within = QString());
