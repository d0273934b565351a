#include "data/NameSets.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Value.h"

QSet<QString> readNameSet(Database& db, const QString& sql)
{
    QSet<QString> out;
    const RecordsetPtr rs = db.OpenRecordset(sql);
    for (int i = 0; i < rs->RecordCount(); ++i)
        out.insert(Value::text(rs->valueAt(i, 0)));
    return out;
}
