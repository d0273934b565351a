#include "data/BackgroundQuery.h"

#include "data/SqliteResultReader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

namespace {
QString nextConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("scorebook-background-%1").arg(++counter);
}
} // namespace

BackgroundQuery::BackgroundQuery(const QString& databaseFile, const QString& statement, QObject* parent)
    : QObject(parent)
{
    QThread* owner = thread();
    m_thread = QThread::create([this, databaseFile, statement, owner] {
        // The connection is made, used and removed on this thread alone.
        const QString name = nextConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(databaseFile);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            try {
                if (!db.open())
                    throw DbError(db.lastError().nativeErrorCode().toInt(), db.lastError().text());
                RecordsetPtr rs = readSqliteResult(db, statement, {}, { -1, nullptr, &m_stop, &m_rowsRead });
                rs->moveToThread(owner);
                m_result = std::move(rs);
            } catch (const DbError& e) {
                m_error = e;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    connect(m_thread, &QThread::finished, this, &BackgroundQuery::finished);
    m_thread->start();
}

BackgroundQuery::~BackgroundQuery()
{
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

RecordsetPtr BackgroundQuery::take()
{
    m_thread->wait();
    if (m_error)
        throw *m_error;
    return std::exchange(m_result, nullptr);
}
