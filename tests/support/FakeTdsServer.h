#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>

// SQL Server's side of TDS 7.4 as far as FreeTDS needs it to log in and fetch a result:
// it records the login and every SQL batch, and answers each batch with the one-row
// result or the error set up for it. It serves one connection on 127.0.0.1 in a thread
// of its own, since the client blocks the test's thread while it talks.
class FakeTdsServer : public QThread
{
public:
    // One column of a result: its TYPE_INFO and the bytes of its value in a row.
    struct Column
    {
        QString name;
        QByteArray typeInfo;
        QByteArray value;
    };
    static Column nvarchar(const QString& name, const QString& value, int length = 255); // nvarchar(length)
    static Column nchar(const QString& name, const QString& value);
    static Column varchar(const QString& name, const QByteArray& value);
    static Column integer(const QString& name, int bytes, qint64 value); // tinyint 1, smallint 2, int 4, bigint 8
    static Column real(const QString& name, float value);
    static Column floating(const QString& name, double value);
    static Column money(const QString& name, int bytes, qint64 tenThousandths); // money 8, smallmoney 4
    static Column decimal(const QString& name, bool numeric, int precision, int scale, qint64 unscaled);
    static Column datetime(const QString& name, const QDateTime& value);
    static Column date(const QString& name, QDate value);
    static Column bit(const QString& name, bool value);

    struct Login
    {
        quint32 tdsVersion = 0;
        QString hostName, user, password, appName, serverName, database;
    };

    FakeTdsServer();
    ~FakeTdsServer() override;

    // Batches whose text contains marker get this answer; other batches get an empty "done".
    void answer(const QString& marker, const QVector<Column>& row);
    void fail(const QString& marker, int number, const QString& message);

    // Starts listening; returns the port.
    quint16 listen();
    // The server goes away: the connection is closed when this returns; nothing more is answered.
    void dropConnection();

    Login login() const;
    QStringList batches() const;

protected:
    void run() override;

private:
    struct Reply
    {
        QString marker;
        QVector<Column> row;
        int errorNumber = 0;
        QString errorMessage;
    };
    QByteArray replyTo(const QString& sql) const;

    QVector<Reply> m_replies;
    mutable QMutex m_mutex;
    Login m_login;
    QStringList m_batches;
    QSemaphore m_listening;
    quint16 m_port = 0;
    std::atomic<bool> m_stop { false };
};
