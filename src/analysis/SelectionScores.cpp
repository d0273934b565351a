#include "analysis/SelectionScores.h"

#include "data/FullMarks.h"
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

} // namespace

QString SelectionScores::statement(const ScoreSelection& sel)
{
    QString sql = QStringLiteral("SELECT s.学号, s.姓名, s.所属班级, c.学期信息, c.科目名称, c.分数 FROM 学生信息 s "
                                 "LEFT JOIN 成绩信息 c ON c.学号 = s.学号");
    if (!sel.term.isEmpty())
        sql += QStringLiteral(" AND c.学期信息 = ") + SqlText(sel.term);
    if (!sel.subject.isEmpty())
        sql += QStringLiteral(" AND c.科目名称 = ") + SqlText(sel.subject);
    if (!sel.className.isEmpty() && sel.wholeGrade)
        // The grade: the major's classes of the same entry year; classes without one are a grade together.
        sql += QStringLiteral(
            " WHERE (s.所属班级 = %1 OR s.所属班级 IN (SELECT g.班级名称 FROM 班级信息 g INNER JOIN "
            "班级信息 k ON k.所属专业 = g.所属专业 AND (k.年级 = g.年级 OR (k.年级 IS NULL AND g.年级 "
            "IS NULL)) WHERE k.班级名称 = %1))")
                   .arg(SqlText(sel.className));
    else if (!sel.className.isEmpty())
        sql += QStringLiteral(" WHERE s.所属班级 = ") + SqlText(sel.className);
    else if (!sel.major.isEmpty())
        sql += QStringLiteral(" WHERE s.所属班级 IN (SELECT 班级名称 FROM 班级信息 WHERE 所属专业 = ")
            + SqlText(sel.major) + u')';
    return sql + QStringLiteral(" ORDER BY s.所属班级, s.学号, s.姓名");
}

SelectionScores SelectionScores::read(const ScoreSelection& selection)
{
    SelectionScores out;
    RecordsetPtr rs = gCurrentDb->OpenRecordset(statement(selection));
    QHash<QString, int> index; // one student per number, name and class
    for (int i = 0; i < rs->RecordCount(); ++i, rs->MoveNext()) {
        const Student s { Value::text(rs->value(0)), Value::text(rs->value(1)), Value::text(rs->value(2)) };
        const QString key = s.number + QChar(0) + s.name + QChar(0) + s.className;
        auto at = index.find(key);
        if (at == index.end()) {
            at = index.insert(key, int(out.m_students.size()));
            out.m_students << s;
        }
        const QVariant subject = rs->value(4);
        if (Value::isNull(subject) || Value::isEmpty(subject))
            continue; // the student has no score row in the selection
        out.m_scores << Score { *at, Value::text(rs->value(3)), Value::text(subject), scoreOf(rs->value(5)) };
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

QList<StudentResult> SelectionScores::results(const QString& term, const QString& subject, const FullMarks& marks) const
{
    // Per student: subject -> score; per class: the subjects with score rows in the term.
    QList<QMap<QString, std::optional<double>>> byStudent(m_students.size());
    QHash<QString, QSet<QString>> classSubjects;
    for (const Score& row : m_scores) {
        if (row.term != term || (!subject.isEmpty() && row.subject != subject))
            continue;
        auto& cell = byStudent[row.student][row.subject];
        if (!cell)
            cell = row.score; // a second row for the same subject counts only where the first has no score
        classSubjects[m_students[row.student].className].insert(row.subject);
    }

    QList<StudentResult> out;
    for (int i = 0; i < m_students.size(); ++i) {
        const Student& s = m_students[i];
        StudentResult r { s.number, s.name, s.className, std::nullopt, 0, 0, 0, marks.of(subject) };
        const QStringList expected
            = subject.isEmpty() ? classSubjects.value(s.className).values() : QStringList { subject };
        if (subject.isEmpty())
            r.fullMark = 0;
        double total = 0;
        for (const QString& name : expected) {
            const std::optional<double> score = byStudent[i].value(name);
            if (subject.isEmpty())
                r.fullMark += marks.of(name);
            if (score) {
                ++r.scoredSubjects;
                total += *score;
            }
        }
        r.scoredTotal = total;
        r.expectedSubjects = int(expected.size());
        if (r.expectedSubjects > 0 && r.scoredSubjects == r.expectedSubjects)
            r.score = total;
        if (r.fullMark <= 0)
            r.fullMark = FullMarks::kDefault;
        out << r;
    }
    return out;
}
