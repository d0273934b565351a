#include "data/BackgroundQuery.h"

#include "data/SqliteResultReader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
QString nextConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("scorebook-background-%1").arg(++counter);
}

// The connection is made, used and removed on the calling thread alone.
RecordsetPtr readOnConnectionOfItsOwn(
    const std::function<QSqlDatabase(const QString&)>& make, const std::function<RecordsetPtr(QSqlDatabase&)>& read)
{
    const QString name = nextConnectionName();
    RecordsetPtr rs;
    std::optional<DbError> error;
    {
        QSqlDatabase db = make(name);
        try {
            if (!db.open()) {
                const QSqlError e = db.lastError();
                throw DbError(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
            }
            rs = read(db);
        } catch (const DbError& e) {
            error = e;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (error)
        throw *error;
    return rs;
}
} // namespace

BackgroundQuery::BackgroundQuery(const QString& databaseFile, const QString& statement, int firstRows, QObject* parent)
    : QObject(parent)
{
    start([this, databaseFile, statement, firstRows] {
        return readOnConnectionOfItsOwn(
            [&](const QString& name) {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(databaseFile);
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
                return db;
            },
            [&](QSqlDatabase& db) {
                return readSqliteResult(db, statement, {}, { firstRows, &m_complete, &m_stop, &m_rowsRead });
            });
    });
}

BackgroundQuery::BackgroundQuery(const LikeConnection& like, const QString& statement, QObject* parent)
    : QObject(parent)
{
    start([this, like, statement] {
        return readOnConnectionOfItsOwn(
            [&](const QString& name) { return QSqlDatabase::cloneDatabase(like.connectionName, name); },
            [&](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if ((!like.setup.isEmpty() && !q.exec(like.setup)) || !q.exec(statement)) {
                    const QSqlError e = q.lastError();
                    throw DbError(
                        e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
                }
                return readServerResult(q, like.driver, { -1, nullptr, &m_stop, &m_rowsRead });
            });
    });
}

void BackgroundQuery::start(std::function<RecordsetPtr()> read)
{
    QThread* owner = thread();
    m_thread = QThread::create([this, read = std::move(read), owner] {
        try {
            RecordsetPtr rs = read();
            rs->moveToThread(owner);
            m_result = std::move(rs);
        } catch (const DbError& e) {
            m_error = e;
        }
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
