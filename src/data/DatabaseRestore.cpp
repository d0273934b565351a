#include "data/DatabaseRestore.h"

#include "data/DatabaseBackup.h"
#include "data/DbError.h"
#include "data/OwnerOnlyFiles.h"
#include "data/Schema.h"
#include "data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>

namespace DatabaseBackup {

namespace {

// One object of a schema as sqlite_master lists it.
struct SchemaObject
{
    QString type;
    QString name;
    QString sql;
};

QList<SchemaObject> schemaOf(const SqliteFile& db)
{
    QList<SchemaObject> out;
    for (const QStringList& row : db.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master")))
        out << SchemaObject { row[0], row[1], row[2] };
    return out;
}

// The program's own schema, made afresh in memory: what a file is compared with.
const SqliteFile& ownSchema()
{
    static const SqliteFile db(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    static const bool made = [] {
        db.exec(Schema::sqliteStatements().join(u';'));
        return true;
    }();
    Q_UNUSED(made);
    return db;
}

bool isInternal(const QString& name) { return name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive); }

QString kindName(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return type;
}

QString named(const QString& name) { return u'“' + name + u'”'; }

// The columns of a table: name → declared type, in table order.
QList<std::pair<QString, QString>> columnsOf(const SqliteFile& db, const QString& table)
{
    QList<std::pair<QString, QString>> out;
    for (const QStringList& row :
        db.rows(QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?1, 'main')"), { table }))
        out.append({ row[0], row[1] });
    return out;
}

// How a table of the file differs from the program's table of that name, for the user.
QString differenceOf(const SqliteFile& file, const SchemaObject& found)
{
    if (found.type != QLatin1String("table"))
        return QStringLiteral("%1是%2，不是表").arg(named(found.name), kindName(found.type));
    const auto ours = columnsOf(ownSchema(), found.name);
    const auto theirs = columnsOf(file, found.name);
    const auto typeIn = [](const QList<std::pair<QString, QString>>& columns, const QString& name) -> QString {
        for (const auto& [column, type] : columns)
            if (column.compare(name, Qt::CaseInsensitive) == 0)
                return type.isNull() ? QStringLiteral("") : type;
        return QString();
    };
    QStringList problems;
    for (const auto& [column, type] : ours) {
        const QString other = typeIn(theirs, column);
        if (other.isNull())
            problems << QStringLiteral("缺少列%1").arg(named(column));
        else if (other.compare(type, Qt::CaseInsensitive) != 0)
            problems << QStringLiteral("列%1的类型是 %2（应为 %3）")
                            .arg(named(column), other.isEmpty() ? QStringLiteral("（无）") : other, type);
    }
    for (const auto& [column, type] : theirs)
        if (typeIn(ours, column).isNull())
            problems << QStringLiteral("多出列%1").arg(named(column));
    if (problems.isEmpty())
        problems << QStringLiteral("列的约束或定义与本程序的不同");
    return QStringLiteral("表%1：%2").arg(named(found.name), problems.join(QStringLiteral("，")));
}

// The file's own bytes, copied into the work folder: a -wal or -shm beside the file (left by
// another program, or from another file) is not read, and the file checked is the file restored.
QString copyAside(const QString& source, const QString& folder)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("chosen.db"));
    QFile in(source);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(
            -1, QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString()));
    if (!OwnerOnly::createFile(copy) || !out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        throw DbError(-1, QStringLiteral("无法在备份文件夹中建立恢复用的文件：%1").arg(out.errorString()));
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            throw DbError(
                -1, QStringLiteral("无法复制文件“%1”：%2").arg(QDir::toNativeSeparators(source), out.errorString()));
    if (in.error() != QFileDevice::NoError)
        throw DbError(
            -1, QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(source), in.errorString()));
    if (!out.flush())
        throw DbError(
            -1, QStringLiteral("无法复制文件“%1”：%2").arg(QDir::toNativeSeparators(source), out.errorString()));
    return copy;
}

// The last row id the file's AUTOINCREMENT handed out for a table; 0 when it has none or one
// no later insert could go beyond.
qlonglong lastRowId(const SqliteFile& file, const QString& table)
{
    constexpr qlonglong kHighest = qlonglong(1) << 62;
    if (file.column(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty())
        return 0;
    const qlonglong seq = file.column(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1 AND "
                                                     "typeof(seq) = 'integer'"),
                                  { table })
                              .value(0)
                              .toLongLong();
    return seq > 0 && seq < kHighest ? seq : 0;
}

} // namespace

PreparedRestore::PreparedRestore(const QString& source, const QString& databaseFile)
    : m_databaseFile(databaseFile)
{
    const QString shown = QDir::toNativeSeparators(source);
    if (!QFileInfo(source).isFile())
        throw DbError(-1, QStringLiteral("数据库文件“%1”无法恢复：文件不存在").arg(shown));
    const QString folder = folderFor(databaseFile);
    if (!OwnerOnly::makeFolder(folder))
        throw DbError(-1, QStringLiteral("无法建立备份文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    m_work = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!m_work->isValid())
        throw DbError(
            -1, QStringLiteral("无法在备份文件夹“%1”中建立恢复用的文件夹。").arg(QDir::toNativeSeparators(folder)));

    const QString copy = copyAside(source, m_work->path());
    try {
        requireIntegrity(copy);
    } catch (const DbError& e) {
        throw DbError(e.number(), QString(e.description()).replace(QDir::toNativeSeparators(copy), shown));
    }

    const SqliteFile file(copy, SQLITE_OPEN_READONLY, SqliteFile::Trust::Untrusted);
    QHash<QString, SchemaObject> theirs;
    for (const SchemaObject& o : schemaOf(file))
        theirs.insert(o.name.toLower(), o);
    const QStringList required = Schema::tableNames();
    QStringList copied;
    QStringList missing;
    QStringList differing;
    for (const SchemaObject& own : schemaOf(ownSchema())) {
        const auto found = theirs.constFind(own.name.toLower());
        const bool same = found != theirs.constEnd() && found->type == own.type && found->sql == own.sql;
        // A table as an earlier version made it: its rows come over, the later columns start empty
        // and are filled when the restored database is opened.
        const bool earlier
            = found != theirs.constEnd() && found->type == own.type && Schema::isEarlierTable(own.name, found->sql);
        if (own.type == QLatin1String("table") && !isInternal(own.name)) {
            if (found == theirs.constEnd()) {
                if (required.contains(own.name))
                    missing << own.name;
            } else if (!same && !earlier) {
                differing << differenceOf(file, *found);
            } else {
                copied << own.name;
            }
        } else if (same || (found != theirs.constEnd() && Schema::isEarlierView(own.name, found->sql))) {
            theirs.remove(own.name.toLower()); // the program's own view or index: it is made afresh anyway
        } else if (found != theirs.constEnd()) {
            m_leftOut << QStringLiteral("%1%2（与本程序的不同，恢复为本程序的）")
                             .arg(kindName(found->type), named(found->name));
            theirs.remove(own.name.toLower());
        }
        if (own.type == QLatin1String("table"))
            theirs.remove(own.name.toLower());
    }
    if (!missing.isEmpty())
        throw DbError(-1,
            QStringLiteral("文件“%1”不是本程序的成绩数据库（缺少表：%2）。")
                .arg(shown, missing.join(QStringLiteral("、"))));
    if (!differing.isEmpty())
        throw DbError(-1,
            QStringLiteral("文件“%1”中的表与本程序的不同，没有恢复：\r\n%2")
                .arg(shown, differing.join(QStringLiteral("；\r\n"))));
    for (const SchemaObject& other : std::as_const(theirs))
        if (!isInternal(other.name))
            m_leftOut << kindName(other.type) + named(other.name);
    m_leftOut.sort();

    // The program's schema, at the page size of the database it replaces (SQLite's backup cannot
    // change the page size of a database in write-ahead logging), then the rows.
    const QString pageSize
        = SqliteFile(databaseFile, SQLITE_OPEN_READONLY).column(QStringLiteral("PRAGMA page_size")).value(0);
    m_prepared = QDir(m_work->path()).filePath(QStringLiteral("restored.db"));
    if (!OwnerOnly::createFile(m_prepared))
        throw DbError(
            -1, QStringLiteral("无法在备份文件夹“%1”中建立恢复用的文件。").arg(QDir::toNativeSeparators(folder)));
    {
        const SqliteFile made(m_prepared, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, SqliteFile::Trust::Untrusted);
        const QString failed = QStringLiteral("无法从文件“%1”读出成绩数据：").arg(shown);
        made.exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize.toInt()));
        made.rows(QStringLiteral("ATTACH ?1 AS src"), { copy });
        made.exec(QStringLiteral("BEGIN"));
        made.exec(Schema::sqliteStatements().join(u';'), failed);
        // The file's version: the steps it lacks run when the restored database is opened.
        made.exec(QStringLiteral("PRAGMA user_version=%1")
                      .arg(std::min(file.column(QStringLiteral("PRAGMA user_version")).value(0).toInt(),
                          Schema::latestVersion())));
        for (const QString& table : copied) {
            QStringList columns;
            const auto theirColumns = columnsOf(file, table);
            for (const auto& column : columnsOf(ownSchema(), table))
                if (std::any_of(theirColumns.begin(), theirColumns.end(),
                        [&](const auto& c) { return c.first.compare(column.first, Qt::CaseInsensitive) == 0; }))
                    columns << quotedName(column.first);
            const QString list = columns.join(QStringLiteral(", "));
            made.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM src.%1").arg(quotedName(table), list),
                failed + QStringLiteral("表%1：").arg(named(table)));
            // Row ids the file had handed out stay used, as in the database it came from.
            const qlonglong handedOut = lastRowId(file, table);
            made.rows(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, 0 "
                                     "WHERE NOT EXISTS (SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)"),
                { table });
            made.rows(
                QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, CAST(?2 AS INTEGER)) WHERE name = ?1"),
                { table, QString::number(handedOut) });
        }
        made.exec(QStringLiteral("COMMIT"), failed);
        made.exec(QStringLiteral("DETACH src"));
    }
    requireIntegrity(m_prepared);
}

PreparedRestore::~PreparedRestore() = default;

QString PreparedRestore::replace(const QDateTime& when)
{
    const QString kept = takeBackup(m_databaseFile, Kind::BeforeRestore, when);
    {
        const SqliteFile from(m_prepared, SQLITE_OPEN_READONLY);
        const SqliteFile to(m_databaseFile, SQLITE_OPEN_READWRITE);
        copyPages(from, to);
    }
    requireIntegrity(m_databaseFile);
    return kept;
}

QString restore(const QString& source, const QString& databaseFile, const QDateTime& when)
{
    return PreparedRestore(source, databaseFile).replace(when);
}

} // namespace DatabaseBackup
