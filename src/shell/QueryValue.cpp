#include "shell/QueryValue.h"

#include "data/Value.h"
#include "shell/Globals.h"

QVariant QueryValue(const QString& statement)
{
    RecordsetPtr rs = gCurrentDb->OpenRecordset(statement, CursorType::Keyset, LockType::Optimistic);
    QVariant result = Value::empty();
    if (rs->RecordCount() != 0)
        result = rs->value(0);
    rs->Close();
    return result;
}
