#include "data/BatchedStatements.h"

#include <QHash>

namespace BatchedStatements {

namespace {

QString idList(const QList<qint64>& ids)
{
    QStringList out;
    out.reserve(ids.size());
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(u',');
}

} // namespace

QStringList inserts(const QString& head, const QStringList& rowLiterals, int rowsPerStatement)
{
    QStringList out;
    for (qsizetype i = 0; i < rowLiterals.size(); i += rowsPerStatement)
        out << head + rowLiterals.mid(i, rowsPerStatement).join(u',');
    return out;
}

QStringList updates(const QString& table, const QStringList& columns, const QList<QPair<qint64, QStringList>>& rows,
    int rowsPerStatement)
{
    // The last values of each ID, in the order the IDs first came.
    QList<qint64> ids;
    QHash<qint64, QStringList> values;
    for (const auto& [id, v] : rows) {
        if (!values.contains(id))
            ids << id;
        values.insert(id, v);
    }
    QStringList out;
    for (qsizetype start = 0; start < ids.size(); start += rowsPerStatement) {
        const QList<qint64> batch = ids.mid(start, rowsPerStatement);
        QStringList sets;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            QString set = columns[c] + QStringLiteral(" = CASE ID");
            for (qint64 id : batch)
                set += QStringLiteral(" WHEN %1 THEN %2").arg(id).arg(values[id].value(c));
            // ELSE the column itself: never taken (the where clause lists the IDs), it gives the
            // CASE the column's type, so a server that types strictly (PostgreSQL) takes '90' for a
            // number as it does in a plain insert.
            sets << set + QStringLiteral(" ELSE ") + columns[c] + QStringLiteral(" END");
        }
        out << QStringLiteral("Update %1 set %2 where ID in (%3)")
                   .arg(table, sets.join(QStringLiteral(", ")), idList(batch));
    }
    return out;
}

QStringList deletes(const QString& table, const QList<qint64>& ids, int idsPerStatement)
{
    QStringList out;
    for (qsizetype i = 0; i < ids.size(); i += idsPerStatement)
        out << QStringLiteral("Delete from %1 where ID in (%2)").arg(table, idList(ids.mid(i, idsPerStatement)));
    return out;
}

} // namespace BatchedStatements
