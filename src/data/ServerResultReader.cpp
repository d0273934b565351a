#include "data/ServerResultReader.h"

#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/OdbcTypes.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Field names through some ODBC drivers carry a NUL and garbage after the real name.
QString cleanFieldName(QString name)
{
    const int nul = name.indexOf(QChar(u'\0'));
    if (nul >= 0)
        name.truncate(nul);
    return name;
}

int typeCode(const QSqlField& field, bool odbc)
{
    if (odbc) // the driver's SQL type; -1 there is SQL_LONGVARCHAR, not "unknown"
        return OdbcTypes::adoTypeFromSqlType(field.typeID(), field.length(), field.precision());
    return AdoType::fromMetaType(field.metaType());
}

[[noreturn]] void raise(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    throw DbError(error.nativeErrorCode().toInt(), text);
}

} // namespace

RecordsetPtr readServerResult(QSqlQuery& q, const ServerDriver& driver, const ResultReadLimits& limits)
{
    const QSqlRecord rec = q.record();
    QVector<FieldInfo> fields;
    fields.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        fields.append({ driver.dialect == SqlDialect::Postgres ? schemaSpelling(rec.fieldName(i))
                                                               : cleanFieldName(rec.fieldName(i)),
            typeCode(rec.field(i), driver.odbc) });
    ColumnStore values(int(rec.count()));
    bool more = false;
    while ((more = q.next())) {
        if (limits.maxRows >= 0 && values.rowCount() >= limits.maxRows)
            break;
        for (int i = 0; i < rec.count(); ++i)
            values.appendVariant(i, driver.odbc ? OdbcTypes::fromDriver(q.value(i), fields[i].type) : q.value(i));
        values.finishRow();
        if ((values.rowCount() & 1023) == 0) {
            if (limits.rowsRead)
                limits.rowsRead->store(values.rowCount(), std::memory_order_relaxed);
            if (limits.stop && limits.stop->load(std::memory_order_relaxed))
                throw DbError(-1, QStringLiteral("读取已停止。"));
        }
    }
    if (!more && q.lastError().isValid())
        raise(q.lastError());
    if (limits.rowsRead)
        limits.rowsRead->store(values.rowCount(), std::memory_order_relaxed);
    if (limits.complete)
        *limits.complete = !more;
    values.finishBuilding();
    return std::make_shared<Recordset>(std::move(fields), std::move(values));
}
