#include "data/ClassHistory.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace ClassHistory {

namespace {

// The place of a row's 起始学期 among the terms: its 学期信息.ID, 0 for NULL or an unlisted term.
QString startOrder(const QString& alias)
{
    return QStringLiteral("coalesce((SELECT min(o.ID) FROM 学期信息 o WHERE o.学期名称 = %1.起始学期), 0)").arg(alias);
}

const QString kAfterEveryTerm = QStringLiteral("2147483647");

// The place of a term, a literal or a column; an unlisted one comes after every listed term.
QString termOrder(const QString& term)
{
    return QStringLiteral("coalesce((SELECT min(o.ID) FROM 学期信息 o WHERE o.学期名称 = %1), %2)")
        .arg(term, kAfterEveryTerm);
}

// Row h is the student's row in effect in the term at place `order`: it starts there or before,
// and no row of theirs starting there or before comes after it. The other rows are told apart
// first, so that a student with one row costs no look-up of its terms.
QString inEffect(const QString& order)
{
    const QString h = startOrder(QStringLiteral("h")), n = startOrder(QStringLiteral("n"));
    return QStringLiteral(
        "%1 <= %3 AND NOT EXISTS (SELECT 1 FROM 学生班级记录 n WHERE n.学号 = h.学号 AND n.ID <> h.ID "
        "AND %2 >= %1 AND %2 <= %3 AND (%2 > %1 OR n.ID > h.ID))")
        .arg(h, n, order);
}

QString inAClass()
{
    return QStringLiteral("h.原因 NOT IN (%1, %2)").arg(SqlText(Reasons::left), SqlText(Reasons::graduated));
}

// The student of 学生信息 under the alias has no rows.
QString withoutRows(const QString& alias)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM 学生班级记录 n WHERE n.学号 = %1.学号)").arg(alias);
}

} // namespace

QString firstRows(const QString& studentCondition)
{
    return QStringLiteral(
        "INSERT INTO 学生班级记录 (学号, 班级名称, 起始学期, 原因) SELECT s.学号, coalesce(min(s.所属班级), ''), "
        "(SELECT t.学期名称 FROM 学期信息 t WHERE t.ID = (SELECT min(u.ID) FROM 学期信息 u WHERE EXISTS (SELECT 1 "
        "FROM 成绩信息 c WHERE c.学号 = s.学号 AND c.学期信息 = u.学期名称))), '入学' FROM 学生信息 s WHERE s.学号 IS "
        "NOT NULL AND NOT EXISTS (SELECT 1 FROM 学生班级记录 h WHERE h.学号 = s.学号)%1 GROUP BY s.学号 HAVING "
        "min(coalesce(s.所属班级, '')) = max(coalesce(s.所属班级, ''))")
        .arg(studentCondition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(studentCondition));
}

bool isLeaving(const QString& reason) { return reason == Reasons::left || reason == Reasons::graduated; }

Classes Classes::one(const QString& className)
{
    return Classes(
        [literal = SqlText(className)](const QString& column) { return column + QStringLiteral(" = ") + literal; });
}

QString Classes::on(const QString& column) const { return m_condition ? m_condition(column) : QStringLiteral("1 = 1"); }

namespace {

QString studentsAt(const QString& order, const Classes& classes)
{
    return QStringLiteral(
        "SELECT h.学号 AS 学号, h.班级名称 AS 班级名称, NULL AS 学生 FROM 学生班级记录 h WHERE %1 AND "
        "%2 AND %3 UNION ALL SELECT s.学号, s.所属班级, s.ID FROM 学生信息 s WHERE %4 AND %5")
        .arg(classes.on(QStringLiteral("h.班级名称")), inAClass(), inEffect(order),
            classes.on(QStringLiteral("s.所属班级")), withoutRows(QStringLiteral("s")));
}

} // namespace

QString studentsInTerm(const QString& term, const Classes& classes) { return studentsInTermOf(SqlText(term), classes); }

QString studentsNow(const Classes& classes) { return studentsAt(kAfterEveryTerm, classes); }

QString studentsInTermOf(const QString& termExpression, const Classes& classes)
{
    return studentsAt(termOrder(termExpression), classes);
}

QString inClassesInTerm(
    const QString& numberColumn, const QString& classColumn, const QString& term, const Classes& classes)
{
    return QStringLiteral("(%1 IN (SELECT k.学号 FROM (%2) k) AND (%3 OR EXISTS (SELECT 1 FROM 学生班级记录 n WHERE "
                          "n.学号 = %1)))")
        .arg(numberColumn, studentsInTerm(term, classes), classes.on(classColumn));
}

QString inClassesThen(const QString& student, const QString& termColumn, const Classes& classes)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM 学生班级记录 h WHERE h.学号 = %1.学号 AND %2 AND %3 AND %4) OR (%5 "
                          "AND %6))")
        .arg(student, classes.on(QStringLiteral("h.班级名称")), inAClass(), inEffect(termOrder(termColumn)),
            withoutRows(student), classes.on(student + QStringLiteral(".所属班级")));
}

QString classThen(const QString& student, const QString& termColumn)
{
    return QStringLiteral("coalesce((SELECT h.班级名称 FROM 学生班级记录 h WHERE h.学号 = %1.学号 AND %2 AND %3), CASE "
                          "WHEN %4 THEN %1.所属班级 END)")
        .arg(student, inAClass(), inEffect(termOrder(termColumn)), withoutRows(student));
}

QString everInClasses(const QString& student, const Classes& classes)
{
    return QStringLiteral("(%1.学号 IN (SELECT h.学号 FROM 学生班级记录 h WHERE %2 AND %3) OR (%4 AND %5))")
        .arg(student, classes.on(QStringLiteral("h.班级名称")), inAClass(),
            classes.on(student + QStringLiteral(".所属班级")), withoutRows(student));
}

QString leftStudents()
{
    return QStringLiteral("SELECT h.学号 FROM 学生班级记录 h WHERE h.原因 IN (%1, %2) AND %3")
        .arg(SqlText(Reasons::left), SqlText(Reasons::graduated), inEffect(kAfterEveryTerm));
}

QString hasLeft(const QString& numberColumn) { return QStringLiteral("%1 IN (%2)").arg(numberColumn, leftStudents()); }

QString hasNotLeft(const QString& numberColumn)
{
    return QStringLiteral("(%1 IS NULL OR NOT (%2))").arg(numberColumn, hasLeft(numberColumn));
}

QString leftAs(const QString& student)
{
    return QStringLiteral("(SELECT h.原因 FROM 学生班级记录 h WHERE h.学号 = %1.学号 AND h.原因 IN (%2, %3) AND %4)")
        .arg(student, SqlText(Reasons::left), SqlText(Reasons::graduated), inEffect(kAfterEveryTerm));
}

QString studentsInTerms(const QStringList& numberLiterals, const QStringList& terms)
{
    QStringList termRows;
    for (const QString& t : terms)
        termRows << QStringLiteral("SELECT %1 AS 学期信息").arg(SqlText(t));
    return QStringLiteral("SELECT s.学号, s.姓名, t.学期信息, %1 AS 班级名称, %2 AS 离校 FROM 学生信息 s, (%3) t WHERE "
                          "s.学号 IN (%4)")
        .arg(classThen(QStringLiteral("s"), QStringLiteral("t.学期信息")), leftAs(QStringLiteral("s")),
            termRows.join(QStringLiteral(" UNION ALL ")), numberLiterals.join(u','));
}

QString subjectsOfClass(const QString& className)
{
    const Classes one = Classes::one(className);
    return QStringLiteral(
        "SELECT k.科目名称 FROM 科目信息 k WHERE EXISTS (SELECT 1 FROM 学生信息 s INNER JOIN 成绩信息 c "
        "ON c.学号 = s.学号 WHERE c.科目名称 = k.科目名称 AND %1 AND %2)")
        .arg(everInClasses(QStringLiteral("s"), one),
            inClassesThen(QStringLiteral("s"), QStringLiteral("c.学期信息"), one));
}

TermRuns TermRuns::read(Database& db, const Classes& classes)
{
    TermRuns out;
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "SELECT t.学期名称, CASE WHEN t.学期名称 IN (SELECT h.起始学期 FROM 学生班级记录 h WHERE h.学号 IN (SELECT "
        "x.学号 FROM 学生班级记录 x WHERE %1)) THEN 1 ELSE 0 END FROM 学期信息 t ORDER BY t.ID")
                                                 .arg(classes.on(QStringLiteral("x.班级名称"))));
    QStringList seen;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString term = Value::text(rs->valueAt(i, 0));
        if (seen.contains(term))
            continue; // a name listed twice is in its first place
        seen << term;
        if (out.m_runs.isEmpty() || rs->valueAt(i, 1).toInt() == 1)
            out.m_runs.append(QStringList());
        out.m_runs.last() << term;
    }
    return out;
}

QString TermRuns::condition(const QString& numberColumn, const QString& termColumn, const Classes& classes) const
{
    const auto oneIfIn = [&numberColumn](const QString& students) {
        return QStringLiteral("CASE WHEN %1 IN (SELECT k.学号 FROM (%2) k) THEN 1 ELSE 0 END")
            .arg(numberColumn, students);
    };
    QString out = QStringLiteral("(CASE");
    for (const QStringList& run : m_runs) {
        QStringList literals;
        for (const QString& t : run)
            literals << SqlText(t);
        out += QStringLiteral(" WHEN %1 IN (%2) THEN %3")
                   .arg(termColumn, literals.join(u','), oneIfIn(studentsInTerm(run.first(), classes)));
    }
    return out + QStringLiteral(" ELSE %1 END) = 1").arg(oneIfIn(studentsNow(classes)));
}

} // namespace ClassHistory
