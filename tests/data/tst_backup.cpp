#include "data/BackgroundBackup.h"
#include "data/DatabaseBackup.h"
#include "data/DatabaseRestore.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "support/FileSizeLimit.h"
#include "support/Umask.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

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
        // Committed rows that, with write-ahead logging, are still only in the log: the database
        // file's own bytes do not hold them yet.
        QVERIFY(writer.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        QVERIFY(writer.exec(QStringLiteral("BEGIN")));
        writer.addScores(100);
        QVERIFY(writer.exec(QStringLiteral("COMMIT")));
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        writer.addScores(200); // in flight: not committed while the copy is taken

        const QString copy = takeBackup(file, Kind::Manual, QDateTime(QDate(2026, 12, 24), QTime(7, 15, 2)));
        QVERIFY(writer.exec(QStringLiteral("COMMIT")));

        QCOMPARE(copy, dir.filePath(QStringLiteral("backup/DataResult-20261224-071502.db")));
        QCOMPARE(integrityProblems(copy), QString());
        QCOMPARE(scoresIn(copy), 400); // the committed moment, not half of the write
        QCOMPARE(scoresIn(file), 600);
        QCOMPARE(backupsIn(file), QStringList { QFileInfo(copy).fileName() }); // nothing half-written left
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    }

    // A backup that cannot be written whole (no file may grow past 16 KB, as on a full disk) is
    // reported in Chinese and leaves no partial file; the backups before it stay as they were.
    void fullDiskLeavesNoPartialBackup()
    {
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 2000);
        const QString earlier = takeBackup(file, Kind::Manual, QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        QString description;
        {
            const FileSizeLimit limit(16 * 1024);
            QVERIFY(limit.isSet());
            try {
                takeBackup(file, Kind::Manual, QDateTime(QDate(2026, 5, 2), QTime(8, 0)));
            } catch (const DbError& e) {
                description = e.description();
            }
        }
        QVERIFY2(description.startsWith(QStringLiteral("复制数据库失败：磁盘")), qPrintable(description));
        QCOMPARE(
            QDir(folderFor(file)).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(earlier).fileName() });
        QCOMPARE(integrityProblems(earlier), QString());
        QCOMPARE(scoresIn(earlier), 2000);
    }

    // Copies of the database are their owner's alone from their first byte, whatever the umask:
    // the backup folder (one made earlier with wider permissions is narrowed), a backup and its
    // journal while they are written and once named, the files a restore prepares and the copy
    // of the replaced database.
    void copiesAreOwnerOnly()
    {
        const Umask open(0);
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 300);
        const QString folder = folderFor(file);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QDateTime when(QDate(2026, 6, 1), QTime(7, 0));
        const QString partial = fileNameFor(file, when, Kind::Automatic) + QStringLiteral(".partial");

        // The source's exclusive lock holds the copy back once its file is there.
        const TestConnection source(file);
        QVERIFY(source.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        source.addScores(1);
        QString copy;
        std::thread backup([&] {
            try {
                copy = takeBackup(file, Kind::Automatic, when);
            } catch (const DbError& e) {
                qWarning() << e.description();
            }
        });
        QDeadlineTimer deadline(4000);
        while (!QFile::exists(partial) && !deadline.hasExpired())
            QThread::msleep(5);
        const int folderWhileWritten = permissionsOf(folder);
        const int partialWhileWritten = permissionsOf(partial);
        source.exec(QStringLiteral("COMMIT"));
        backup.join();
        QCOMPARE(folderWhileWritten, 0700);
        QCOMPARE(partialWhileWritten, 0600);
        QVERIFY(!copy.isEmpty());
        QCOMPARE(permissionsOf(copy), 0600);
        QCOMPARE(scoresIn(copy), 301);
        // SQLite gives a journal or log the permissions of its database: the copy's are its owner's too.
        {
            const TestConnection opened(copy);
            QVERIFY(opened.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            opened.addScores(1);
            QCOMPARE(permissionsOf(copy + QStringLiteral("-wal")), 0600);
        }

        PreparedRestore prepared(copy, file);
        const QStringList work = QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(work.size(), 1);
        QCOMPARE(permissionsOf(QDir(folder).filePath(work[0])), 0700);
        const QFileInfoList preparedFiles
            = QDir(QDir(folder).filePath(work[0])).entryInfoList(QDir::Files | QDir::Hidden);
        QVERIFY(!preparedFiles.isEmpty());
        for (const QFileInfo& f : preparedFiles)
            QCOMPARE(permissionsOf(f.filePath()), 0600);
        QCOMPARE(permissionsOf(prepared.replace()), 0600);
        QCOMPARE(permissionsOf(takeDailyBackup(file, when.addDays(1))), 0600);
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
        // A table of the program's name in another shape: its rows are not the program's rows.
        QTest::newRow("score as text")
            << "DROP TABLE 成绩信息\nCREATE TABLE 成绩信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 学号 TEXT, "
               "科目名称 TEXT, 学期信息 TEXT, 分数 TEXT)"
            << "表“成绩信息”：列“分数”的类型是 TEXT（应为 REAL）";
        QTest::newRow("a column missing, one more")
            << "DROP TABLE 学生信息\nCREATE TABLE 学生信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 学号 TEXT, "
               "姓名 TEXT, 备注 TEXT)"
            << "表“学生信息”：缺少列“所属班级”，多出列“备注”";
        QTest::newRow("the score's check dropped")
            << "DROP TABLE 成绩信息\nCREATE TABLE 成绩信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 学号 TEXT, "
               "科目名称 TEXT, 学期信息 TEXT, 分数 REAL, 考试编号 INTEGER, 成绩标记 TEXT)"
            << "表“成绩信息”：列的约束或定义与本程序的不同";
        QTest::newRow("a view in a table's place")
            << "DROP TABLE 科目信息\nCREATE VIEW 科目信息 AS SELECT 1 AS ID, '语文' AS 科目名称"
            << "“科目信息”是视图，不是表";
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
        } else if (damage != QLatin1String("missing")) {
            makeScoreDatabase(candidate, 5);
            const TestConnection c(candidate);
            for (const QString& statement : damage.split(u'\n'))
                QVERIFY(c.exec(statement));
        }

        try {
            restore(candidate, current);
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

        const QString kept = restore(older, current);
        QVERIFY(kept.endsWith(QStringLiteral("-before-restore.db")));
        QCOMPARE(scoresIn(current), 40);
        QCOMPARE(scoresIn(kept), 65);
        QCOMPARE(integrityProblems(current), QString());
    }

    // Whatever else a restored file holds stays out: only the rows of the program's tables come
    // along, into the program's own schema, so nothing in the file can run later.
    void restoreTakesOnlyTheRows_data()
    {
        // planted: statements, one a line, run on a score database of two students and two scores;
        // then action runs on the restored database, and check gives the expected figure.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("check");
        QTest::addColumn<double>("expected");
        QTest::newRow("a trigger that deletes the students when a score is saved")
            << "CREATE TRIGGER wipe AFTER INSERT ON 成绩信息 BEGIN DELETE FROM 学生信息; END"
            << "触发器“wipe”"
            << "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数) VALUES ('S2', '数学', '2026上', 60)"
            << "SELECT COUNT(*) FROM 学生信息" << 2.0;
        QTest::newRow("a trigger that adds an administrator")
            << "CREATE TRIGGER promote AFTER UPDATE ON 成绩信息 BEGIN INSERT INTO 管理员信息 (管理员名称, 密码) "
               "VALUES ('mallory', 'x'); END"
            << "触发器“promote”"
            << "UPDATE 成绩信息 SET 分数 = 90 WHERE 学号 = 'S1'"
            << "SELECT COUNT(*) FROM 管理员信息" << 1.0;
        QTest::newRow("the score view changed")
            << "DROP VIEW viw成绩\nCREATE VIEW viw成绩 AS SELECT 学号, 学号 AS 姓名, '' AS 所属班级, 科目名称, "
               "学期信息, 100 AS 分数 FROM 成绩信息"
            << "视图“viw成绩”（与本程序的不同，恢复为本程序的）"
            << ""
            << "SELECT SUM(分数) FROM viw成绩" << 150.0;
        QTest::newRow("an index and a table of its own")
            << "CREATE INDEX peek ON 学生信息 (姓名)\nCREATE TABLE notes (t TEXT)\nINSERT INTO notes VALUES ('x')"
            << "索引“peek”、表“notes”"
            << ""
            << "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('peek', 'notes')" << 0.0;
    }
    void restoreTakesOnlyTheRows()
    {
        QFETCH(QString, planted);
        QFETCH(QString, leftOut);
        QFETCH(QString, action);
        QFETCH(QString, check);
        QFETCH(double, expected);
        QTemporaryDir dir;
        const QString current = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 3);
        QVERIFY(TestConnection(current).exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        const QString crafted = makeScoreDatabase(dir.filePath(QStringLiteral("crafted.db")), 0);
        {
            const TestConnection c(crafted);
            QVERIFY(c.exec(QStringLiteral("INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES ('S1', '甲', '一班'), "
                                          "('S2', '乙', '一班')")));
            QVERIFY(c.exec(QStringLiteral("INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数) VALUES "
                                          "('S1', '语文', '2026上', 70), ('S2', '语文', '2026上', 80)")));
            for (const QString& statement : planted.split(u'\n'))
                QVERIFY(c.exec(statement));
        }

        PreparedRestore prepared(crafted, current);
        QCOMPARE(prepared.leftOut().join(QStringLiteral("、")), leftOut);
        prepared.replace();

        const TestConnection restored(current);
        QCOMPARE(restored.scores(), 2);
        if (!action.isEmpty())
            QVERIFY(restored.exec(action));
        QSqlQuery q(restored.db());
        QVERIFY(q.exec(check) && q.next());
        QCOMPARE(q.value(0).toDouble(), expected);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // The file the user chose is restored as it is on its own: not through a -wal and -shm left
    // beside it, and whatever its page size.
    void restoreReadsTheChosenFileAlone_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("staleLog");
        QTest::newRow("stale write-ahead log beside it") << 4096 << true;
        QTest::newRow("another page size") << 1024 << false;
        QTest::newRow("larger page size, stale log") << 16384 << true;
    }
    void restoreReadsTheChosenFileAlone()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, staleLog);
        QTemporaryDir dir;
        const QString current = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 3);
        QVERIFY(TestConnection(current).exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        const QString chosen = dir.filePath(QStringLiteral("chosen.db"));
        {
            const QString writing = dir.filePath(QStringLiteral("writing.db"));
            const TestConnection w(writing);
            QVERIFY(w.exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)));
            QSqlDatabase db = w.db();
            QVERIFY(Schema::createSqlite(db, QStringLiteral("admin"), QStringLiteral("pw")));
            w.addScores(40);
            QVERIFY(w.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(w.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            QVERIFY(w.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            w.addScores(7); // only in the log: not part of the file on its own
            for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
                if (suffix.isEmpty() || staleLog)
                    QVERIFY(QFile::copy(writing + suffix, chosen + suffix));
        }

        restore(chosen, current);
        QCOMPARE(scoresIn(current), 40);
        QCOMPARE(integrityProblems(current), QString());
        if (staleLog)
            QVERIFY(QFile::exists(chosen + QStringLiteral("-wal"))); // the user's files are not touched
    }

    // A clock that was once ahead left automatic backups dated in the future: today's copy is
    // kept all the same, those copies are named and neither counted nor removed, and the copies
    // dated rightly rotate by their own dates as before.
    void clockOnceAheadKeepsToday()
    {
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 3);
        const QDateTime ahead(QDate(2030, 3, 1), QTime(8, 0));
        for (int day = 0; day < 20; ++day)
            QVERIFY(!takeDailyBackup(file, ahead.addDays(day)).isEmpty());
        const auto autoName = [](const QDateTime& when) {
            return when.toString(QStringLiteral("'DataResult-'yyyyMMdd-HHmmss'-auto.db'"));
        };
        QStringList future; // what the clock's own rotation kept: its last 14 days
        for (int day = 6; day < 20; ++day)
            future << autoName(ahead.addDays(day));

        const QDateTime now(QDate(2026, 12, 25), QTime(9, 30));
        QStringList later;
        const QString today = takeDailyBackup(file, now, &later);
        QCOMPARE(QFileInfo(today).fileName(), autoName(now));
        QVERIFY(QFile::exists(today));
        QCOMPARE(later, future);

        for (int day = 1; day < 20; ++day) {
            QVERIFY(!takeDailyBackup(file, now.addDays(day), &later).isEmpty());
            QCOMPARE(later, future);
        }
        QStringList expected;
        for (int day = 6; day < 20; ++day)
            expected << autoName(now.addDays(day));
        QCOMPARE(backupsIn(file), expected + future);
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

    // The day's copy on a thread of its own: reported when it ends; one stopped at any point leaves
    // no half-written file and reports nothing, and the next start takes the day's copy.
    void backgroundBackupEndsOrStopsWhole()
    {
        QTemporaryDir dir;
        const QString file = makeScoreDatabase(dir.filePath(QStringLiteral("DataResult.db")), 20000);
        const QDateTime day(QDate(2026, 5, 4), QTime(8, 0));

        std::atomic<bool> stopped { true };
        QVERIFY_THROWS_EXCEPTION(DbError, takeDailyBackup(file, day, nullptr, &stopped));
        QCOMPARE(backupsIn(file), QStringList {});

        {
            BackgroundBackup backup;
            QSignalSpy ends(&backup, &BackgroundBackup::finished);
            backup.start(file, day);
            backup.stop(); // at once: before, during or after the copy
            QTest::qWait(0);
            QCOMPARE(ends.count(), 0);
            const QStringList left = backupsIn(file);
            QVERIFY2(left.isEmpty() || left == QStringList { QStringLiteral("DataResult-20260504-080000-auto.db") },
                qPrintable(left.join(u' ')));
            if (!left.isEmpty())
                QCOMPARE(integrityProblems(QDir(folderFor(file)).filePath(left[0])), QString());
            for (const QString& name : left)
                QFile::remove(QDir(folderFor(file)).filePath(name));
        }

        BackgroundBackup backup;
        QSignalSpy ends(&backup, &BackgroundBackup::finished);
        backup.start(file, day);
        QTRY_COMPARE(ends.count(), 1);
        QVERIFY(!backup.isRunning());
        const QString taken = ends[0][0].toString();
        QCOMPARE(ends[0][1].toStringList(), QStringList {});
        QCOMPARE(ends[0][2].toString(), QString());
        QCOMPARE(QFileInfo(taken).fileName(), QStringLiteral("DataResult-20260504-080000-auto.db"));
        QCOMPARE(integrityProblems(taken), QString());
        QCOMPARE(backupsIn(file), QStringList { QFileInfo(taken).fileName() });
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
