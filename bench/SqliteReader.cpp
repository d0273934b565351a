#include "SqliteReader.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

SqliteTable readWithSqlite(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    SqliteTable t;
    const int n = sqlite3_column_count(stmt);
    t.columns.resize(n);
    for (int c = 0; c < n; ++c) {
        t.names.emplace_back(sqlite3_column_name(stmt, c));
        t.columns[c].textStart.push_back(0);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            SqliteTable::Column& col = t.columns[c];
            const int type = sqlite3_column_type(stmt, c);
            col.type.push_back(type);
            col.number.push_back(type == SQLITE_FLOAT ? sqlite3_column_double(stmt, c) : 0.0);
            col.integer.push_back(type == SQLITE_INTEGER ? sqlite3_column_int64(stmt, c) : 0);
            if (type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int bytes = sqlite3_column_bytes(stmt, c);
                col.arena.append(text, std::size_t(bytes));
                t.rawBytes += std::size_t(bytes);
            } else if (type != SQLITE_NULL) {
                t.rawBytes += 8;
            }
            col.textStart.push_back(col.arena.size());
        }
        ++t.rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return t;
}
