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

} // namespace StudentRecords
