#include "support/FakeTdsServer.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace {

enum PacketType : quint8 {
    SqlBatch = 0x01,
    Rpc = 0x03,
    Reply = 0x04,
    Attention = 0x06,
    Login7 = 0x10,
    PreLogin = 0x12
};

// SQL_Latin1_General_CP1_CI_AS; the text of these tests is sent as nvarchar.
const QByteArray kCollation = QByteArray::fromHex("0904d00034");

template <typename T> QByteArray le(T v)
{
    QByteArray b(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray utf16(const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
QByteArray bVarChar(const QString& s) { return char(s.size()) + utf16(s); }
QByteArray usVarChar(const QString& s) { return le<quint16>(quint16(s.size())) + utf16(s); }
QByteArray withLength(quint8 token, const QByteArray& body)
{
    return char(token) + le<quint16>(quint16(body.size())) + body;
}

QByteArray done(quint16 status, quint64 rows = 0, quint8 token = 0xFD)
{
    return char(token) + le<quint16>(status) + le<quint16>(0xC1) + le<quint64>(rows);
}

QByteArray resultSet(const QVector<FakeTdsServer::Column>& row)
{
    QByteArray meta = char(0x81) + le<quint16>(quint16(row.size()));
    QByteArray values = QByteArray(1, char(0xD1));
    for (const FakeTdsServer::Column& c : row) {
        meta += le<quint32>(0) + le<quint16>(0x0001) + c.typeInfo + bVarChar(c.name);
        values += c.value;
    }
    return meta + values + done(0x0010, 1);
}

QString text16(const QByteArray& bytes, int offset, int chars)
{
    if (offset < 0 || chars <= 0 || offset + chars * 2 > bytes.size())
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + offset), chars);
}

// The login's strings: offset and length pairs after the fixed part. The password is
// scrambled byte by byte (nibbles swapped, then XOR 0xA5).
FakeTdsServer::Login parseLogin(const QByteArray& body)
{
    auto field = [&](int index, bool password = false) {
        const int at = 36 + 4 * index;
        if (body.size() < at + 4) // a login cut short names nothing
            return QString();
        const int offset = qFromLittleEndian<quint16>(body.constData() + at);
        const int chars = qFromLittleEndian<quint16>(body.constData() + at + 2);
        QByteArray raw = body.mid(offset, chars * 2);
        if (password) {
            for (char& b : raw) {
                const quint8 x = quint8(b) ^ 0xA5;
                b = char(quint8((x << 4) | (x >> 4)));
            }
            return text16(raw, 0, chars);
        }
        return text16(body, offset, chars);
    };
    FakeTdsServer::Login l;
    if (body.size() < 8)
        return l;
    l.tdsVersion = qFromLittleEndian<quint32>(body.constData() + 4);
    l.hostName = field(0);
    l.user = field(1);
    l.password = field(2, true);
    l.appName = field(3);
    l.serverName = field(4);
    l.database = field(8);
    return l;
}

class Connection
{
public:
    Connection(QTcpSocket& socket, const std::atomic<bool>& stop)
        : m_socket(socket)
        , m_stop(stop)
    {
    }

    // One message, which may span several packets; false once the client is gone.
    bool read(quint8& type, QByteArray& body)
    {
        body.clear();
        for (;;) {
            QByteArray header;
            if (!readExactly(8, header))
                return false;
            type = quint8(header[0]);
            const int length = qFromBigEndian<quint16>(header.constData() + 2);
            QByteArray part;
            if (!readExactly(length - 8, part))
                return false;
            body += part;
            if (header[1] & 0x01)
                return true;
        }
    }

    void send(const QByteArray& payload)
    {
        constexpr int kRoom = 4096 - 8;
        for (int at = 0; at < payload.size() || at == 0; at += kRoom) {
            const QByteArray part = payload.mid(at, kRoom);
            const bool last = at + kRoom >= payload.size();
            QByteArray header(8, '\0');
            header[0] = char(Reply);
            header[1] = char(last ? 0x01 : 0x00);
            qToBigEndian<quint16>(quint16(part.size() + 8), header.data() + 2);
            header[6] = char(at / kRoom + 1);
            m_socket.write(header + part);
        }
        m_socket.waitForBytesWritten(1000);
    }

private:
    bool readExactly(int n, QByteArray& out)
    {
        while (m_socket.bytesAvailable() < n) {
            if (m_stop || m_socket.state() != QAbstractSocket::ConnectedState)
                return false;
            m_socket.waitForReadyRead(50);
        }
        out = m_socket.read(n);
        return true;
    }

    QTcpSocket& m_socket;
    const std::atomic<bool>& m_stop;
};

} // namespace

FakeTdsServer::Column FakeTdsServer::nvarchar(const QString& name, const QString& value, int length)
{
    return { name, char(0xE7) + le<quint16>(quint16(length * 2)) + kCollation,
        le<quint16>(quint16(value.size() * 2)) + utf16(value) };
}

FakeTdsServer::Column FakeTdsServer::nchar(const QString& name, const QString& value)
{
    Column c = nvarchar(name, value);
    c.typeInfo = char(0xEF) + le<quint16>(quint16(value.size() * 2)) + kCollation;
    return c;
}

FakeTdsServer::Column FakeTdsServer::varchar(const QString& name, const QByteArray& value)
{
    return { name, char(0xA7) + le<quint16>(100) + kCollation, le<quint16>(quint16(value.size())) + value };
}

FakeTdsServer::Column FakeTdsServer::integer(const QString& name, int bytes, qint64 value)
{
    return { name, QByteArray(1, char(0x26)) + char(bytes), char(bytes) + le<qint64>(value).left(bytes) };
}

FakeTdsServer::Column FakeTdsServer::real(const QString& name, float value)
{
    return { name, QByteArray::fromHex("6d04"), char(4) + le<float>(value) };
}

FakeTdsServer::Column FakeTdsServer::floating(const QString& name, double value)
{
    return { name, QByteArray::fromHex("6d08"), char(8) + le<double>(value) };
}

FakeTdsServer::Column FakeTdsServer::money(const QString& name, int bytes, qint64 tenThousandths)
{
    // money: the high 32 bits first, then the low 32 bits
    const QByteArray value = bytes == 4
        ? le<qint32>(qint32(tenThousandths))
        : le<qint32>(qint32(tenThousandths >> 32)) + le<quint32>(quint32(tenThousandths));
    return { name, QByteArray(1, char(0x6E)) + char(bytes), char(bytes) + value };
}

FakeTdsServer::Column FakeTdsServer::decimal(
    const QString& name, bool numeric, int precision, int scale, qint64 unscaled)
{
    const int size = precision <= 9 ? 5 : 9;
    const QByteArray magnitude = le<quint64>(quint64(qAbs(unscaled))).left(size - 1);
    return { name, QByteArray(1, char(numeric ? 0x6C : 0x6A)) + char(size) + char(precision) + char(scale),
        QByteArray(1, char(size)) + char(unscaled < 0 ? 0 : 1) + magnitude };
}

FakeTdsServer::Column FakeTdsServer::datetime(const QString& name, const QDateTime& value)
{
    const qint32 days = qint32(QDate(1900, 1, 1).daysTo(value.date()));
    const quint32 ticks = quint32(value.time().msecsSinceStartOfDay() * 3 / 10);
    return { name, QByteArray::fromHex("6f08"), char(8) + le<qint32>(days) + le<quint32>(ticks) };
}

FakeTdsServer::Column FakeTdsServer::date(const QString& name, QDate value)
{
    return { name, QByteArray(1, char(0x28)), char(3) + le<quint32>(quint32(QDate(1, 1, 1).daysTo(value))).left(3) };
}

FakeTdsServer::Column FakeTdsServer::bit(const QString& name, bool value)
{
    return { name, QByteArray::fromHex("6801"), QByteArray(1, char(1)) + char(value ? 1 : 0) };
}

FakeTdsServer::FakeTdsServer()
{
    // The driver asks for the type information of timestamps when it connects.
    answer(QStringLiteral("sp_datatype_info"),
        { nvarchar(QStringLiteral("TYPE_NAME"), QStringLiteral("datetime")),
            integer(QStringLiteral("DATA_TYPE"), 2, 93), integer(QStringLiteral("COLUMN_SIZE"), 4, 23) });
}

FakeTdsServer::~FakeTdsServer()
{
    m_stop = true;
    wait();
}

void FakeTdsServer::answer(const QString& marker, const QVector<Column>& row)
{
    m_replies.append({ marker, row, 0, {} });
}

void FakeTdsServer::fail(const QString& marker, int number, const QString& message)
{
    m_replies.append({ marker, {}, number, message });
}

quint16 FakeTdsServer::listen()
{
    start();
    m_listening.acquire();
    return m_port;
}

void FakeTdsServer::dropConnection()
{
    m_stop = true;
    wait(); // the thread's socket and listener are gone with it
}

FakeTdsServer::Login FakeTdsServer::login() const
{
    QMutexLocker lock(&m_mutex);
    return m_login;
}

QStringList FakeTdsServer::batches() const
{
    QMutexLocker lock(&m_mutex);
    return m_batches;
}

QByteArray FakeTdsServer::replyTo(const QString& sql) const
{
    for (const Reply& r : m_replies) {
        if (!sql.contains(r.marker))
            continue;
        if (r.errorNumber == 0)
            return resultSet(r.row);
        const QByteArray error = le<qint32>(r.errorNumber) + char(1) + char(16) + usVarChar(r.errorMessage)
            + bVarChar(QStringLiteral("fake")) + bVarChar(QString()) + le<qint32>(1);
        return withLength(0xAA, error) + done(0x0002);
    }
    return done(0x0000);
}

void FakeTdsServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    m_port = server.serverPort();
    m_listening.release();
    while (!m_stop && !server.hasPendingConnections())
        server.waitForNewConnection(50);
    if (m_stop)
        return;
    QTcpSocket* socket = server.nextPendingConnection();
    Connection c(*socket, m_stop);
    quint8 type = 0;
    QByteArray body;
    while (c.read(type, body)) {
        switch (type) {
        case PreLogin: // version, and no encryption
            c.send(QByteArray::fromHex("00000b0006"
                                       "01001100"
                                       "01"
                                       "ff"
                                       "0f0007d00000"
                                       "02"));
            break;
        case Login7: {
            const Login l = parseLogin(body);
            {
                QMutexLocker lock(&m_mutex);
                m_login = l;
            }
            const QByteArray ack = char(1) + QByteArray::fromHex("74000004")
                + bVarChar(QStringLiteral("Microsoft SQL Server")) + QByteArray::fromHex("0f0007d0");
            const QByteArray database = char(1) + bVarChar(l.database) + bVarChar(QStringLiteral("master"));
            c.send(withLength(0xE3, database) + withLength(0xAD, ack) + done(0x0000));
            break;
        }
        case SqlBatch: {
            const int headers = int(qFromLittleEndian<quint32>(body.constData()));
            const QString sql = text16(body, headers, int(body.size() - headers) / 2);
            {
                QMutexLocker lock(&m_mutex);
                m_batches.append(sql);
            }
            c.send(replyTo(sql));
            break;
        }
        case Rpc: // the driver's own calls (cursors for its session settings)
            c.send(done(0x0000, 0, 0xFE));
            break;
        case Attention:
            c.send(done(0x0020));
            break;
        default:
            c.send(done(0x0000));
        }
    }
}
