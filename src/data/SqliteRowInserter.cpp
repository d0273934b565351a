#include "data/SqliteRowInserter.h"

#include "data/DbError.h"
#include "data/SqliteResultReader.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void raise(sqlite3* db, int code) { throw DbError(code, QString::fromUtf8(sqlite3_errmsg(db))); }

struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void bind(sqlite3* db, sqlite3_stmt* stmt, int at, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, at);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        rc = sqlite3_bind_int64(stmt, at, value.toLongLong());
    } else {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        raise(db, rc);
}

} // namespace

void insertSqliteRows(const QSqlDatabase& connection, const QString& statement, const QList<QVariantList>& rows)
{
    sqlite3* db = sqliteHandleOf(connection);
    if (!db)
        throw DbError(-1, QStringLiteral("数据库连接不是嵌入式数据库，无法写入。"));
    const QByteArray sql = statement.toUtf8();
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s.stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc);
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i)
            bind(db, s.stmt, i + 1, row[i]);
        rc = sqlite3_step(s.stmt);
        if (rc != SQLITE_DONE)
            raise(db, rc);
        sqlite3_reset(s.stmt);
    }
}
