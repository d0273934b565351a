#include "support/QueryRows.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <QStringList>

QString queryRows(const QString& sql)
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
    QStringList out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        QStringList fields;
        for (int f = 0; f < rs->fieldCount(); ++f)
            fields << Value::text(rs->valueAt(i, f));
        out << fields.join(u',');
    }
    rs->Close();
    return out.join(u'|');
}
