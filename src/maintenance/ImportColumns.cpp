#include "maintenance/ImportColumns.h"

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

QList<int> classSheetSubjectColumns(const QStringList& headers)
{
    QList<int> out;
    for (int i = 0; i < headers.size(); ++i) {
        const QString& h = headers[i];
        if (!h.isEmpty() && h != QStringLiteral("学号") && h != QStringLiteral("姓名") && h != QStringLiteral("总分"))
            out << i;
    }
    return out;
}
