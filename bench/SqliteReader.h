#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The limit for reading a result: libsqlite3 alone, every value kept in memory as one tagged cell
// (a number unboxed, a text a span of its column's arena), the leanest program that keeps a result
// whose columns may hold any type.
struct SqliteTable
{
    struct Span
    {
        std::uint32_t start;
        std::uint32_t length;
    };
    struct Cell
    {
        union {
            double number; // SQLITE_FLOAT
            std::int64_t integer; // SQLITE_INTEGER
            Span text; // SQLITE_TEXT, SQLITE_BLOB: bytes of the column's arena
        };
        int type; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    };
    struct Column
    {
        std::vector<Cell> cells;
        std::string arena;
    };
    std::vector<std::string> names;
    std::vector<Column> columns;
    std::size_t rows = 0;
    std::size_t rawBytes = 0; // the values' own bytes: 8 per number, a text's UTF-8 bytes

    const Cell& cell(std::size_t column, std::size_t row) const { return columns[column].cells[row]; }
    std::string_view text(std::size_t column, std::size_t row) const
    {
        const Column& c = columns[column];
        const Span s = c.cells[row].text;
        return std::string_view(c.arena).substr(s.start, s.length);
    }
};

// Runs a query on the database file and keeps its whole result. Aborts on an error.
SqliteTable readWithSqlite(const std::string& file, const std::string& sql);

struct sqlite3;
struct sqlite3_stmt;
// The file opened read-only and the query prepared on it, as both readers start. Aborts on an error.
void openAndPrepare(const std::string& file, const std::string& sql, sqlite3** db, sqlite3_stmt** stmt);
