#include "data/SqliteResultReader.h"

#include "data/AdoType.h"
#include "data/DbError.h"

#include <QSqlDriver>

#include <sqlite3.h>

sqlite3* sqliteHandleOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

namespace {

sqlite3* handleOf(const QSqlDatabase& db) { return sqliteHandleOf(db); }

[[noreturn]] void raise(sqlite3* db, int code) { throw DbError(code, QString::fromUtf8(sqlite3_errmsg(db))); }

// The type Qt's driver gives a column: from its declared type, else from the first value's.
QMetaType fieldType(sqlite3_stmt* stmt, int column, bool hasRow)
{
    const char* declared = sqlite3_column_decltype(stmt, column);
    if (declared && *declared) {
        const QString name = QString::fromUtf8(declared).toLower();
        if (name == QLatin1String("integer") || name == QLatin1String("int"))
            return QMetaType::fromType<int>();
        if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real")
            || name.startsWith(QLatin1String("numeric")))
            return QMetaType::fromType<double>();
        if (name == QLatin1String("blob"))
            return QMetaType::fromType<QByteArray>();
        if (name == QLatin1String("boolean") || name == QLatin1String("bool"))
            return QMetaType::fromType<bool>();
        return QMetaType::fromType<QString>();
    }
    switch (hasRow ? sqlite3_column_type(stmt, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<int>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType();
    }
}

struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Asks the engine, while a statement runs (also before its first row, say while it sorts), whether
// to stop; the connection forgets the question when the read ends.
class StopOnRequest
{
public:
    StopOnRequest(sqlite3* db, const std::atomic<bool>* stop)
        : m_db(stop ? db : nullptr)
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 1000, &StopOnRequest::asked, const_cast<std::atomic<bool>*>(stop));
    }
    ~StopOnRequest()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    StopOnRequest(const StopOnRequest&) = delete;
    StopOnRequest& operator=(const StopOnRequest&) = delete;

private:
    static int asked(void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }
    sqlite3* m_db;
};

} // namespace

bool canReadSqliteDirectly(const QSqlDatabase& db) { return handleOf(db) != nullptr; }

RecordsetPtr readSqliteResult(const QSqlDatabase& qdb, const QString& statement,
    const std::function<void()>& afterFirstStep, const ResultReadLimits& limits)
{
    sqlite3* db = handleOf(qdb);
    if (!db)
        throw DbError(-1, QStringLiteral("数据库连接不是 SQLite 连接。"));
    const QByteArray sql = statement.toUtf8();
    Statement s;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s.stmt, &tail);
    if (rc != SQLITE_OK)
        raise(db, rc);
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw DbError(SQLITE_MISUSE, QStringLiteral("Unable to execute multiple statements at a time"));
    if (limits.complete)
        *limits.complete = true;
    if (!s.stmt) // only blanks or a comment
        return std::make_shared<Recordset>(QVector<FieldInfo> {}, ColumnStore());

    const StopOnRequest watch(db, limits.stop);
    const int columns = sqlite3_column_count(s.stmt);
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(db, rc);
    if (afterFirstStep)
        afterFirstStep();
    QVector<FieldInfo> fields;
    for (int c = 0; c < columns; ++c)
        fields.append({ QString::fromUtf8(sqlite3_column_name(s.stmt, c)),
            AdoType::fromMetaType(fieldType(s.stmt, c, rc == SQLITE_ROW)) });

    ColumnStore store(columns);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s.stmt)) {
        if (limits.maxRows >= 0 && store.rowCount() >= limits.maxRows)
            break;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.stmt, c)) {
            case SQLITE_INTEGER:
                store.appendInteger(c, sqlite3_column_int64(s.stmt, c));
                break;
            case SQLITE_FLOAT:
                store.appendReal(c, sqlite3_column_double(s.stmt, c));
                break;
            case SQLITE_NULL:
                store.appendNull(c);
                break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(s.stmt, c));
                store.appendVariant(c, QVariant(QByteArray(data, sqlite3_column_bytes(s.stmt, c))));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
                store.appendUtf8(c, text, sqlite3_column_bytes(s.stmt, c));
            }
            }
        }
        store.finishRow();
        if (limits.rowsRead && (store.rowCount() & 1023) == 0)
            limits.rowsRead->store(store.rowCount(), std::memory_order_relaxed);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        raise(db, rc);
    if (limits.rowsRead)
        limits.rowsRead->store(store.rowCount(), std::memory_order_relaxed);
    if (limits.complete)
        *limits.complete = rc == SQLITE_DONE;
    store.finishBuilding();
    return std::make_shared<Recordset>(std::move(fields), std::move(store));
}
