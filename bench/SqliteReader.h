#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The limit for reading a result: libsqlite3 alone, every value kept in memory, texts in one
// arena, numbers unboxed.
struct SqliteTable
{
    struct Column
    {
        std::vector<int> type; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL
        std::vector<double> number;
        std::vector<std::int64_t> integer;
        std::vector<std::size_t> textStart; // texts[i] = arena[textStart[i], textStart[i + 1])
        std::string arena;
    };
    std::vector<std::string> names;
    std::vector<Column> columns;
    std::size_t rows = 0;
    std::size_t rawBytes = 0; // the values' own bytes: 8 per number, a text's UTF-8 bytes

    std::string_view text(std::size_t column, std::size_t row) const
    {
        const Column& c = columns[column];
        return std::string_view(c.arena).substr(c.textStart[row], c.textStart[row + 1] - c.textStart[row]);
    }
};

// Runs a query on the database file and keeps its whole result. Aborts on an error.
SqliteTable readWithSqlite(const std::string& file, const std::string& sql);
