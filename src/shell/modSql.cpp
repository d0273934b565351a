#include "shell/modSql.h"

#include "data/Value.h"
#include "shell/modDeclare.h"

QVariant QueryValue(const QString& statement)
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(statement, 1, 3);
    QVariant result = Value::empty();
    if (rs->RecordCount() != 0)
        result = rs->value(0);
    rs->Close();
    return result;
}
