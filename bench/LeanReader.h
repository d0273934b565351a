#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The limit for opening a list: libsqlite3 alone keeping one 8-byte value per cell, the least a
// program can keep and still show any cell. A column's kind comes from its declared type, else its
// first value: a whole number as it is, a real as its bits, a text as its place in the column's
// arena of NUL-ended texts; a null is one value no cell of its kind can hold.
struct LeanTable
{
    enum class Kind { Integer, Real, Text };
    static constexpr std::uint64_t kNull = ~std::uint64_t(0);
    struct Column
    {
        Kind kind = Kind::Text;
        std::vector<std::uint64_t> values;
        std::string arena;
    };
    std::vector<Column> columns;
    std::size_t rows = 0;

    // The bytes the values take: 8 a cell and the arenas.
    std::size_t bytes() const;
};

// Runs a query on the database file (read only, on this thread alone: no locks) and keeps its
// whole result. Aborts on an error.
LeanTable readLean(const std::string& file, const std::string& sql);
