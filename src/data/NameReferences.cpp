#include "data/NameReferences.h"

#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QStringList>

QString NameReference::describe() const
{
    if (kindColumn)
        return QStringLiteral("%1(%2, %3 %4)")
            .arg(QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(kindColumn),
                QString::fromUtf8(kindValue));
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(table), QString::fromUtf8(column));
}

const QList<NameReference>& nameReferences()
{
    static const QList<NameReference> refs = {
        { "班级信息", "所属专业", "专业信息", "专业名称" },
        { "学生信息", "所属班级", "班级信息", "班级名称" },
        { "成绩信息", "学号", "学生信息", "学号" },
        { "成绩信息", "科目名称", "科目信息", "科目名称" },
        { "成绩信息", "学期信息", "学期信息", "学期名称" },
        { "考试信息", "学期信息", "学期信息", "学期名称" },
        { "科目满分", "科目名称", "科目信息", "科目名称", true },
        { "考试权重", "科目名称", "科目信息", "科目名称", true }, // a subject's own weights ('' is every subject's)
        { "科目等级方案", "科目名称", "科目信息", "科目名称", true },
        { "成绩状态", "班级名称", "班级信息", "班级名称", true }, // a class's and subject's state of entry
        { "成绩状态", "科目名称", "科目信息", "科目名称", true },
        // A student's classes over time go with the student; a class or term they name stays.
        { "学生班级记录", "学号", "学生信息", "学号", true },
        { "学生班级记录", "班级名称", "班级信息", "班级名称" },
        { "学生班级记录", "起始学期", "学期信息", "学期名称" },
        { "学年结转", "新学期", "学期信息", "学期名称" },
        // An account's scope and teaching assignments go with it (Accounts carries and removes them).
        { "账号范围", "账号", "管理员信息", "管理员名称", true },
        // A 班主任's classes and a 专业负责人's majors follow a rename and keep the record; a 年级 names none.
        { "账号范围", "范围值", "班级信息", "班级名称", false, "范围类别", "班级" },
        { "账号范围", "范围值", "专业信息", "专业名称", false, "范围类别", "专业" },
        { "任课安排", "教师", "管理员信息", "管理员名称", true },
        { "任课安排", "班级名称", "班级信息", "班级名称" },
        { "任课安排", "科目名称", "科目信息", "科目名称" },
        { "任课安排", "学期信息", "学期信息", "学期名称" },
    };
    return refs;
}

QList<NameReference> referencesTo(const QString& namedTable, const QString& namedColumn)
{
    QList<NameReference> out;
    for (const NameReference& r : nameReferences())
        if (QString::fromUtf8(r.namedTable) == namedTable && QString::fromUtf8(r.namedColumn) == namedColumn)
            out << r;
    return out;
}

bool operator==(const NamingRows& a, const NamingRows& b)
{
    return a.rows == b.rows && qstrcmp(a.reference.table, b.reference.table) == 0
        && qstrcmp(a.reference.column, b.reference.column) == 0
        && qstrcmp(a.reference.kindValue, b.reference.kindValue) == 0;
}

namespace NameReferenceSql {

namespace {
// " and 范围类别 =N'班级'" for a reference of one kind of rows, else nothing.
QString ofKind(const NameReference& ref)
{
    if (!ref.kindColumn)
        return QString();
    return QStringLiteral(" and %1 =%2")
        .arg(QString::fromUtf8(ref.kindColumn), SqlText(QString::fromUtf8(ref.kindValue)));
}
} // namespace

QString count(const NameReference& ref, const QString& name)
{
    return QStringLiteral("select count(1) from %1 where %2 =%3")
               .arg(QString::fromUtf8(ref.table), QString::fromUtf8(ref.column), SqlText(name))
        + ofKind(ref);
}

QString rename(const NameReference& ref, const QString& from, const QString& to)
{
    return QStringLiteral("Update %1 set %2 =%3  where %2 =%4")
               .arg(QString::fromUtf8(ref.table), QString::fromUtf8(ref.column), SqlText(to), SqlText(from))
        + ofKind(ref);
}

QString remove(const NameReference& ref, const QString& name)
{
    return QStringLiteral("delete   from %1 where %2 =%3")
               .arg(QString::fromUtf8(ref.table), QString::fromUtf8(ref.column), SqlText(name))
        + ofKind(ref);
}

QString namedAmong(const NameReference& ref, const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << SqlText(n);
    return QStringLiteral("select distinct %2 from %1 where %2 in (%3)")
               .arg(QString::fromUtf8(ref.table), QString::fromUtf8(ref.column), quoted.join(u','))
        + ofKind(ref);
}

} // namespace NameReferenceSql

QList<NamingRows> countNamingRows(
    Database& db, const QString& namedTable, const QString& namedColumn, const QString& name, bool owned)
{
    QList<NamingRows> out;
    for (const NameReference& ref : referencesTo(namedTable, namedColumn)) {
        if (ref.owned && !owned)
            continue;
        RecordsetPtr rs = db.OpenRecordset(NameReferenceSql::count(ref, name));
        const int rows = rs->Eof() ? 0 : Value::text(rs->value(0)).toInt();
        rs->Close();
        if (rows > 0)
            out << NamingRows { ref, rows };
    }
    return out;
}

QString namingRowsText(const QList<NamingRows>& rows)
{
    QStringList lines;
    for (const NamingRows& r : rows)
        lines << QStringLiteral("%1 %2 条").arg(r.reference.describe()).arg(r.rows);
    return lines.join(QStringLiteral("\r\n"));
}
