#include "SqliteReader.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

void openAndPrepare(const std::string& file, const std::string& sql, sqlite3** db, sqlite3_stmt** stmt)
{
    if (sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(*db, sql.c_str(), -1, stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(*db));
        std::abort();
    }
}

SqliteTable readWithSqlite(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    openAndPrepare(file, sql, &db, &stmt);
    SqliteTable t;
    const int n = sqlite3_column_count(stmt);
    t.columns.resize(n);
    for (int c = 0; c < n; ++c)
        t.names.emplace_back(sqlite3_column_name(stmt, c));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            SqliteTable::Column& col = t.columns[c];
            SqliteTable::Cell cell;
            cell.type = sqlite3_column_type(stmt, c);
            switch (cell.type) {
            case SQLITE_INTEGER:
                cell.integer = sqlite3_column_int64(stmt, c);
                t.rawBytes += 8;
                break;
            case SQLITE_FLOAT:
                cell.number = sqlite3_column_double(stmt, c);
                t.rawBytes += 8;
                break;
            case SQLITE_NULL:
                cell.integer = 0;
                break;
            default: { // a text or a blob: its bytes as they are stored
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                const int length = sqlite3_column_bytes(stmt, c);
                cell.text = { std::uint32_t(col.arena.size()), std::uint32_t(length) };
                col.arena.append(bytes ? bytes : "", std::size_t(length));
                t.rawBytes += std::size_t(length);
            }
            }
            col.cells.push_back(cell);
        }
        ++t.rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return t;
}
