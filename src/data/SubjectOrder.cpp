#include "data/SubjectOrder.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <algorithm>

SubjectOrder::SubjectOrder(const QStringList& subjects)
{
    for (const QString& s : subjects)
        if (!m_place.contains(s)) {
            m_place.insert(s, int(m_subjects.size()));
            m_subjects << s;
        }
}

SubjectOrder SubjectOrder::read(Database& db)
{
    RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(
            QStringLiteral("SELECT k.科目名称 FROM 科目信息 k LEFT JOIN 科目顺序 o ON o.科目名称 = k.科目名称 "
                           "ORDER BY CASE WHEN o.顺序 IS NULL THEN 1 ELSE 0 END, o.顺序, k.ID"));
    } catch (const DbError&) {
        rs = db.OpenRecordset(QStringLiteral("SELECT 科目名称 FROM 科目信息 ORDER BY ID"));
    }
    QStringList names;
    for (int i = 0; i < rs->RecordCount(); ++i)
        if (const QString name = Value::text(rs->valueAt(i, 0)); !name.isEmpty())
            names << name;
    rs->Close();
    return SubjectOrder(names);
}

void SubjectOrder::write(Database& db, const QStringList& subjects)
{
    db.ExeSql(QStringLiteral("DELETE FROM 科目顺序"));
    const SubjectOrder once(subjects); // a name given twice keeps its first place
    for (int i = 0; i < once.m_subjects.size(); ++i)
        db.ExeSql(QStringLiteral("INSERT INTO 科目顺序 (科目名称, 顺序) VALUES (%1, %2)")
                      .arg(SqlText(once.m_subjects[i]), QString::number(i + 1)));
}

void SubjectOrder::store(Database& db, const QStringList& subjects)
{
    DbTransaction transaction(db);
    write(db, subjects);
    transaction.commit();
}

QStringList SubjectOrder::arranged(const QStringList& names) const
{
    QStringList out = names;
    const int unknown = int(m_subjects.size());
    std::stable_sort(out.begin(), out.end(),
        [&](const QString& a, const QString& b) { return m_place.value(a, unknown) < m_place.value(b, unknown); });
    return out;
}
