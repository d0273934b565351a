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

QString adaptForPostgres(const QString& sql)
{
    static const QRegularExpression dbo(
        QStringLiteral("(?:\\bdbo|\\[dbo\\])\\."), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]\"]+)\\]"));
    // An N right before a literal (not the end of a longer name) only marks it as Unicode.
    static const QRegularExpression unicodeMark(QStringLiteral("(?<![\\w\"])[Nn]$"));
    QString out;
    out.reserve(sql.size());
    int copied = 0;
    forEachOutsideLiterals(sql, [&](int start, int length) {
        out += sql.mid(copied, start - copied); // the literal before this stretch, as it is
        QString part = sql.mid(start, length);
        part.remove(dbo);
        if (start + length < sql.size()) // a literal follows
            part.remove(unicodeMark);
        int from = 0;
        for (auto it = bracketed.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            out += part.mid(from, m.capturedStart() - from);
            out += u'"' + m.captured(1).toLower() + u'"';
            from = int(m.capturedEnd());
        }
        out += part.mid(from);
        copied = start + length;
    });
    out += sql.mid(copied);
    return out;
}

QString schemaSpelling(const QString& foldedName)
{
    static const QStringList spelled = { QStringLiteral("ID"), QStringLiteral("DataString") };
    for (const QString& s : spelled)
        if (foldedName == s.toLower())
            return s;
    return foldedName;
}
