#include "data/AdoType.h"
#include "data/BackgroundRelease.h"
#include "data/ColumnStore.h"

#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<int> g_afterwards { 0 };
void countAfterwards() { ++g_afterwards; }
} // namespace

// A result let go on a thread of the pool: a long one ends there, a short one here, one that has
// another owner lives on; what follows the release runs once it has gone.
class TestBackgroundRelease : public QObject
{
    Q_OBJECT

    static RecordsetPtr rows(int count)
    {
        ColumnStore store(1);
        store.reserve(count);
        for (int r = 0; r < count; ++r) {
            store.appendInteger(0, r);
            store.finishRow();
        }
        store.finishBuilding();
        return std::make_shared<Recordset>(QVector<FieldInfo> { { "ID", AdoType::Integer } }, std::move(store));
    }

private slots:
    void release_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("endsHere");
        QTest::newRow("long result, ends on the pool") << 200000 << false << true << false;
        QTest::newRow("short result, ends here") << 10 << false << true << true;
        QTest::newRow("long result with another owner lives on") << 200000 << true << false << false;
    }
    void release()
    {
        QFETCH(int, count);
        QFETCH(bool, otherOwner);
        QFETCH(bool, ends);
        QFETCH(bool, endsHere);
        g_afterwards = 0;
        RecordsetPtr rs = rows(count);
        const std::weak_ptr<Recordset> watch = rs;
        std::atomic<QThread*> endedOn { nullptr };
        connect(
            rs.get(), &QObject::destroyed, rs.get(), [&] { endedOn = QThread::currentThread(); }, Qt::DirectConnection);
        RecordsetPtr other = otherOwner ? rs : nullptr;

        releaseInBackground(std::move(rs), &countAfterwards);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));

        QCOMPARE(watch.expired(), ends);
        QCOMPARE(g_afterwards.load(), 1);
        if (ends)
            QCOMPARE(endedOn.load() == QThread::currentThread(), endsHere);
        else
            QCOMPARE(other->storedValues().rowCount(), count); // untouched
    }
};

QTEST_GUILESS_MAIN(TestBackgroundRelease)
#include "tst_backgroundrelease.moc"
