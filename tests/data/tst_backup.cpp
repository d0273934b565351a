#include "data/DatabaseBackup.h"
#include "data/DbError.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace DatabaseBackup;

namespace {

// A connection of the test's own to a database file, removed with it.
class TestConnection
{
public:
    explicit TestConnection(const QString& file)
        : m_name(QStringLiteral("backup-test-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~TestConnection() { QSqlDatabase::removeDatabase(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    bool exec(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            qWarning() << sql << q.lastError().text();
        return q.isActive();
    }
    int scores() const
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM 成绩信息"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    void addScores(int count) const
    {
        for (int i = 0; i < count; ++i)
            exec(QStringLiteral(
                "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数) VALUES ('%1', '语文', '2026上', %2)")
                     .arg(i)
                     .arg(i % 100));
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// A score database with the given number of scores.
QString makeScoreDatabase(const QString& file, int scores)
{
    const TestConnection c(file);
    QSqlDatabase db = c.db();
    Schema::createSqlite(db, QStringLiteral("admin"), QStringLiteral("pw"));
    c.exec(QStringLiteral("BEGIN"));
    c.addScores(scores);
    c.exec(QStringLiteral("COMMIT"));
    return file;
}

int scoresIn(const QString& file) { return TestConnection(file).scores(); }

QStringList backupsIn(const QString& databaseFile)
{
    return QDir(folderFor(databaseFile)).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Backups with SQLite's online backup API: consistent while another connection writes, checked,
// named with date and time; restore refuses what is not a sound score database and keeps the replaced one.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupWhileAnotherConnectionWrites_data()
    {
        QTest::addColumn<QString>("journalMode");
        QTest::newRow("rollback journal") << "DELETE";
        QTest::newRow("write-ahead log") << "WAL";
    }
    void backupWhileAnotherConnectionWrites()
    {
        QFETCH(QString, journalMode);
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 300);
        const TestConnection writer(file);
        QVERIFY(writer.exec(QStringLiteral("PRAGMA journal_mode=") + journalMode));
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        writer.addScores(200); // in flight: not committed while the copy is taken

        const QString copy = takeBackup(file, Kind::Manual, QDateTime(QDate(2026, 12, 24), QTime(7, 15, 2)));
        QVERIFY(writer.exec(QStringLiteral("COMMIT")));

        QCOMPARE(copy, dir.filePath(QStringLiteral("backup/DataResult-20261224-071502.db")));
        QCOMPARE(integrityProblems(copy), QString());
        QCOMPARE(scoresIn(copy), 300); // the committed moment, not half of the write
        QCOMPARE(scoresIn(file), 500);
        QCOMPARE(backupsIn(file), QStringList { QFileInfo(copy).fileName() }); // nothing half-written left
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    }

    void names_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("manual") << int(Kind::Manual)
                                << QStringList { "DataResult-20260301-090005.db", "DataResult-20260301-090005-2.db" };
        QTest::newRow("automatic") << int(Kind::Automatic)
                                   << QStringList { "DataResult-20260301-090005-auto.db",
                                          "DataResult-20260301-090005-2-auto.db" };
        QTest::newRow("before restore") << int(Kind::BeforeRestore)
                                        << QStringList { "DataResult-20260301-090005-before-restore.db",
                                               "DataResult-20260301-090005-2-before-restore.db" };
    }
    void names()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 1);
        const QDateTime when(QDate(2026, 3, 1), QTime(9, 0, 5));
        // Two backups within one second do not overwrite each other.
        QCOMPARE(QFileInfo(takeBackup(file, Kind(kind), when)).fileName(), expected[0]);
        QCOMPARE(QFileInfo(takeBackup(file, Kind(kind), when)).fileName(), expected[1]);
    }

    void restoreRefuses_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no file") << "missing"
                                 << "文件不存在";
        QTest::newRow("not a database") << "text"
                                        << "没有通过完整性检查";
        QTest::newRow("damaged pages") << "pages"
                                       << "没有通过完整性检查";
        QTest::newRow("another program's database") << "foreign"
                                                    << "不是本程序的成绩数据库（缺少表：专业信息、";
    }
    void restoreRefuses()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString current = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 10);
        const QString candidate = dir.filePath(QStringLiteral("candidate.db"));
        if (damage == QLatin1String("text")) {
            QFile f(candidate);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("pages")) {
            makeScoreDatabase(candidate, 2000);
            QFile f(candidate);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 12 * 4096);
            f.seek(10 * 4096); // inside the score table's pages
            f.write(QByteArray(4096, '\xff'));
        } else if (damage == QLatin1String("foreign")) {
            QVERIFY(TestConnection(candidate).exec(QStringLiteral("CREATE TABLE orders (id INTEGER, total REAL)")));
        }

        try {
            restore(candidate, current, Schema::tableNames());
            QFAIL("restored a file that should have been refused");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
        QCOMPARE(scoresIn(current), 10);
        QCOMPARE(integrityProblems(current), QString());
        QVERIFY(backupsIn(current).isEmpty()); // refused before anything was touched
    }

    void restoreReplacesAndKeepsTheReplaced()
    {
        QTemporaryDir dir;
        const QString current = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 40);
        const QString older = takeBackup(current, Kind::Manual);
        TestConnection(current).addScores(25);
        QCOMPARE(scoresIn(current), 65);

        const QString kept = restore(older, current, Schema::tableNames());
        QVERIFY(kept.endsWith(QStringLiteral("-before-restore.db")));
        QCOMPARE(scoresIn(current), 40);
        QCOMPARE(scoresIn(kept), 65);
        QCOMPARE(integrityProblems(current), QString());
    }

    void dailyBackupKeepsTheLastFourteen()
    {
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 3);
        const QString manual = QFileInfo(takeBackup(file, Kind::Manual)).fileName();
        const QDateTime first(QDate(2026, 1, 1), QTime(8, 0));
        for (int day = 0; day < 20; ++day) {
            QVERIFY(!takeDailyBackup(file, first.addDays(day)).isEmpty());
            QVERIFY(takeDailyBackup(file, first.addDays(day).addSecs(3600)).isEmpty()); // once a day
        }
        QStringList expected;
        for (int day = 6; day < 20; ++day)
            expected << first.addDays(day).toString(QStringLiteral("'DataResult-'yyyyMMdd-HHmmss'-auto.db'"));
        QStringList autos = backupsIn(file);
        QVERIFY(autos.removeOne(manual)); // other backups are not the automatic ones' to remove
        QCOMPARE(autos, expected);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
