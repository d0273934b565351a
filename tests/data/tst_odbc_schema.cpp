#include "data/Schema.h"

#include <QRegularExpression>
#include <QTest>

// The SQL Server script as sqlcmd reads it: batches between GO lines.
class TestOdbcSchema : public QObject
{
    Q_OBJECT

    static QStringList batches(const QString& script)
    {
        QStringList out;
        for (QString b :
            script.split(QRegularExpression(QStringLiteral("^GO\\n"), QRegularExpression::MultilineOption))) {
            b.remove(QRegularExpression(QStringLiteral("^--[^\\n]*\\n"), QRegularExpression::MultilineOption));
            if (!b.trimmed().isEmpty())
                out << b.trimmed();
        }
        return out;
    }

    // The object a CREATE statement makes, by kind and name.
    static QStringList created(const QStringList& statements, const QString& qualifier)
    {
        static const QRegularExpression create(QStringLiteral("^CREATE (TABLE|VIEW|INDEX) (\\S+)"));
        QStringList out;
        for (const QString& s : statements) {
            const QRegularExpressionMatch m = create.match(s);
            if (m.hasMatch())
                out << m.captured(1) + u' ' + QString(m.captured(2)).remove(qualifier);
        }
        return out;
    }

private slots:
    void scriptMakesWhatTheEmbeddedDatabaseHas()
    {
        const QStringList b = batches(Schema::sqlServerScript(QStringLiteral("admin"), QStringLiteral("mosel")));
        QCOMPARE(created(b, QStringLiteral("dbo.")), created(Schema::sqliteStatements(), QString()));
    }

    void everyObjectIsInDbo()
    {
        const QString script = Schema::sqlServerScript(QStringLiteral("admin"), QStringLiteral("mosel"));
        static const QRegularExpression reference(
            QStringLiteral("\\b(?:CREATE TABLE|CREATE VIEW|FROM|JOIN|ON|INTO) (\\w+)[ (]"),
            QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = reference.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QVERIFY2(m.captured(1).size() <= 1, qPrintable(m.captured(0))); // a one-letter alias such as "s" is fine
        }
        QVERIFY(script.contains(QStringLiteral("FROM dbo.成绩信息 c INNER JOIN dbo.学生信息 s")));
    }

    void batchesAsSqlServerWantsThem()
    {
        const QStringList b = batches(Schema::sqlServerScript(QStringLiteral("教务"), QStringLiteral("mosel")));
        for (const QString& batch : b) {
            if (batch.contains(QStringLiteral("CREATE VIEW")))
                QVERIFY2(batch.startsWith(QStringLiteral("CREATE VIEW")), qPrintable(batch)); // first in its batch
        }
        const QString admin = b.last();
        QVERIFY(admin.startsWith(
            QStringLiteral("IF NOT EXISTS (SELECT 1 FROM dbo.管理员信息 WHERE 管理员名称 = N'教务')\n")));
        QVERIFY(admin.contains(
            QStringLiteral("INSERT INTO dbo.管理员信息 (管理员名称, 密码) VALUES (N'教务', N'$argon2id$")));
        QVERIFY(!admin.contains(QStringLiteral("mosel")));
    }
};

QTEST_GUILESS_MAIN(TestOdbcSchema)
#include "tst_odbc_schema.moc"
