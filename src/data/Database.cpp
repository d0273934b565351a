#include "data/Database.h"

#include "data/BackgroundQuery.h"
#include "data/BatchedStatements.h"
#include "data/CredentialStore.h"
#include "data/DbError.h"
#include "data/DbErrorCause.h"
#include "data/OdbcConnection.h"
#include "data/OwnerOnlyFiles.h"
#include "data/PostgresCancel.h"
#include "data/PostgresPassword.h"
#include "data/Schema.h"
#include "data/ServerResultReader.h"
#include "data/SettingsFile.h"
#include "data/SqlDialect.h"
#include "data/SqliteResultReader.h"
#include "data/SqliteRowInserter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

std::function<void(const QString&)> g_statementLog;

constexpr int kConnectionClosed = 3709;
int g_busyTimeoutMs = 5000;

// The key of the lock every write transaction on a PostgreSQL server takes ("Score" in ASCII).
constexpr qint64 kWriterLock = 0x53636f7265;

QString orDefaultDatabase(const QString& name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("DataResult") : name.trimmed();
}

// SQLite's "database is busy" and "table is locked": another program holds the lock.
// The file holds the administrators' password hashes: a new one is for its owner's eyes only from
// its first byte on. SQLite gives its journal and write-ahead log files the database file's mode.
// On Windows the folder's access rules apply to the new file, as they do to every file there.
// Set when the server password went into the credential store rather than into SqlPSW.
const QString kPasswordInStore = QStringLiteral("SqlPSWInCredentialStore");

// A server password the user gave belongs in the desktop's credential store; the embedded
// database has none.
bool needsStore(const ConnectionSettings& s) { return !s.isEmbedded() && !s.password.isEmpty(); }

bool storePassword(const ConnectionSettings& s)
{
    return needsStore(s) && CredentialStore::write(s.server, s.user, s.password);
}

bool isLockedByAnother(const DbError& e)
{
    const int primary = e.number() & 0xff;
    return primary == 5 || primary == 6;
}

// The connection to a server broke: PostgreSQL's and the ODBC drivers' words for it.
bool isLostConnection(const QString& text)
{
    static const QStringList phrases = { QStringLiteral("server closed the connection"),
        QStringLiteral("no connection to the server"), QStringLiteral("terminating connection"),
        QStringLiteral("could not receive data from server"), QStringLiteral("could not send data to server"),
        QStringLiteral("communication link failure"), QStringLiteral("connection is dead") };
    for (const QString& p : phrases)
        if (text.contains(p, Qt::CaseInsensitive))
            return true;
    return false;
}

// The user chose not to open the database (a file on a network folder).
struct NotOpened
{
};

QString nextConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("scorebook-%1").arg(++counter);
}

} // namespace

void Database::setStatementLog(std::function<void(const QString&)> log) { g_statementLog = std::move(log); }

Database::Database(ConnectionUi& ui)
    : m_connectionName(nextConnectionName())
    , m_ui(&ui)
{
    struct Forget
    {
        ConnectionUi*& ui;
        ~Forget() { ui = nullptr; }
    } forget { m_ui };
    try {
        if (const QString problem = settingsFileProblem(); !problem.isEmpty())
            throw DbError(-1, problem);
        ConnectionSettings s;
        s.user = ReadIni(QStringLiteral("SqlUser"));
        s.password = ReadIni(QStringLiteral("SqlPSW"));
        s.server = ReadIni(QStringLiteral("SqlServer"));
        s.database = ReadIni(QStringLiteral("SqlDataBase"));
        if (s.user.isEmpty()) {
            s.user = ui.inputBox(QStringLiteral("请输入您的sqlserver登陆的用户名!"), QStringLiteral("sa"));
            s.password = ui.inputBox(QStringLiteral("请输入您的sqlserver登陆的密码!"), QString());
            s.server = ui.inputBox(QStringLiteral("请输入您的sqlserver所在的机器名!"), QStringLiteral("(local)"));
            s.database = ui.inputBox(QStringLiteral("请输入您的sqlserver数据库!"), QStringLiteral("DataResult"));
            const bool inStore = storePassword(s);
            WriteIni(QStringLiteral("SqlUser"), s.user);
            WriteIni(QStringLiteral("SqlPSW"), inStore ? QString() : s.password);
            WriteIni(QStringLiteral("SqlServer"), s.server);
            WriteIni(QStringLiteral("SqlDataBase"), s.database);
            if (inStore || !ReadIni(kPasswordInStore).isEmpty())
                WriteIni(kPasswordInStore, inStore ? QStringLiteral("1") : QString());
            if (const QString problem = takeSettingsWriteProblem(); !problem.isEmpty())
                ui.showError(problem + QStringLiteral("\r\n下次启动时还会询问这些设置。"));
            if (!inStore && needsStore(s))
                ui.showError(QStringLiteral(
                    "没有可用的系统凭据存储，SQL Server 密码保存在设置文件“%1”中（只有您的帐户能读取）。")
                                 .arg(settingsFilePath()));
        } else if (!s.isEmbedded() && s.password.isEmpty() && ReadIni(kPasswordInStore) == QLatin1String("1")) {
            // Only a password this program put there is looked for: asking a store costs a round trip.
            if (const auto stored = CredentialStore::read(s.server, s.user))
                s.password = *stored;
        }
        m_settings = s;
        while (true) {
            try {
                connect(s);
                return;
            } catch (const NotOpened&) {
                closeConnection(); // the user chose not to open it; the settings stay
                return;
            } catch (const DbError& e) {
                if (!s.isEmbedded() || !isLockedByAnother(e))
                    throw;
                // The settings are right; the file is busy. Keep them and let the user try again.
                closeConnection();
                if (!ui.askRetry(QStringLiteral("另一个程序正在写入数据库，%1秒内未能打开（%2）。\r\n是否重试?")
                                     .arg(QString::number(g_busyTimeoutMs / 1000.0), e.description())))
                    return;
            }
        }
    } catch (const DbError& e) {
        // The failure trap: tell the user, and make the next start ask for the settings again.
        closeConnection();
        const bool forgotten = WriteIni(QStringLiteral("SqlUser"), QString());
        ui.showError(
            forgotten ? e.description() : e.description() + QStringLiteral("\r\n\r\n") + takeSettingsWriteProblem());
    }
}

Database::Database(const ConnectionSettings& settings, ForReads)
    : m_connectionName(nextConnectionName())
    , m_readsOnly(true)
    , m_settings(settings)
{
    if (!settings.isPostgres())
        throw DbError(-1, QStringLiteral("只读连接只用于 PostgreSQL 数据库服务器（%1）。").arg(settings.server));
    try {
        openPostgres(settings);
    } catch (const DbError&) {
        m_db = QSqlDatabase(); // the destructor does not run: the named connection goes here
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
    m_serverConnected = true;
}

Database::Database(const Likeness& like)
    : m_connectionName(nextConnectionName())
    , m_dialect(like.dialect)
    , m_settings(like.settings)
{
    try {
        if (!like.file.isEmpty()) {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
            m_db.setDatabaseName(like.file);
            m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs));
            if (!m_db.open())
                throw DbError(m_db.lastError().nativeErrorCode().toInt(),
                    QStringLiteral("无法打开数据库文件“%1”：%2").arg(like.file, m_db.lastError().text()));
            return;
        }
        if (like.dialect == SqlDialect::Postgres) {
            openPostgres(like.settings);
        } else {
            m_db = QSqlDatabase::cloneDatabase(like.cloneOf, m_connectionName);
            if (!m_db.open()) {
                const QSqlError e = m_db.lastError();
                throw DbError(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
            }
        }
        m_serverConnected = true;
        if (!like.role.isEmpty())
            setServerRole(like.role);
    } catch (const DbError&) {
        m_db = QSqlDatabase(); // the destructor does not run: the named connection goes here
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

std::function<std::unique_ptr<Database>()> Database::anotherConnection() const
{
    if (!isOpen() || m_readsOnly)
        return {};
    Likeness like { m_settings, QString(), m_dialect, m_serverRole, QString() };
    if (!m_serverConnected) {
        // A second connection sees the same rows only in the same file, and beside the first only
        // where the file is not one computer's alone.
        const QString file = embeddedFile();
        if (m_withoutWal || file.isEmpty() || file == QLatin1String(":memory:")
            || file.startsWith(QLatin1String("file:")))
            return {};
        like.file = file;
    } else if (m_dialect != SqlDialect::Postgres) {
        like.cloneOf = m_connectionName;
    }
    return [like] { return std::unique_ptr<Database>(new Database(like)); };
}

std::unique_ptr<Database> Database::openForReads(const ConnectionSettings& settings)
{
    return std::unique_ptr<Database>(new Database(settings, ForReads {}));
}

void Database::setReadFallback(std::function<Database*(const QString&)> fallback)
{
    m_readFallback = std::move(fallback);
}

void Database::closeConnection()
{
    if (m_db.isValid())
        m_db.close();
}

void Database::setBusyTimeout(int milliseconds) { g_busyTimeoutMs = milliseconds; }

Database::~Database()
{
    if (m_db.isValid()) {
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::connect(const ConnectionSettings& settings)
{
    if (settings.isEmbedded())
        openEmbedded(settings);
    else if (settings.isPostgres())
        openPostgres(settings);
    else
        openOdbc(settings);
    m_serverConnected = !settings.isEmbedded();
    setCurrentDialect(m_dialect);
}

void Database::openEmbedded(const ConnectionSettings& settings)
{
    const QString path = settings.embeddedPath();
    m_dialect = SqlDialect::Sqlite;
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs));
    // SQLite's locks and write-ahead log do not hold over a network file system: several computers
    // writing one file there lose changes or damage it. Such a file opens for this computer alone.
    const QString folder = QFileInfo(path).absolutePath();
    const QString network = m_ui ? m_ui->networkFileSystem(folder) : QString();
    m_withoutWal = !network.isEmpty();
    if (m_withoutWal
        && !m_ui->askRetry(
            QStringLiteral("数据库文件“%1”在网络文件夹上（%2）。内嵌的数据库不能由几台电脑同时使用，"
                           "那样会丢失数据或损坏文件；几台电脑一起使用请用数据库服务器（PostgreSQL "
                           "或 SQL Server）。\r\n是否只在这台电脑上打开它（不用预写日志）？选“否”不打开。")
                .arg(QDir::toNativeSeparators(path), network)))
        throw NotOpened {};
    OwnerOnly::createFile(path); // a new database file: its owner's alone, as its journal and log
    if (!m_db.open())
        throw DbError(m_db.lastError().nativeErrorCode().toInt(),
            QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, m_db.lastError().text()));
    // Readers never wait for a writer in write-ahead logging, and writers only for each other. A file
    // that cannot switch now (another program holds it) stays as it is; the next start tries again.
    QSqlQuery(m_db).exec(
        m_withoutWal ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=WAL"));
    // A new file (or one left empty) gets the schema and the first administrator; the check looks
    // at the tables, not at the file, which SQLite creates empty as soon as it opens it.
    if (!Schema::createSqlite(m_db, ReadOnlySettings::loginUser(), ReadOnlySettings::loginPassword()))
        Schema::upgradeSqlite(m_db); // a file made by an earlier version
}

void Database::openOdbc(const ConnectionSettings& settings)
{
    const QString driver = ReadOnlySettings::odbcDriver();
    const int timeout = ReadOnlySettings::loginTimeoutSeconds();
    // The engine behind the driver decides the dialect: SQL Server, or SQLite through its ODBC driver.
    m_dialect = Odbc::dialectOf(Odbc::driverFamily(driver));
    const QString connectionString = Odbc::connectionString(settings, driver);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        throw DbError(-1,
            QStringLiteral("没有找到 Qt 的 ODBC 数据库驱动（QODBC），无法连接数据库服务器“%1”。").arg(settings.server));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    m_db.setDatabaseName(connectionString);
    m_db.setConnectOptions(Odbc::connectOptions(timeout));
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw DbError(e.nativeErrorCode().toInt(), Odbc::connectFailureText(settings.server, driver, timeout, text));
    }
}

void Database::openPostgres(const ConnectionSettings& settings)
{
    const int timeout = ReadOnlySettings::loginTimeoutSeconds();
    m_dialect = SqlDialect::Postgres;
    const QString host = settings.postgresHost();
    if (host.isEmpty())
        throw DbError(
            -1, QStringLiteral("数据库服务器地址“%1”无法识别，应为 postgresql://主机[:端口]。").arg(settings.server));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DbError(-1,
            QStringLiteral("没有找到 Qt 的 PostgreSQL 数据库驱动（QPSQL），无法连接数据库服务器“%1”。")
                .arg(settings.server));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(host);
    m_db.setPort(settings.postgresPort());
    m_db.setDatabaseName(orDefaultDatabase(settings.database));
    m_db.setUserName(settings.user);
    m_db.setPassword(settings.password);
    // The options reach libpq as its own keywords: a server that does not answer fails after the
    // timeout, text is UTF-8, and a backslash in a literal is an ordinary character.
    // A statement that runs longer than StatementTimeout is stopped by the server and told in Chinese,
    // instead of holding the window for ever.
    m_db.setConnectOptions(QStringLiteral("connect_timeout=%1;client_encoding=UTF8;"
                                          "options='-c standard_conforming_strings=on -c statement_timeout=%2%3'")
                               .arg(timeout)
                               .arg(qint64(ReadOnlySettings::statementTimeoutSeconds()) * 1000)
                               .arg(m_readsOnly ? QStringLiteral(" -c default_transaction_read_only=on") : QString()));
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // The cause in Chinese first (a refused login, a server that does not answer within the
        // timeout), then the server's own words.
        const QString cause = dbErrorCause(text);
        throw DbError(-1,
            QStringLiteral("无法连接数据库服务器“%1”（等待 %2 秒）。%3\r\n%4")
                .arg(settings.server, QString::number(timeout), cause, text.trimmed()));
    }
}

bool Database::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

QString Database::embeddedFile() const
{
    return m_db.isValid() && m_db.driverName() == QLatin1String("QSQLITE") ? m_db.databaseName() : QString();
}

void Database::ensureOpen()
{
    // A server's driver may close the connection itself when it finds it broken.
    const bool lostServer = m_serverConnected && m_db.isValid() && (m_lost || !m_db.isOpen());
    if (!lostServer) {
        if (!isOpen())
            throw DbError(kConnectionClosed,
                QStringLiteral("数据库连接没有打开，无法执行此操作。请检查连接设置后重新启动程序。"));
        return;
    }
    if (m_inTransaction)
        throw DbError(kConnectionClosed, QStringLiteral("与数据库服务器的连接已断开，本次操作没有写入任何内容。"));
    m_db.close();
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_lost = true;
        throw DbError(kConnectionClosed,
            QStringLiteral("与数据库服务器的连接已断开，重新连接失败：%1")
                .arg((e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed()));
    }
    m_lost = false;
    if (!m_serverRole.isEmpty()) {
        // The new connection acts as the account's role again before anything else runs on it.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SET ROLE ") + m_serverRole))
            raise(q.lastError());
    }
}

void Database::raise(const QSqlError& error) const
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // A server that went away (restarted, the network cut): the next action connects again.
    if (m_dialect != SqlDialect::Sqlite && isLostConnection(text))
        m_lost = true;
    throw DbError(error.nativeErrorCode().toInt(), text);
}

QString Database::prepare(const QString& statement) const
{
    QString sql = statement;
    if (m_dialect == SqlDialect::Sqlite)
        sql = adaptForSqlite(sql);
    else if (m_dialect == SqlDialect::Postgres)
        sql = adaptForPostgres(sql);
    return sql;
}

bool Database::isOdbc() const { return m_db.driverName() == QLatin1String("QODBC"); }

RecordsetPtr Database::OpenRecordset(const QString& statement, CursorType, LockType)
{
    return OpenRecordsetReplacing(statement, {});
}

RecordsetPtr Database::OpenRecordsetReplacing(const QString& statement, const std::function<void()>& releaseOld)
{
    try {
        return openReplacingHere(statement, releaseOld);
    } catch (const DbError& e) {
        // Only a server out of reach sends the read elsewhere; a wrong statement fails here as anywhere.
        if (!m_readFallback || !(m_lost || !isOpen() || e.number() == kConnectionClosed))
            throw;
        Database* other = m_readFallback(e.description());
        if (!other || other == this)
            throw;
        return other->OpenRecordsetReplacing(statement, releaseOld);
    }
}

RecordsetPtr Database::openReplacingHere(const QString& statement, const std::function<void()>& releaseOld)
{
    const QString sql = prepare(removeSemicolonsOutsideLiterals(statement.trimmed()));
    if (g_statementLog)
        g_statementLog(sql);
    ensureOpen();
    if (!isOdbc() && canReadSqliteDirectly(m_db))
        return readSqliteResult(m_db, sql, releaseOld);
    return readFromServer(sql, releaseOld, {});
}

RecordsetPtr Database::readFromServer(
    const QString& sql, const std::function<void()>& releaseOld, const ResultReadLimits& limits)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        raise(q.lastError());
    if (releaseOld)
        releaseOld();
    try {
        RecordsetPtr rs = readServerResult(q, { m_dialect, isOdbc() }, limits);
        // The first screen is there; the rest comes on a connection of its own, so the server need
        // not send it here too. Not inside a transaction: a cancelled statement would abort it.
        if (limits.complete && !*limits.complete && m_dialect == SqlDialect::Postgres && !m_inTransaction)
            cancelRunningStatement(m_db);
        return rs;
    } catch (const DbError& e) {
        if (isLostConnection(e.description()))
            m_lost = true;
        throw;
    }
}

RecordsetPtr Database::OpenRecordsetFirstRows(
    const QString& statement, int rows, bool* complete, const std::function<void()>& releaseOld)
{
    ensureOpen();
    const QString sql = prepare(removeSemicolonsOutsideLiterals(statement.trimmed()));
    if (g_statementLog)
        g_statementLog(sql);
    if (isOdbc() || !canReadSqliteDirectly(m_db))
        return readFromServer(sql, releaseOld, { rows, complete });
    return readSqliteResult(m_db, sql, releaseOld, { rows, complete });
}

std::unique_ptr<BackgroundQuery> Database::readInBackground(const QString& statement)
{
    ensureOpen();
    if (m_serverConnected) {
        // A connection of its own like this one, made on the read's thread.
        const QString sql = prepare(removeSemicolonsOutsideLiterals(statement.trimmed()));
        if (g_statementLog)
            g_statementLog(sql);
        return std::make_unique<BackgroundQuery>(
            BackgroundQuery::LikeConnection { m_connectionName, { m_dialect, isOdbc() },
                m_serverRole.isEmpty() ? QString() : QStringLiteral("SET ROLE ") + m_serverRole },
            sql);
    }
    return readFileInBackground(statement, -1);
}

std::unique_ptr<BackgroundQuery> Database::readFirstRowsInBackground(const QString& statement, int rows)
{
    ensureOpen();
    return m_serverConnected ? nullptr : readFileInBackground(statement, rows);
}

std::unique_ptr<BackgroundQuery> Database::readFileInBackground(const QString& statement, int rows)
{
    // A second connection sees the same rows only in the same file.
    const QString file = embeddedFile();
    if (m_withoutWal || !canReadSqliteDirectly(m_db) || file.isEmpty() || file == QLatin1String(":memory:")
        || file.startsWith(QLatin1String("file:")))
        return nullptr;
    const QString sql = prepare(removeSemicolonsOutsideLiterals(statement.trimmed()));
    if (g_statementLog)
        g_statementLog(sql);
    return std::make_unique<BackgroundQuery>(file, sql, rows);
}

void Database::ExeSql(const QString& statement)
{
    const QString sql = prepare(statement);
    if (g_statementLog)
        g_statementLog(sql);
    ensureOpen();
    QSqlQuery q(m_db);
    q.setForwardOnly(true); // a plain statement: no server-side cursor through ODBC
    if (!q.exec(sql))
        raise(q.lastError());
}

void Database::ExeServerSql(const QString& statement, const QString& shown)
{
    if (g_statementLog)
        g_statementLog(shown.isEmpty() ? statement : shown);
    ensureOpen();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(statement))
        raise(q.lastError());
}

void Database::setServerRole(const QString& quotedRole)
{
    if (quotedRole == m_serverRole)
        return;
    ExeServerSql(quotedRole.isEmpty() ? QStringLiteral("RESET ROLE") : QStringLiteral("SET ROLE ") + quotedRole);
    m_serverRole = quotedRole;
}

QString Database::serverPasswordVerifier(const QString& role, const QString& password)
{
    ensureOpen();
    return postgresPasswordVerifier(m_db, role, password);
}

void Database::InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return;
    ensureOpen();
    const QString head = QStringLiteral("Insert into %1 (%2) values ").arg(table, columns.join(u','));
    const bool bound = !isOdbc() && canReadSqliteDirectly(m_db);
    QStringList literals;
    if (!bound || g_statementLog) {
        literals.reserve(rows.size());
        for (const QVariantList& row : rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << (!v.isValid() || v.isNull() ? QStringLiteral("NULL")
                        : v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                        ? QString::number(v.toLongLong())
                        : SqlText(v.toString()));
            literals << u'(' + values.join(u',') + u')';
        }
    }
    const QStringList statements = BatchedStatements::inserts(head, literals, 200);
    if (!bound) {
        for (const QString& st : statements)
            ExeSql(st);
        return;
    }
    if (g_statementLog)
        for (const QString& st : statements)
            g_statementLog(prepare(st));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    insertSqliteRows(m_db, prepare(head + u'(' + marks.join(u',') + u')'), rows);
}

void Database::BeginTrans()
{
    ensureOpen();
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            raise(q.lastError());
        return;
    }
    if (!m_db.transaction())
        raise(m_db.lastError());
    m_inTransaction = true;
    if (m_dialect == SqlDialect::Postgres) {
        // One writer at a time, as BEGIN IMMEDIATE gives on the embedded file: a transaction's
        // reads (is there a score, a main exam?) stay true until it commits, so two programs never
        // both add what neither found. Waits as long as the embedded file would.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(g_busyTimeoutMs))
            || !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriterLock))) {
            const QSqlError e = q.lastError();
            RollbackTrans();
            raise(e);
        }
    }
}

void Database::CommitTrans()
{
    ensureOpen();
    const bool committed = m_db.commit();
    m_inTransaction = false; // a failed commit on a server ends the transaction too
    if (!committed)
        raise(m_db.lastError());
}

void Database::RollbackTrans()
{
    m_inTransaction = false;
    if (isOpen() && !m_lost)
        m_db.rollback();
}
