#include "data/SqlDialect.h"

#include <QRegularExpression>

namespace {
SqlDialect g_dialect = SqlDialect::Sqlite;

// Rebuilds the statement with fn applied to each stretch outside literals.
template <typename Fn> QString rewriteOutsideLiterals(const QString& sql, Fn fn)
{
    QString out;
    out.reserve(sql.size());
    int copied = 0;
    forEachOutsideLiterals(sql, [&](int start, int length) {
        out += sql.mid(copied, start - copied); // the literal before this stretch, as it is
        out += fn(sql.mid(start, length));
        copied = start + length;
    });
    out += sql.mid(copied);
    return out;
}
} // namespace

SqlDialect currentDialect() { return g_dialect; }
void setCurrentDialect(SqlDialect dialect) { g_dialect = dialect; }

QString SqlText(const QString& value) { return SqlText(value, g_dialect); }

QString SqlText(const QString& value, SqlDialect dialect)
{
    QString doubled = value;
    doubled.replace(u'\'', QStringLiteral("''"));
    return (dialect == SqlDialect::SqlServer ? QStringLiteral("N'") : QStringLiteral("'")) + doubled + u'\'';
}

QString removeSemicolonsOutsideLiterals(const QString& sql)
{
    return rewriteOutsideLiterals(sql, [](QString part) { return part.remove(u';'); });
}

QString adaptForSqlite(const QString& sql)
{
    static const QRegularExpression dbo(
        QStringLiteral("(?:\\bdbo|\\[dbo\\])\\."), QRegularExpression::CaseInsensitiveOption);
    return rewriteOutsideLiterals(sql, [](QString part) { return part.remove(dbo); });
}
