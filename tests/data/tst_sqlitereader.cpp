#include "data/AdoType.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/SqliteResultReader.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The embedded database's results read straight from libsqlite3 against the same statements
// through Qt's driver: the same fields, type codes, value types and values.
class TestSqliteReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QSqlDatabase m_db;

    RecordsetPtr throughQt(const QString& sql)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            return nullptr;
        const QSqlRecord rec = q.record();
        QVector<FieldInfo> fields;
        for (int i = 0; i < rec.count(); ++i)
            fields.append({ rec.fieldName(i), AdoType::fromMetaType(rec.field(i).metaType()) });
        QVector<QVector<QVariant>> rows;
        while (q.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return std::make_shared<Recordset>(fields, rows);
    }

    static QString describe(const QVariant& v)
    {
        return QStringLiteral("%1:%2:%3")
            .arg(QString::fromLatin1(v.metaType().name()), v.isNull() ? "null" : "value", v.toString());
    }

    static QStringList dump(const RecordsetPtr& rs)
    {
        QStringList out;
        for (int f = 0; f < rs->fieldCount(); ++f)
            out << rs->field(f).name + u'/' + QString::number(rs->field(f).type);
        for (int r = 0; r < rs->RecordCount(); ++r)
            for (int f = 0; f < rs->fieldCount(); ++f)
                out << describe(rs->valueAt(r, f));
        return out;
    }

private slots:
    void initTestCase()
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("t.db")));
        QVERIFY(m_db.open());
        QVERIFY(canReadSqliteDirectly(m_db));
        QSqlQuery q(m_db);
        for (const char* sql : {
                 "CREATE TABLE t (ID INTEGER PRIMARY KEY, 名称 TEXT, 分数 REAL, n NUMERIC(10,2), b BLOB, flag BOOLEAN, "
                 "d DATETIME, x)",
                 "INSERT INTO t VALUES (1, '张三', 85.5, 3, x'00ff', 1, '2024-01-02 03:04:05', 7)",
                 "INSERT INTO t VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                 "INSERT INTO t VALUES (3, '', 100, 2.5, x'', 0, '2024-02-03', 'text')",
                 "INSERT INTO t VALUES (4, '张三', -0.5, 'abc', 'not a blob', 2, 12, 1.5)",
                 "CREATE VIEW v AS SELECT ID AS 编号, 名称 || '!' AS 叫, 分数 * 2 AS 双 FROM t",
             })
            QVERIFY2(q.exec(QString::fromUtf8(sql)), sql);
    }

    void cleanupTestCase()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }

    void sameAsTheDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("every column kind") << "select * from t order by ID";
        QTest::newRow("a view of expressions") << "select * from v";
        QTest::newRow("aggregates") << "select count(1), sum(分数), max(名称), avg(ID) from t";
        QTest::newRow("aggregates over nothing") << "select count(1), sum(分数) from t where ID > 10";
        QTest::newRow("no rows") << "select * from t where ID > 10";
        QTest::newRow("expression null in the first row") << "select case when ID = 1 then null else ID end from t";
        QTest::newRow("literals") << "select 1, 2.5, 'x', null, x'01'";
        QTest::newRow("grouped") << "select 名称, count(1) from t group by 名称";
    }

    void sameAsTheDriver()
    {
        QFETCH(QString, sql);
        const RecordsetPtr expected = throughQt(sql);
        QVERIFY(expected);
        QCOMPARE(dump(readSqliteResult(m_db, sql)), dump(expected));
    }

    void errorsCarryTheEnginesText()
    {
        try {
            readSqliteResult(m_db, QStringLiteral("select * from 无此表"));
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("no such table: 无此表")), qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, readSqliteResult(m_db, QStringLiteral("select 1; select 2")));
    }

    // The first rows of a result: as many as asked, in order, counted as they come, and whether
    // they are all.
    void firstRows_data()
    {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("complete");
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("fewer than there are") << 3 << 3 << false;
        QTest::newRow("exactly as many") << 4 << 4 << true;
        QTest::newRow("more than there are") << 10 << 4 << true;
        QTest::newRow("no limit") << -1 << 4 << true;
    }

    void firstRows()
    {
        QFETCH(int, maxRows);
        QFETCH(int, rows);
        QFETCH(bool, complete);
        const QString sql = QStringLiteral("select * from t order by ID");
        bool all = !complete;
        std::atomic<int> read { -1 };
        const RecordsetPtr rs = readSqliteResult(m_db, sql, {}, { maxRows, &all, nullptr, &read });
        QCOMPARE(all, complete);
        QCOMPARE(rs->RecordCount(), rows);
        QCOMPARE(read.load(), rows);
        const QStringList whole = dump(readSqliteResult(m_db, sql));
        QCOMPARE(dump(rs), whole.mid(0, rs->fieldCount() * (1 + rows)));
    }

    // A read asked to stop ends with the engine's interrupt, also while it sorts before its first
    // row; the connection reads as before afterwards.
    void stopsWhenAsked()
    {
        const std::atomic<bool> stop { true };
        const QString sorted = QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c "
                                              "where i < 1000000) select i from c order by -i");
        try {
            readSqliteResult(m_db, sorted, {}, { -1, nullptr, &stop, nullptr });
            QFAIL("not stopped");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), SQLITE_INTERRUPT);
        }
        QCOMPARE(readSqliteResult(m_db, QStringLiteral("select * from t"))->RecordCount(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSqliteReader)
#include "tst_sqlitereader.moc"
