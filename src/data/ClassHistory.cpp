#include "data/ClassHistory.h"

#include "data/SqlDialect.h"

namespace ClassHistory {

namespace {

// The place of a row's 起始学期 among the terms: its 学期信息.ID, 0 for NULL or an unlisted term.
QString startOrder(const QString& alias)
{
    return QStringLiteral("coalesce((SELECT min(o.ID) FROM 学期信息 o WHERE o.学期名称 = %1.起始学期), 0)").arg(alias);
}

// The place of a term given by name; an unlisted one comes after every listed term.
QString termOrder(const QString& term)
{
    return QStringLiteral("coalesce((SELECT min(o.ID) FROM 学期信息 o WHERE o.学期名称 = %1), 2147483647)")
        .arg(SqlText(term));
}

// Row h is the student's row in effect in the term at place `order`: it starts there or before,
// and no row of theirs starting there or before comes after it.
QString inEffect(const QString& order)
{
    const QString h = startOrder(QStringLiteral("h")), n = startOrder(QStringLiteral("n"));
    return QStringLiteral("%1 <= %3 AND NOT EXISTS (SELECT 1 FROM 学生班级记录 n WHERE n.学号 = h.学号 AND %2 >= %1 "
                          "AND %2 <= %3 AND (%2 > %1 OR n.ID > h.ID))")
        .arg(h, n, order);
}

QString inAClass()
{
    return QStringLiteral("h.原因 NOT IN (%1, %2)").arg(SqlText(Reasons::left), SqlText(Reasons::graduated));
}

const QString kWithoutRows = QStringLiteral("NOT EXISTS (SELECT 1 FROM 学生班级记录 n WHERE n.学号 = s.学号)");

} // namespace

bool isLeaving(const QString& reason) { return reason == Reasons::left || reason == Reasons::graduated; }

Classes Classes::one(const QString& className)
{
    return Classes(
        [literal = SqlText(className)](const QString& column) { return column + QStringLiteral(" = ") + literal; });
}

QString Classes::on(const QString& column) const { return m_condition ? m_condition(column) : QStringLiteral("1 = 1"); }

QString studentsInTerm(const QString& term, const Classes& classes)
{
    return QStringLiteral("SELECT h.学号 AS 学号, h.班级名称 AS 班级名称 FROM 学生班级记录 h WHERE %1 AND %2 AND %3 "
                          "UNION SELECT s.学号, s.所属班级 FROM 学生信息 s WHERE %4 AND %5")
        .arg(classes.on(QStringLiteral("h.班级名称")), inAClass(), inEffect(termOrder(term)),
            classes.on(QStringLiteral("s.所属班级")), kWithoutRows);
}

QString studentsByTerm(const Classes& classes)
{
    return QStringLiteral(
        "SELECT h.学号 AS 学号, t.学期名称 AS 学期信息, h.班级名称 AS 班级名称 FROM 学生班级记录 h CROSS JOIN 学期信息 "
        "t "
        "WHERE %1 AND %2 AND %3 UNION SELECT s.学号, t.学期名称, s.所属班级 FROM 学生信息 s CROSS JOIN 学期信息 t "
        "WHERE %4 AND %5")
        .arg(classes.on(QStringLiteral("h.班级名称")), inAClass(), inEffect(QStringLiteral("t.ID")),
            classes.on(QStringLiteral("s.所属班级")), kWithoutRows);
}

QString inClassesInTerm(const QString& numberColumn, const QString& term, const Classes& classes)
{
    return QStringLiteral("%1 IN (SELECT k.学号 FROM (%2) k)").arg(numberColumn, studentsInTerm(term, classes));
}

} // namespace ClassHistory
