#include "support/QueryRows.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Value.h"
#include "shell/Globals.h"

#include <QStringList>

namespace {
QStringList rowsJoined(const QString& sql, QChar fieldSeparator)
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(sql);
    QStringList out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        QStringList fields;
        for (int f = 0; f < rs->fieldCount(); ++f)
            fields << Value::text(rs->valueAt(i, f));
        out << fields.join(fieldSeparator);
    }
    rs->Close();
    return out;
}
} // namespace

QString queryRows(const QString& sql) { return rowsJoined(sql, u',').join(u'|'); }

QStringList queryRowList(const QString& sql) { return rowsJoined(sql, u'|'); }
