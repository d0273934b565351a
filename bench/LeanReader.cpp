#include "LeanReader.h"

#include "SqliteReader.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

LeanTable::Kind kindOf(sqlite3_stmt* stmt, int column)
{
    if (const char* declared = sqlite3_column_decltype(stmt, column)) {
        if (strcasecmp(declared, "integer") == 0 || strcasecmp(declared, "int") == 0)
            return LeanTable::Kind::Integer;
        if (strcasecmp(declared, "real") == 0 || strcasecmp(declared, "double") == 0
            || strncasecmp(declared, "numeric", 7) == 0 || strcasecmp(declared, "float") == 0)
            return LeanTable::Kind::Real;
        return LeanTable::Kind::Text;
    }
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return LeanTable::Kind::Integer;
    case SQLITE_FLOAT:
        return LeanTable::Kind::Real;
    default:
        return LeanTable::Kind::Text;
    }
}

} // namespace

std::size_t LeanTable::bytes() const
{
    std::size_t total = 0;
    for (const Column& c : columns)
        total += c.values.size() * sizeof(std::uint64_t) + c.arena.size();
    return total;
}

LeanTable readLean(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    openAndPrepare(file, sql, &db, &stmt);
    LeanTable t;
    const int n = sqlite3_column_count(stmt);
    t.columns.resize(std::size_t(n));
    int rc = sqlite3_step(stmt);
    for (int c = 0; c < n; ++c)
        t.columns[std::size_t(c)].kind = kindOf(stmt, c);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int c = 0; c < n; ++c) {
            LeanTable::Column& col = t.columns[std::size_t(c)];
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                col.values.push_back(LeanTable::kNull);
                continue;
            }
            switch (col.kind) {
            case LeanTable::Kind::Integer:
                col.values.push_back(std::uint64_t(sqlite3_column_int64(stmt, c)));
                break;
            case LeanTable::Kind::Real: {
                const double v = sqlite3_column_double(stmt, c);
                std::uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                col.values.push_back(bits);
                break;
            }
            case LeanTable::Kind::Text: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int length = sqlite3_column_bytes(stmt, c);
                col.values.push_back(col.arena.size());
                col.arena.append(text, std::size_t(length));
                col.arena.push_back('\0');
            }
            }
        }
        ++t.rows;
    }
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return t;
}
