#include "data/YearEndRecords.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace YearEndRecords {

namespace {
const QString kTermPrefix = QStringLiteral("学期:");
const QString kClassPrefix = QStringLiteral("班级:");
QString settingPrefix(qint64 yearEnd) { return QStringLiteral("学年结转新建:%1:").arg(yearEnd); }
} // namespace

QStringList historyColumns()
{
    return { QStringLiteral("学号"), QStringLiteral("班级名称"), QStringLiteral("起始学期"), QStringLiteral("起始日期"),
        QStringLiteral("原因"), QStringLiteral("结转编号") };
}

QString createdTerm(const QString& term) { return kTermPrefix + term; }
QString createdClass(const QString& className) { return kClassPrefix + className; }

void writeCreated(Database& db, qint64 yearEnd, const QStringList& created)
{
    QList<QVariantList> rows;
    for (int i = 0; i < created.size(); ++i)
        rows.append({ settingPrefix(yearEnd) + QString::number(i + 1), created[i] });
    if (!rows.isEmpty())
        db.InsertRows(QStringLiteral("学校设置"), { QStringLiteral("设置名称"), QStringLiteral("设置值") }, rows);
}

Created readCreated(Database& db, qint64 yearEnd)
{
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select 设置值 from 学校设置 where 设置名称 like %1 order by ID")
                               .arg(SqlText(settingPrefix(yearEnd) + u'%')));
    Created out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString v = Value::text(rs->valueAt(i, 0));
        if (v.startsWith(kTermPrefix))
            out.terms << v.mid(kTermPrefix.size());
        else if (v.startsWith(kClassPrefix))
            out.classes << v.mid(kClassPrefix.size());
    }
    return out;
}

void removeCreatedRecords(Database& db, qint64 yearEnd)
{
    db.ExeSql(
        QStringLiteral("delete from 学校设置 where 设置名称 like %1").arg(SqlText(settingPrefix(yearEnd) + u'%')));
}

} // namespace YearEndRecords
