#include "data/WholeFile.h"
#include "support/FileSizeLimit.h"
#include "support/Umask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Files written whole or not at all: on a full disk (a file-size limit) the file that was there
// stays as it was, nothing half-written is left beside it, and the reason is given in Chinese.
class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteKeepsWhatWasThere_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("write over a file") << false << QByteArray("[UserDefault]\r\nSqlUser=sa\r\n");
        QTest::newRow("write of a new file") << false << QByteArray();
        QTest::newRow("copy over a file") << true << QByteArray("the earlier workbook");
    }
    void failedWriteKeepsWhatWasThere()
    {
        QFETCH(bool, copied);
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = dir.filePath(QStringLiteral("target"));
        if (!before.isEmpty())
            put(target, before);
        const QByteArray large(64 * 1024, 'x');
        const QString source = elsewhere.filePath(QStringLiteral("source"));
        put(source, large);

        QString problem;
        {
            const FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            problem = copied ? WholeFile::copy(source, target, WholeFile::Access::Usual)
                             : WholeFile::write(target, large, WholeFile::Access::OwnerOnly);
        }
        QVERIFY2(problem.contains(QStringLiteral("文件超出了允许的大小")), qPrintable(problem));
        QCOMPARE(problem.contains(QStringLiteral("原来的文件保持不变")), !before.isEmpty());
        QCOMPARE(contentsOf(target), before.isEmpty() ? QByteArray("(missing)") : before);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, before.isEmpty() ? QStringList {} : QStringList { QStringLiteral("target") });

        // Without the limit the same write goes through whole.
        const QString done = copied ? WholeFile::copy(source, target, WholeFile::Access::Usual)
                                    : WholeFile::write(target, large, WholeFile::Access::OwnerOnly);
        QCOMPARE(done, QString());
        QCOMPARE(contentsOf(target), large);
    }

    // A new file is readable by those it is for from its creation (the umask at its worst here);
    // a file replaced keeps its own permissions.
    void permissions_data()
    {
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("expected");
        QTest::newRow("owner only, new") << int(WholeFile::Access::OwnerOnly) << 0 << 0600;
        QTest::newRow("usual, new") << int(WholeFile::Access::Usual) << 0 << 0666;
        QTest::newRow("owner only over a file of 0640") << int(WholeFile::Access::OwnerOnly) << 0640 << 0640;
        QTest::newRow("usual over an owner-only file") << int(WholeFile::Access::Usual) << 0600 << 0600;
    }
    void permissions()
    {
        QFETCH(int, access);
        QFETCH(int, existing);
        QFETCH(int, expected);
        const Umask mask(0);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        if (existing) {
            put(target, "old");
            QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(existing)) == 0);
        }
        QCOMPARE(WholeFile::write(target, "new", WholeFile::Access(access)), QString());
        QCOMPARE(contentsOf(target), QByteArray("new"));
        QCOMPARE(int(permissionsOf(target)), expected);
    }
};

QTEST_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
