#include "data/DataLocations.h"
#include "data/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the settings file and the embedded database go, for a writable and a read-only program folder.
class TestDataLocations : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("settingsBesideProgram");
        QTest::addColumn<QString>("settingsIn");
        QTest::addColumn<QString>("databaseIn");
        QTest::newRow("build tree") << true << false << "program"
                                    << "program";
        QTest::newRow("portable copy with its settings") << true << true << "program"
                                                         << "program";
        QTest::newRow("installed") << false << false << "config"
                                   << "data";
        QTest::newRow("installed, settings laid beside it") << false << true << "program"
                                                            << "data";
    }
    void rule()
    {
        QFETCH(bool, writable);
        QFETCH(bool, settingsBesideProgram);
        QFETCH(QString, settingsIn);
        QFETCH(QString, databaseIn);
        QTemporaryDir root;
        QHash<QString, QString> folder;
        for (const char* name : { "program", "config", "data" }) {
            folder[QLatin1String(name)] = root.filePath(QLatin1String(name));
            QVERIFY(QDir().mkpath(folder[QLatin1String(name)]));
        }
        if (settingsBesideProgram) {
            QFile f(folder["program"] + QStringLiteral("/UserDefault.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const DataLocations where = chooseDataLocations(folder["program"], writable, folder["config"], folder["data"]);
        QCOMPARE(where.settingsFile, QDir::toNativeSeparators(folder[settingsIn] + QStringLiteral("/UserDefault.ini")));
        QCOMPARE(where.dataFolder, QDir::toNativeSeparators(folder[databaseIn] + u'/'));
    }

    // The test's own folder in the build tree can be written: the files stay beside the executable.
    void buildTreeKeepsFilesBesideTheExecutable()
    {
        const QString here = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/');
        QCOMPARE(AppPath(), here);
        QCOMPARE(settingsFilePath(), here + QStringLiteral("UserDefault.ini"));
    }
};

QTEST_MAIN(TestDataLocations)
#include "tst_datalocations.moc"
