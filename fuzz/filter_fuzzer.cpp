// Any text as a list window's filter and sort expression: refused with DbError or applied, never
// a crash, a hang or a sanitizer report. The first line is the filter, the rest the sort.

#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/Value.h"

#include <QDateTime>

#include <limits>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = text.indexOf(u'\n');
    const QString filter = newline < 0 ? text : text.left(newline);
    const QString sort = newline < 0 ? QString() : text.mid(newline + 1);

    static const QVector<FieldInfo> fields = { { "ID", AdoType::Integer }, { "姓名", AdoType::VarWChar },
        { "分数", AdoType::Double }, { "日期", AdoType::DBTimeStamp } };
    static const QVector<QVector<QVariant>> rows = {
        { 1, QStringLiteral("张三"), 85.0, QDateTime(QDate(2024, 9, 1), QTime(8, 0)) },
        { 2, QStringLiteral("O'Brien"), Value::null(), Value::null() },
        { 3, Value::null(), std::numeric_limits<double>::infinity(), QDateTime(QDate(2025, 1, 1), QTime()) },
    };
    Recordset rs(fields, rows);
    try {
        rs.setFilter(filter);
    } catch (const DbError&) {
    }
    try {
        rs.setSort(sort);
    } catch (const DbError&) {
    }
    for (int r = 0; r < rs.RecordCount(); ++r)
        (void)Value::text(rs.valueAt(r, 1));
    return 0;
}
