#include "maintenance/RecordKinds.h"

#include "data/AccountScope.h"
#include "data/ClassHistory.h"
#include "data/DbError.h"
#include "data/Exams.h"
#include "data/SqlDialect.h"
#include "maintenance/AssignmentCopyDialog.h"
#include "maintenance/ScopedLists.h"
#include "shell/Globals.h"

#include <stdexcept>

namespace {
using F = RecordField;

// The score list shows the student's name beside the number, joined once from the student table's
// numbers (a number without a student shows no name; two students with one number never double a
// row). A lookup per row took three times as long on a million scores. After the described columns
// come the row's exam (a row without one: its term's main exam) and its mark. An account that does
// not read every score gets only the rows of its scope (read again at each refresh), and only the
// scores of students still at the school unless those who have left are asked for.
QString scoreListQuery(bool withLeavers)
{
    QStringList conditions;
    if (const QString scope = currentScope().readCondition(QStringLiteral("c")); !scope.isEmpty())
        conditions << scope;
    if (!withLeavers)
        conditions << ClassHistory::hasNotLeft(QStringLiteral("c.学号"));
    return QStringLiteral(
               "select c.ID as ID, c.学号 as 学号, coalesce(s.姓名, '') as 姓名, c.科目名称 as 科目名称, c.学期信息 as "
               "学期信息, c.分数 as 分数, coalesce(e.考试名称, %1, '') as 考试, coalesce(c.成绩标记, '') as 成绩标记 "
               "from [成绩信息] c left join (select 学号, min(姓名) as 姓名 from 学生信息 group by 学号) s on s.学号 = "
               "c.学号 left join 考试信息 e on e.ID = c.考试编号")
               .arg(QStringLiteral("CASE WHEN c.考试编号 IS NULL THEN %1 END")
                        .arg(ExamCatalog::read(gCurrentDb.get()).mainExamNameOfTerm(QStringLiteral("c"))))
        + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
}

// The students' list as the table holds it, without those who have left unless asked for.
QString studentListQuery(bool withLeavers)
{
    return QStringLiteral("select * from [学生信息]")
        + (withLeavers ? QString() : QStringLiteral(" where ") + ClassHistory::hasNotLeft(QStringLiteral("学号")));
}

// A score is entered for a student the account sees who is still at the school.
QString studentsForEntry() { return ScopedLists::studentNumbers(); }

QStringList yesNo() { return { QStringLiteral("是"), QStringLiteral("否") }; }
} // namespace

const QList<RecordKind>& recordKinds()
{
    static const QList<RecordKind> kinds = {
        { "bjxx", "班级信息管理", "班级信息", "班级信息编辑", 7305, 1950, true, RecordKind::Common,
            { { "Text2", F::TextBox, 4320, 360, 2175, "班级名称", "班级名称(*)", true },
                { "Text3", F::Combo, 1080, 360, 1575, "所属专业", "所属专业(*)", false,
                    "Select 专业名称 from 专业信息" },
                // The students' entry year: 年级排名 ranks among the major's classes of one grade.
                { "Text4", F::TextBox, 1080, 840, 1575, "年级", "年级", false, nullptr, F::Year } },
            0 },
        { "cjxx", "成绩信息管理", "成绩信息", "成绩信息编辑", 7200, 2295, true, RecordKind::Score,
            { { "Text2", F::Combo, 1320, 480, 1935, "学号", "学号(*)", true, "Select 学号 from 学生信息", F::NoCheck,
                  false, nullptr, &studentsForEntry },
                { "Text3", F::Combo, 4680, 480, 2175, "科目名称", "科目名称(*)", true,
                    "Select 科目名称 from 科目信息" },
                { "Text4", F::Combo, 1320, 840, 1935, "学期信息", "学期信息(*)", true,
                    "Select 学期名称 from 学期信息" },
                { "Text5", F::TextBox, 4680, 840, 2175, "分数", "分数(*)", true, nullptr, F::Number } },
            -1, nullptr, true, nullptr, &scoreListQuery, {}, true },
        { "kmxx", "科目信息管理", "科目信息", "科目信息编辑", 5565, 1335, false, RecordKind::Common,
            { { "Text2", F::TextBox, 1200, 120, 2175, "科目名称", "科目名称(*)", true } }, 0 },
        { "xqxx", "学期信息管理", "学期信息", "学期信息编辑", 4980, 870, false, RecordKind::Common,
            { { "Text2", F::TextBox, 1080, 0, 2175, "学期名称", "学期名称(*)", true } }, 0 },
        { "xsxx", "学生信息管理", "学生信息", "学生信息编辑", 8310, 1140, false, RecordKind::Student,
            { { "Text2", F::TextBox, 600, 240, 1455, "学号", "学号(*)", true },
                { "Text3", F::TextBox, 2880, 240, 2175, "姓名", "姓名(*)", true },
                { "Text4", F::Combo, 6240, 240, 1575, "所属班级", "所属班级(*)", false,
                    "Select 班级名称 from 班级信息" } },
            0, nullptr, true, nullptr, &studentListQuery, {}, true },
        { "zyxx", "专业信息管理", "专业信息", "专业信息编辑", 5265, 1110, false, RecordKind::Common,
            { { "Text2", F::TextBox, 1440, 120, 2175, "专业名称", "专业名称(*)", true } }, 0 },
        // The role and, below it, the role's scope (AccountEditPart); the account's rows are written by Accounts.
        { "glyxx", "管理员信息管理", "管理员信息", "管理员信息编辑", 7440, 4050, true, RecordKind::Account,
            { { "Text2", F::TextBox, 1320, 600, 2175, "管理员名称", "管理员名称(*)", true },
                { "Text3", F::TextBox, 4560, 600, 2175, "密码", "密码", false, nullptr, F::NotBlank, true },
                { "Text4", F::Combo, 1320, 1020, 2175, "角色", "角色(*)", true, nullptr, F::NoCheck, false,
                    &AccountRoles::words } },
            // On the system menu, no add item; an account without a role is an administrator.
            0, "mnu_UserSetting", false,
            "select ID, 管理员名称, 密码, coalesce(角色, '管理员') as 角色 from [管理员信息]" },
        // A term's exams; a name is unique within its term only (the rule's own check).
        // The right column is wide enough for a term's whole name ("2024-2025学年第一学期").
        { "ksxx", "考试信息管理", "考试信息", "考试信息编辑", 8100, 2295, true, RecordKind::Exam,
            { { "Text2", F::TextBox, 1320, 360, 1935, "考试名称", "考试名称(*)", true },
                { "Text3", F::Combo, 4680, 360, 3075, "学期信息", "学期信息(*)", true,
                    "Select 学期名称 from 学期信息" },
                { "Text4", F::Combo, 1320, 840, 1935, "考试类别", "考试类别(*)", true, nullptr, F::NoCheck, false,
                    &ExamCatalog::kinds },
                { "Text5", F::TextBox, 4680, 840, 3075, "考试日期", "考试日期", false, nullptr, F::Date },
                { "Text6", F::TextBox, 1320, 1320, 1935, "考试顺序", "考试顺序(*)", true, nullptr, F::WholeNumber },
                { "Text7", F::Combo, 4680, 1320, 3075, "主考试", "主考试", false, nullptr, F::NoCheck, false,
                    &yesNo } } },
        // Who teaches a class's subject in a term: the teacher is an account. The right column holds a
        // term's whole name, as the exams' window does.
        { "rkap", "任课安排管理", "任课安排", "任课安排编辑", 8100, 1830, true, RecordKind::Assignment,
            { { "Text2", F::Combo, 1320, 480, 1935, "教师", "教师(*)", true, "Select 管理员名称 from 管理员信息" },
                { "Text3", F::Combo, 4680, 480, 3075, "班级名称", "班级名称(*)", true,
                    "Select 班级名称 from 班级信息" },
                { "Text4", F::Combo, 1320, 840, 1935, "科目名称", "科目名称(*)", true,
                    "Select 科目名称 from 科目信息" },
                { "Text5", F::Combo, 4680, 840, 3075, "学期信息", "学期信息(*)", true,
                    "Select 学期名称 from 学期信息" } },
            -1, nullptr, true, "select ID, 教师, 班级名称, 科目名称, 学期信息 from [任课安排]", nullptr,
            { { "cmdCopyTerm", "复制到下一学期…", &copyAssignmentsToAnotherTerm } } },
    };
    return kinds;
}

const RecordKind& recordKind(const QString& code)
{
    for (const RecordKind& kind : recordKinds())
        if (QString::fromUtf8(kind.code) == code)
            return kind;
    throw std::out_of_range("unknown record kind");
}

QString RecordKind::listName() const
{
    return QStringLiteral("frm") + QString::fromUtf8(code) + QStringLiteral("Manage");
}
QString RecordKind::editName() const
{
    return QStringLiteral("frm") + QString::fromUtf8(code) + QStringLiteral("Edit");
}
QString RecordKind::listMenuItem() const
{
    return listMenu ? QString::fromUtf8(listMenu)
                    : QStringLiteral("mnu") + QString::fromUtf8(code) + QStringLiteral("Manage");
}
QString RecordKind::addMenuItem() const
{
    return QStringLiteral("mnu") + QString::fromUtf8(code) + QStringLiteral("Edit");
}
QString RecordKind::defaultQuery(bool withLeavers) const
{
    if (listQueryOf)
        return listQueryOf(withLeavers || !leaversChoice);
    if (listQuery)
        return QString::fromUtf8(listQuery);
    return QStringLiteral("select * from [") + QString::fromUtf8(table) + u']';
}

QStringList RecordKind::columns() const
{
    QStringList out;
    for (const RecordField& f : fields)
        out << QString::fromUtf8(f.column);
    return out;
}

namespace RecordSql {

namespace {
// A year or order box left empty stores NULL, a year or order its number; a date or fixed-list box
// left empty NULL too; every other value is quoted text.
QString literal(const RecordField& f, const QString& value)
{
    const bool nullWhenEmpty = f.check == RecordField::Year || f.check == RecordField::WholeNumber
        || f.check == RecordField::Date || f.fixedItems;
    if (nullWhenEmpty && value.isEmpty())
        return QStringLiteral("NULL");
    if (f.check == RecordField::Year || f.check == RecordField::WholeNumber)
        return QString::number(value.toLongLong());
    return SqlText(value);
}

// A score is written only through ScoreChanges, with its record: never by a kind's own statement.
void refuseScores(const RecordKind& kind)
{
    if (kind.rule == RecordKind::Score)
        throw DbError(-1, QStringLiteral("成绩只能连同修改记录一起写入，不能直接写入成绩信息。"));
}
} // namespace

QString load(const RecordKind& kind, const QString& selector)
{
    return QStringLiteral("select * from  ") + QString::fromUtf8(kind.table) + QStringLiteral(" where ") + selector;
}

QString update(const RecordKind& kind, const QStringList& values, const QString& selector, const QList<int>& kept)
{
    refuseScores(kind);
    QStringList sets;
    const QStringList columns = kind.columns();
    for (int i = 0; i < columns.size(); ++i)
        if (!kept.contains(i))
            sets << columns[i] + QStringLiteral(" =") + literal(kind.fields[i], values.value(i));
    return QStringLiteral("Update ") + QString::fromUtf8(kind.table) + QStringLiteral(" set ")
        + sets.join(QStringLiteral(" ,")) + QStringLiteral("  where ") + selector;
}

QString insert(const RecordKind& kind, const QStringList& values)
{
    refuseScores(kind);
    QStringList literals;
    for (int i = 0; i < kind.fields.size(); ++i)
        literals << literal(kind.fields[i], values.value(i));
    return QStringLiteral("Insert into  ") + QString::fromUtf8(kind.table) + QStringLiteral(" (")
        + kind.columns().join(u',') + QStringLiteral(")values(") + literals.join(u',') + u')';
}

QString findOther(const RecordKind& kind, const QString& value, const QString& selector)
{
    QString sql = QStringLiteral("select ID from ") + QString::fromUtf8(kind.table) + QStringLiteral(" where ")
        + QString::fromUtf8(kind.fields.at(kind.uniqueField).column) + QStringLiteral(" =") + SqlText(value);
    if (!selector.trimmed().isEmpty())
        sql += QStringLiteral(" and not (") + selector.trimmed() + u')';
    return sql;
}

QString remove(const RecordKind& kind, const QString& selector)
{
    refuseScores(kind);
    return QStringLiteral("delete   from ") + QString::fromUtf8(kind.table) + QStringLiteral(" where ") + selector;
}

} // namespace RecordSql
