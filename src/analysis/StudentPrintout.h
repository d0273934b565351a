#pragma once

#include "analysis/SelectionScores.h"
#include "analysis/TotalRanking.h"
#include "export/PrintDocument.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class FullMarks;
class LevelSchemes;
class SubjectOrder;
enum class ScoreShown;

// One student's part of a printout meant for students and parents (a report card, a score slip):
// the blocks that hold that student's results and nobody else's, so the part can go to the student
// alone.
struct StudentPrintout
{
    QString number;
    QString name;
    bool hasResults = true; // false: no score nor mark in the exam
    QList<PrintBlock> blocks;
};

// The pieces report cards and slips share: what a class's printout for students shows and how.
namespace StudentPrintouts {

// A class's students for a printout: their totals ranked in class and grade (in the order of their
// numbers, as the parts are handed out), each one's cells, the class's subjects and, where asked
// for, the class's means.
struct ClassResults
{
    QList<QMap<QString, SelectionScores::Cell>> cells; // per student of the read
    QStringList subjects;
    QList<TotalRankingRow> students;
    QHash<QString, int> studentAt; // studentKey → index into cells
    QHash<QString, QString> means; // classMeans(), where asked for

    QMap<QString, SelectionScores::Cell> cellsOf(const StudentResult& r) const;
};
// How the class's results are read and shown.
struct ClassResultsView
{
    const SubjectOrder& order;
    const FullMarks& marks;
    const LevelSchemes& levels;
    ScoreShown shown;
    bool withMeans = false;
};
ClassResults classResults(
    const SelectionScores& grade, const QString& className, const QString& term, const ClassResultsView& view);

// A subject's cell as shown: the mark's word, the score and/or its level; 缺考 where there is nothing.
QString cellText(const SelectionScores::Cell& cell, const QString& subject, ScoreShown shown, const FullMarks& marks,
    const LevelSchemes& levels);

// The total as shown: the exact sum with what is missing, its level (the default scheme, against the
// full marks summed) beside it or, for levels alone, instead of it.
QString totalText(const TotalRankingRow& row, ScoreShown shown, const LevelSchemes& levels);

// The class's mean per subject and of the complete totals (key empty) in the term, over the students
// with a score, shown as the cells are; "-" where nobody has one.
QHash<QString, QString> classMeans(const SelectionScores& grade, const QString& className, const QString& term,
    const QStringList& subjects, ScoreShown shown, const FullMarks& marks, const LevelSchemes& levels);

// Whether the student holds a score or a mark in some subject of the choice.
bool hasResults(const QMap<QString, SelectionScores::Cell>& cells);

// The parts one after another, each starting on a new page where `pageEach`.
PrintDocument joined(const QList<StudentPrintout>& parts, bool pageEach);

} // namespace StudentPrintouts
