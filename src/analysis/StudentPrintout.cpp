#include "analysis/StudentPrintout.h"

#include "analysis/RankChange.h"
#include "data/FullMarks.h"
#include "data/LevelSchemes.h"
#include "data/SubjectOrder.h"

#include <algorithm>

namespace StudentPrintouts {

namespace {

// The class's subjects in the term for the read's choice (those its students have rows in), in the
// school's order.
QStringList classSubjects(const SelectionScores& grade, const QList<QMap<QString, SelectionScores::Cell>>& cells,
    const QString& className, const SubjectOrder& order)
{
    QStringList out;
    for (int i = 0; i < cells.size(); ++i)
        if (grade.students()[i].className == className)
            for (auto it = cells[i].cbegin(); it != cells[i].cend(); ++it)
                if (!out.contains(it.key()))
                    out << it.key();
    return order.arranged(out);
}

} // namespace

ClassResults classResults(
    const SelectionScores& grade, const QString& className, const QString& term, const ClassResultsView& view)
{
    ClassResults out;
    out.cells = grade.cells(term, grade.choice());
    out.subjects = classSubjects(grade, out.cells, className, view.order);
    for (int i = 0; i < grade.students().size(); ++i) {
        const SelectionScores::Student& s = grade.students()[i];
        out.studentAt.insert(studentKey(s.number, s.name, s.className), i);
    }
    out.students = rankTotals(grade.results(term, QString(), view.marks), className);
    noteMarks(out.students, grade, term, grade.choice());
    std::stable_sort(out.students.begin(), out.students.end(),
        [](const TotalRankingRow& a, const TotalRankingRow& b) { return a.result.number < b.result.number; });
    if (view.withMeans)
        out.means = classMeans(grade, className, term, out.subjects, view.shown, view.marks, view.levels);
    return out;
}

QMap<QString, SelectionScores::Cell> ClassResults::cellsOf(const StudentResult& r) const
{
    return cells.value(studentAt.value(studentKey(r), -1));
}

QString cellText(const SelectionScores::Cell& cell, const QString& subject, ScoreShown shown, const FullMarks& marks,
    const LevelSchemes& levels)
{
    const QString text = shownScore(cell.score, cell.mark, marks.of(subject), levels.forSubject(subject), shown);
    return text.isEmpty() ? QStringLiteral("缺考") : text;
}

QString totalText(const TotalRankingRow& row, ScoreShown shown, const LevelSchemes& levels)
{
    const StudentResult& r = row.result;
    const QString level = r.score ? levels.defaultScheme().levelOf(*r.score, r.fullMark) : QString();
    switch (shown) {
    case ScoreShown::Score:
        break;
    case ScoreShown::Level:
        // Levels alone: no sum that would give the scores away, only what is missing.
        return r.score ? level : remarkText(row);
    case ScoreShown::ScoreAndLevel:
        if (!level.isEmpty())
            return ::totalText(row) + u' ' + level;
        break;
    }
    return ::totalText(row);
}

QHash<QString, QString> classMeans(const SelectionScores& grade, const QString& className, const QString& term,
    const QStringList& subjects, ScoreShown shown, const FullMarks& marks, const LevelSchemes& levels)
{
    QHash<QString, QString> out;
    for (const QString& subject : subjects + QStringList { QString() }) {
        QList<StudentResult> inClass;
        double fullMark = 0;
        for (const StudentResult& r : grade.results(term, subject, marks))
            if (r.className == className) {
                inClass << r;
                if (r.score)
                    fullMark = r.fullMark;
            }
        const std::optional<double> mean = computeFigures(inClass, Thresholds()).mean;
        if (!mean) {
            out.insert(subject, QStringLiteral("-"));
            continue;
        }
        const LevelScheme& scheme = subject.isEmpty() ? levels.defaultScheme() : levels.forSubject(subject);
        const QString level = scheme.levelOf(*mean, fullMark);
        QString text = figureText(mean);
        if (shown == ScoreShown::Level && !level.isEmpty())
            text = level;
        else if (shown == ScoreShown::ScoreAndLevel && !level.isEmpty())
            text += u' ' + level;
        out.insert(subject, text);
    }
    return out;
}

bool hasResults(const QMap<QString, SelectionScores::Cell>& cells)
{
    for (const SelectionScores::Cell& c : cells)
        if (c.score || c.mark != ScoreMark::None)
            return true;
    return false;
}

PrintDocument joined(const QList<StudentPrintout>& parts, bool pageEach)
{
    PrintDocument doc;
    for (const StudentPrintout& part : parts) {
        if (pageEach && !doc.blocks.isEmpty())
            doc.blocks << PrintBlock::pageBreak();
        doc.blocks << part.blocks;
    }
    return doc;
}

} // namespace StudentPrintouts
