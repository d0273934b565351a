#include "analysis/FullMarks.h"

#include "data/DbError.h"
#include "data/Value.h"
#include "shell/Globals.h"

FullMarks FullMarks::read()
{
    FullMarks marks;
    RecordsetPtr rs;
    try {
        rs = gCurrentDb->OpenRecordset(QStringLiteral("SELECT 科目名称, 满分 FROM 科目满分"));
    } catch (const DbError&) {
        return marks; // a database made before full marks were kept
    }
    for (int i = 0; i < rs->RecordCount(); ++i, rs->MoveNext()) {
        const QVariant mark = rs->value(1);
        if (Value::isNumber(mark) && mark.toDouble() > 0)
            marks.set(Value::text(rs->value(0)), mark.toDouble());
    }
    rs->Close();
    return marks;
}
