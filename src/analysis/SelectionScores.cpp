#include "analysis/SelectionScores.h"

#include "data/AccountScope.h"
#include "data/ClassHistory.h"
#include "data/FullMarks.h"
#include "data/SchoolSettings.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace {

std::optional<double> scoreOf(const QVariant& v)
{
    if (!Value::isNumber(v))
        return std::nullopt;
    return v.toDouble();
}

// A whole grade read for a class by an account that does not read everything: its other classes
// serve the ranks alone.
bool ranksBeyondScope(const ScoreSelection& sel, const AccountScope& scope)
{
    return sel.wholeGrade && !sel.className.isEmpty() && !scope.readsEverything();
}

// The condition on the score rows (alias c) and on the students (alias s) for the account; empty
// where it reads everything.
std::pair<QString, QString> scopeConditions(
    const ScoreSelection& sel, const AccountScope& scope, const QString& classColumn)
{
    if (scope.readsEverything())
        return {};
    if (!ranksBeyondScope(sel, scope) || sel.term.isEmpty())
        return { scope.readCondition(QStringLiteral("c")), scope.classCondition(classColumn) };
    // The grade's rows of the subjects the account reads of the class: its totals and ranks are
    // over those subjects only, so the grade is ranked over the same ones.
    if (scope.readsWholeClass(sel.className))
        return {};
    const QStringList subjects = scope.assignedSubjects(sel.className, sel.term);
    if (subjects.isEmpty())
        return { QStringLiteral("1 = 0"), QStringLiteral("1 = 0") };
    QStringList literals;
    for (const QString& subject : subjects)
        literals << SqlText(subject);
    return { QStringLiteral("c.科目名称 IN (%1)").arg(literals.join(u',')), QString() };
}

} // namespace

namespace {

// The classes a selection covers: one, its grade (the major's classes of the same entry year; classes
// without one are a grade together), a major's, or every class.
ClassHistory::Classes classesOf(const ScoreSelection& sel)
{
    using ClassHistory::Classes;
    if (!sel.className.isEmpty() && sel.wholeGrade)
        return Classes::where([literal = SqlText(sel.className)](const QString& column) {
            return QStringLiteral(
                "(%1 = %2 OR %1 IN (SELECT g.班级名称 FROM 班级信息 g INNER JOIN 班级信息 x ON "
                "x.所属专业 = g.所属专业 AND (x.年级 = g.年级 OR (x.年级 IS NULL AND g.年级 IS NULL)) "
                "WHERE x.班级名称 = %2))")
                .arg(column, literal);
        });
    if (!sel.className.isEmpty())
        return Classes::one(sel.className);
    if (!sel.major.isEmpty())
        return Classes::where([literal = SqlText(sel.major)](const QString& column) {
            return QStringLiteral("%1 IN (SELECT 班级名称 FROM 班级信息 WHERE 所属专业 = %2)").arg(column, literal);
        });
    return Classes::all();
}

} // namespace

// The students are those in the classes then: of one term, each with their class in it; of every
// term, those ever in them, each score row kept where its term had them there.
QString SelectionScores::statement(const ScoreSelection& sel, const ExamCatalog& exams, const AccountScope& scope)
{
    const ClassHistory::Classes classes = classesOf(sel);
    QString rows;
    if (!sel.term.isEmpty()) {
        rows = QStringLiteral(" AND c.学期信息 = ") + SqlText(sel.term);
        QString ofExams = exams.rowsOfChoice(sel.term, sel.exam, QStringLiteral("c"));
        if (!sel.alsoExams.isEmpty())
            ofExams = QStringLiteral("(%1 OR %2)").arg(ofExams, exams.rowsOf(sel.alsoExams, QStringLiteral("c")));
        rows += QStringLiteral(" AND ") + ofExams;
    } else if (sel.exam.kind != ExamChoice::Overall) {
        rows += QStringLiteral(" AND ") + exams.rowsOfMainExams(QStringLiteral("c"));
    }
    if (!sel.subject.isEmpty())
        rows += QStringLiteral(" AND c.科目名称 = ") + SqlText(sel.subject);
    // Of one term each student's class then; of every term, of one class every row is that class's,
    // else each row's class then.
    const bool oneClass = !sel.className.isEmpty() && !sel.wholeGrade;
    const QString classColumn = !sel.term.isEmpty() ? QStringLiteral("k.班级名称")
        : oneClass                                  ? SqlText(sel.className)
                   : ClassHistory::classThen(QStringLiteral("s"), QStringLiteral("c.学期信息"));
    const auto [rowScope, studentScope] = scopeConditions(sel, scope, classColumn);
    if (!rowScope.isEmpty())
        rows += QStringLiteral(" AND ") + rowScope;
    const QString inScope = studentScope.isEmpty() ? QString() : QStringLiteral(" WHERE ") + studentScope;
    if (!sel.term.isEmpty())
        return QStringLiteral(
            "SELECT s.学号, s.姓名, k.班级名称, c.学期信息, c.科目名称, c.分数, c.考试编号, c.成绩标记 "
            "FROM (%1) k INNER JOIN 学生信息 s ON s.学号 = k.学号 AND (k.学生 IS NULL OR k.学生 = s.ID) "
            "LEFT JOIN 成绩信息 c ON c.学号 = s.学号%2%3 ORDER BY k.班级名称, s.学号, s.姓名")
            .arg(ClassHistory::studentsInTerm(sel.term, classes), rows, inScope);
    return QStringLiteral(
        "SELECT s.学号, s.姓名, %1, c.学期信息, c.科目名称, c.分数, c.考试编号, c.成绩标记 FROM 学生信息 "
        "s LEFT JOIN 成绩信息 c ON c.学号 = s.学号%2 AND %3 WHERE %4%5 ORDER BY %6s.学号, s.姓名")
        .arg(classColumn, rows, ClassHistory::inClassesThen(QStringLiteral("s"), QStringLiteral("c.学期信息"), classes),
            ClassHistory::everInClasses(QStringLiteral("s"), classes),
            studentScope.isEmpty() ? QString() : QStringLiteral(" AND ") + studentScope,
            oneClass ? QString() : QStringLiteral("3, "));
}

SelectionScores SelectionScores::read(const ScoreSelection& selection)
{
    SelectionScores out;
    const ExamCatalog exams = ExamCatalog::read(reportDb());
    const bool overall = selection.exam.kind == ExamChoice::Overall && !selection.term.isEmpty();
    out.setExams(exams, overall ? ExamWeights::read(reportDb(), exams, selection.term) : ExamWeights(),
        selection.exam, SchoolSettings::cheatingCountsAsZero(reportDb()));
    const AccountScope scope = currentScope();
    const bool unnamedOthers = ranksBeyondScope(selection, scope);
    RecordsetPtr rs = reportDb().OpenRecordset(statement(selection, exams, scope));
    QHash<QString, int> index; // one student per number, name and class
    for (int i = 0; i < rs->RecordCount(); ++i, rs->MoveNext()) {
        Student s { Value::text(rs->value(0)), Value::text(rs->value(1)), Value::text(rs->value(2)) };
        const QString key = s.number + QChar(0) + s.name + QChar(0) + s.className;
        auto at = index.find(key);
        if (at == index.end()) {
            at = index.insert(key, int(out.m_students.size()));
            if (unnamedOthers && s.className != selection.className)
                s.number = s.name = QString();
            out.m_students << s;
        }
        const QVariant subject = rs->value(4);
        if (Value::isNull(subject) || Value::isEmpty(subject))
            continue; // the student has no score row in the selection
        const QVariant exam = rs->value(6);
        out.m_scores << Score { *at, Value::text(rs->value(3)), Value::text(subject), scoreOf(rs->value(5)),
            Value::isNumber(exam) ? exam.toLongLong() : 0, ScoreMarks::fromStored(rs->value(7)) };
    }
    rs->Close();
    return out;
}

QStringList SelectionScores::classes() const
{
    QStringList out;
    for (const Student& s : m_students)
        if (!out.contains(s.className))
            out << s.className;
    return out;
}

QList<QMap<QString, SelectionScores::Cell>> SelectionScores::cells(const QString& term, const ExamChoice& choice) const
{
    for (const CellsOfChoice& known : std::as_const(m_cellsOfChoice))
        if (known.term == term && known.choice == choice)
            return known.cells;
    m_cellsOfChoice << CellsOfChoice { term, choice, cellsOf(term, choice) };
    return m_cellsOfChoice.constLast().cells;
}

QList<QMap<QString, SelectionScores::Cell>> SelectionScores::cellsOf(
    const QString& term, const ExamChoice& choice) const
{
    QList<QMap<QString, Cell>> out(m_students.size());
    const std::optional<Exam> main = m_exams.mainOf(term);
    const auto examOf = [&](const Score& row) { return row.exam != 0 ? row.exam : (main ? main->id : 0); };
    if (choice.kind == ExamChoice::Overall) {
        QList<QMap<QString, QList<ExamWeights::Sitting>>> sittings(m_students.size());
        for (const Score& row : m_scores)
            if (row.term == term)
                sittings[row.student][row.subject] << ExamWeights::Sitting { examOf(row), row.score, row.mark };
        for (int i = 0; i < sittings.size(); ++i)
            for (auto it = sittings[i].cbegin(); it != sittings[i].cend(); ++it) {
                const ExamWeights::Overall o = m_weights.overall(it.key(), it.value(), m_cheatingAsZero);
                out[i].insert(it.key(), Cell { o.score, o.mark });
            }
        return out;
    }
    const std::optional<Exam> exam = m_exams.chosen(term, choice);
    if (choice.kind == ExamChoice::OneExam && !exam)
        return out;
    const qint64 target = exam ? exam->id : 0;
    for (const Score& row : m_scores) {
        if (row.term != term || examOf(row) != target)
            continue;
        Cell& cell = out[row.student][row.subject];
        if (!cell.score) // a second row for the same subject counts only where the first has no score
            cell = row.score ? Cell { row.score, ScoreMark::None }
                             : (cell.mark != ScoreMark::None ? cell : Cell { {}, row.mark });
    }
    return out;
}

QList<StudentResult> SelectionScores::results(const QString& term, const QString& subject, const FullMarks& marks) const
{
    return results(term, subject, marks, m_choice);
}

QList<StudentResult> SelectionScores::results(
    const QString& term, const QString& subject, const FullMarks& marks, const ExamChoice& choice) const
{
    const QList<QMap<QString, Cell>> byStudent = cells(term, choice);
    // Per class: the subjects with score rows in the term, by name, so that every total adds its
    // subjects in the same order whatever the run.
    QHash<QString, QSet<QString>> subjectSets;
    for (int i = 0; i < byStudent.size(); ++i)
        for (auto it = byStudent[i].cbegin(); it != byStudent[i].cend(); ++it)
            if (subject.isEmpty() || it.key() == subject)
                subjectSets[m_students[i].className].insert(it.key());
    QHash<QString, QStringList> classSubjects;
    for (auto it = subjectSets.cbegin(); it != subjectSets.cend(); ++it) {
        QStringList names(it.value().cbegin(), it.value().cend());
        names.sort();
        classSubjects.insert(it.key(), names);
    }
    const auto scoreOfCell = [&](const Cell& c) -> std::optional<double> {
        if (c.score)
            return c.score;
        if (c.mark == ScoreMark::Cheating && m_cheatingAsZero)
            return 0.0;
        return std::nullopt;
    };

    QList<StudentResult> out;
    for (int i = 0; i < m_students.size(); ++i) {
        const Student& s = m_students[i];
        StudentResult r { s.number, s.name, s.className, std::nullopt, 0, 0, 0, marks.of(subject) };
        if (!subject.isEmpty()) {
            const Cell cell = byStudent[i].value(subject);
            r.expectedSubjects = 1;
            r.mark = cell.mark;
            r.score = scoreOfCell(cell);
            if (r.score) {
                r.scoredSubjects = 1;
                r.scoredTotal = *r.score;
            }
            if (r.fullMark <= 0)
                r.fullMark = FullMarks::kDefault;
            out << r;
            continue;
        }
        r.fullMark = 0;
        double total = 0;
        for (const QString& name : classSubjects.value(s.className)) {
            const Cell cell = byStudent[i].value(name);
            if (cell.mark == ScoreMark::Exempt)
                continue; // not expected of this student
            ++r.expectedSubjects;
            r.fullMark += marks.of(name);
            if (const std::optional<double> score = scoreOfCell(cell)) {
                ++r.scoredSubjects;
                total += *score;
            }
        }
        r.scoredTotal = total;
        if (r.expectedSubjects > 0 && r.scoredSubjects == r.expectedSubjects)
            r.score = total;
        if (r.fullMark <= 0)
            r.fullMark = FullMarks::kDefault;
        out << r;
    }
    return out;
}
