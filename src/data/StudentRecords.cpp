#include "data/StudentRecords.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace StudentRecords {

QString leftRefusal(Database& db, const QStringList& numbers)
{
    QStringList literals;
    for (const QString& n : numbers)
        if (!n.isEmpty())
            literals << SqlText(n);
    if (literals.isEmpty())
        return QString();
    const RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("select s.学号, s.姓名, %1 from 学生信息 s where s.学号 in (%2) and %3 order by s.学号, s.ID")
            .arg(ClassHistory::leftAs(QStringLiteral("s")), literals.join(u','),
                ClassHistory::hasLeft(QStringLiteral("s.学号"))));
    if (rs->RecordCount() == 0)
        return QString();
    // As the write path words a leaver's score: "张三（2201001）已毕业，…".
    return QStringLiteral("%1（%2）已%3，其学生信息只读，不能修改。")
        .arg(Value::text(rs->valueAt(0, 1)), Value::text(rs->valueAt(0, 0)), Value::text(rs->valueAt(0, 2)));
}

QString classChangeReason()
{
    return QStringLiteral("该生已有班级记录，所属班级不能在这里直接修改：请用“调班…”选择调入的班级和起始学期。");
}

QString hasClassHistory(const QString& numberColumn)
{
    return QStringLiteral("%1 in (select h.学号 from 学生班级记录 h)").arg(numberColumn);
}

bool inClassHistory(Database& db, const QString& number)
{
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select count(1) from 学生班级记录 where 学号 = %1").arg(SqlText(number)));
    const bool held = rs->RecordCount() > 0 && rs->valueAt(0, 0).toInt() > 0;
    rs->Close();
    return held;
}

QString classChangeRefusal(Database& db, const QHash<QString, QString>& newClasses)
{
    QStringList literals;
    for (auto it = newClasses.cbegin(); it != newClasses.cend(); ++it)
        if (!it.key().isEmpty())
            literals << SqlText(it.key());
    if (literals.isEmpty())
        return QString();
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select s.学号, s.姓名, s.所属班级 from 学生信息 s where s.学号 in (%1) and %2 order by s.学号, s.ID")
                                                 .arg(literals.join(u','), hasClassHistory(QStringLiteral("s.学号"))));
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString number = Value::text(rs->valueAt(i, 0));
        if (Value::text(rs->valueAt(i, 2)) != newClasses.value(number))
            return QStringLiteral("%1（%2）：").arg(Value::text(rs->valueAt(i, 1)), number) + classChangeReason();
    }
    return QString();
}

} // namespace StudentRecords
