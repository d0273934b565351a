#include "maintenance/ImportColumns.h"

#include "maintenance/ScoreCellCheck.h"

#include <QHash>

QStringList importFields(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Students:
        return { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("所属班级") };
    case ImportKind::ScoresLong:
        return { QStringLiteral("学号"), QStringLiteral("科目名称"), QStringLiteral("学期信息"),
            QStringLiteral("分数") };
    case ImportKind::ClassSheet:
        return { QStringLiteral("学号"), QStringLiteral("姓名") };
    case ImportKind::Assignments:
        return { QStringLiteral("教师"), QStringLiteral("班级"), QStringLiteral("科目"), QStringLiteral("学期") };
    }
    return {};
}

QList<int> matchColumns(const QStringList& fields, const QStringList& headers)
{
    static const QHash<QString, QStringList> otherNames = {
        { QStringLiteral("所属班级"), { QStringLiteral("班级"), QStringLiteral("班级名称") } },
        { QStringLiteral("科目名称"), { QStringLiteral("科目") } },
        { QStringLiteral("学期信息"), { QStringLiteral("学期"), QStringLiteral("学期名称") } },
        { QStringLiteral("分数"), { QStringLiteral("成绩") } },
        { QStringLiteral("考试"), { QStringLiteral("考试名称") } },
        { QStringLiteral("教师"), { QStringLiteral("任课教师"), QStringLiteral("教师姓名"), QStringLiteral("账号") } },
        { QStringLiteral("班级"), { QStringLiteral("班级名称"), QStringLiteral("所属班级") } },
        { QStringLiteral("科目"), { QStringLiteral("科目名称") } },
        { QStringLiteral("学期"), { QStringLiteral("学期信息"), QStringLiteral("学期名称") } },
    };
    QList<int> out;
    for (const QString& field : fields) {
        int column = int(headers.indexOf(field));
        for (const QString& other : otherNames.value(field))
            if (column < 0)
                column = int(headers.indexOf(other));
        out << column;
    }
    return out;
}

bool isNotASubject(const QString& name)
{
    // Exact names of a sheet's other columns, then the words a summary or rank column is built from
    // (班级排名, 年级名次, 总分排名, 平均成绩, …).
    static const QStringList names = { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("班级"), QStringLiteral("所属班级"), QStringLiteral("班级名称"), QStringLiteral("专业"),
        QStringLiteral("所属专业"), QStringLiteral("学期"), QStringLiteral("学期信息"), QStringLiteral("编号"),
        QStringLiteral("考号"), QStringLiteral("准考证号"), QStringLiteral("座号"), QStringLiteral("座位号"),
        QStringLiteral("身份证号"), QStringLiteral("出生日期"), QStringLiteral("电话"), QStringLiteral("联系电话"),
        QStringLiteral("等级"), QStringLiteral("说明"), QStringLiteral("合计"), QStringLiteral("总计"),
        QStringLiteral("进步"), QStringLiteral("缺考") };
    static const QStringList words = { QStringLiteral("序号"), QStringLiteral("总分"), QStringLiteral("平均"),
        QStringLiteral("名次"), QStringLiteral("排名"), QStringLiteral("排序"), QStringLiteral("备注") };
    QString bare = name;
    bare.removeIf([](QChar c) { return c.isSpace(); });
    if (names.contains(bare, Qt::CaseInsensitive))
        return true;
    for (const QString& word : words)
        if (bare.contains(word))
            return true;
    return false;
}

bool looksLikeScore(const QString& cell)
{
    // The full-mark window takes marks up to 10000; beyond that a number is an identifier or a date.
    constexpr double kHighestFullMark = 10000;
    const ScoreCellCheck value = checkScoreText(cell, kHighestFullMark);
    return value.state == ScoreCellCheck::Valid;
}

QList<int> classSheetSubjectColumns(const QStringList& headers)
{
    QList<int> out;
    for (int i = 0; i < headers.size(); ++i)
        if (!headers[i].trimmed().isEmpty() && !isNotASubject(headers[i]))
            out << i;
    return out;
}
