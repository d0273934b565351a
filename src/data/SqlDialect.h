#pragma once

#include <QString>

// The SQL dialects the program speaks. Statement texts are the same on all of them; a dialect
// only quotes text values and adapts the few spots an engine reads differently.
enum class SqlDialect { Sqlite, SqlServer, Postgres };

// The dialect of the open connection; SQLite until a connection says otherwise.
SqlDialect currentDialect();
void setCurrentDialect(SqlDialect dialect);

// The one quoting helper: a text value as a literal of the dialect, quotes doubled,
// N'…' on SQL Server so that Chinese text survives any collation. PostgreSQL reads backslashes
// literally in a standard string (standard_conforming_strings, on since 9.1, set by the connection).
QString SqlText(const QString& value);
QString SqlText(const QString& value, SqlDialect dialect);

// Calls fn(start, length) for each stretch of the statement outside quoted literals.
template <typename Fn> void forEachOutsideLiterals(const QString& sql, Fn fn)
{
    int start = 0;
    bool inside = false;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] != u'\'')
            continue;
        if (!inside) {
            fn(start, i - start);
            inside = true;
        } else if (i + 1 < sql.size() && sql[i + 1] == u'\'') {
            ++i; // a doubled quote stays inside the literal
        } else {
            inside = false;
            start = i + 1;
        }
    }
    if (!inside)
        fn(start, int(sql.size()) - start);
}

// Removes every ";" that stands outside quoted literals.
QString removeSemicolonsOutsideLiterals(const QString& sql);

// Adapts a statement for SQLite: the "dbo." schema qualifier (outside literals) is dropped.
QString adaptForSqlite(const QString& sql);

// Adapts a statement for PostgreSQL, outside literals: "[name]" becomes "name" quoted, N'…' a plain
// literal, the "dbo." qualifier goes. PostgreSQL folds unquoted names to lower case, and the
// schema's names are created unquoted, so a bracketed name is quoted in lower case too
// ([ID] → "id"); Chinese names have no case and stay as they are.
QString adaptForPostgres(const QString& sql);

// The schema's own spelling of a result column PostgreSQL reports folded to lower case
// ("id" → "ID", "datastring" → "DataString"); other names stay as they are.
QString schemaSpelling(const QString& foldedName);
