#include "data/TeachingAssignments.h"

#include "data/Database.h"
#include "data/NameSets.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace {

const QString kColumns = QStringLiteral("select 教师, 班级名称, 科目名称, 学期信息 from 任课安排");

QList<TeachingAssignment> rowsOf(Database& db, const QString& sql)
{
    QList<TeachingAssignment> out;
    const RecordsetPtr rs = db.OpenRecordset(sql);
    for (int i = 0; i < rs->RecordCount(); ++i)
        out.append({ Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)),
            Value::text(rs->valueAt(i, 3)) });
    return out;
}

} // namespace

namespace TeachingAssignments {

KnownNames KnownNames::read(Database& db)
{
    return { readNameSet(db, QStringLiteral("select 管理员名称 from 管理员信息")),
        readNameSet(db, QStringLiteral("select 班级名称 from 班级信息")),
        readNameSet(db, QStringLiteral("select 科目名称 from 科目信息")),
        readNameSet(db, QStringLiteral("select 学期名称 from 学期信息")) };
}

QString writerRefusal(Database& db, const QString& account)
{
    const AccountScope scope = AccountScope::read(db, account);
    if (scope.managesSchool())
        return QString();
    if (!scope.exists())
        return QStringLiteral("账号“%1”已不存在,不能修改任课安排!").arg(account);
    return QStringLiteral("只有管理员可以修改任课安排,%1不能修改!").arg(scope.shownName());
}

QString missingRefusal(const KnownNames& names, const TeachingAssignment& row, int* part)
{
    const struct
    {
        const QSet<QString>& known;
        const QString& value;
        const char* refusal;
    } parts[] = {
        { names.teachers, row.teacher, "教师“%1”不存在,请先在用户管理中添加该账号!" },
        { names.classes, row.className, "班级“%1”不存在,请先在班级信息中添加该班级!" },
        { names.subjects, row.subject, "科目“%1”不存在,请先在科目信息中添加该科目!" },
        { names.terms, row.term, "学期“%1”不存在,请先在学期信息中添加该学期!" },
    };
    for (int i = 0; i < 4; ++i)
        if (!parts[i].known.contains(parts[i].value)) {
            if (part)
                *part = i;
            return QString::fromUtf8(parts[i].refusal).arg(parts[i].value);
        }
    if (part)
        *part = -1;
    return QString();
}

qint64 storedId(Database& db, const TeachingAssignment& row, qint64 id)
{
    QString sql = QStringLiteral("select ID from 任课安排 where 教师 = %1 and 班级名称 = %2 and 科目名称 = %3 and "
                                 "学期信息 = %4")
                      .arg(SqlText(row.teacher), SqlText(row.className), SqlText(row.subject), SqlText(row.term));
    if (id > 0)
        sql += QStringLiteral(" and not (ID=%1)").arg(id);
    const RecordsetPtr rs = db.OpenRecordset(sql);
    return rs->Eof() ? 0 : rs->value(0).toLongLong();
}

QString describe(const TeachingAssignment& row)
{
    return QStringLiteral("%1 %2 %3（%4）").arg(row.teacher, row.className, row.subject, row.term);
}

QString key(const TeachingAssignment& row)
{
    return QStringList { row.teacher, row.className, row.subject, row.term }.join(u'\x1f');
}

QString refusal(Database& db, const QString& account, const TeachingAssignment& row, qint64 id, int* part)
{
    if (part)
        *part = -1;
    if (QString r = writerRefusal(db, account); !r.isEmpty())
        return r;
    if (QString r = missingRefusal(KnownNames::read(db), row, part); !r.isEmpty())
        return r;
    if (const qint64 other = storedId(db, row, id)) {
        if (part)
            *part = 0;
        return QStringLiteral("任课安排中已有“%1”(ID=%2),同一安排只保存一次!").arg(describe(row)).arg(other);
    }
    return QString();
}

Added add(Database& db, const QString& account, const QList<TeachingAssignment>& rows)
{
    Added out;
    out.refusal = writerRefusal(db, account);
    if (!out.refusal.isEmpty())
        return out;
    const KnownNames known = KnownNames::read(db);
    for (const TeachingAssignment& row : rows)
        if (out.refusal = missingRefusal(known, row); !out.refusal.isEmpty())
            return out;
    QSet<QString> stored;
    for (const TeachingAssignment& row : readAll(db))
        stored.insert(key(row));
    QList<QVariantList> inserts;
    for (const TeachingAssignment& row : rows) {
        const QString rowKey = key(row);
        if (stored.contains(rowKey)) {
            ++out.kept;
            continue;
        }
        stored.insert(rowKey);
        inserts.append({ row.teacher, row.className, row.subject, row.term });
    }
    if (!inserts.isEmpty())
        db.InsertRows(QStringLiteral("任课安排"),
            { QStringLiteral("教师"), QStringLiteral("班级名称"), QStringLiteral("科目名称"),
                QStringLiteral("学期信息") },
            inserts);
    out.added = int(inserts.size());
    return out;
}

QList<TeachingAssignment> readAll(Database& db)
{
    return rowsOf(db, kColumns + QStringLiteral(" order by 学期信息, 班级名称, 科目名称, 教师"));
}

QStringList terms(Database& db)
{
    QStringList out;
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral("select 学期名称 from 学期信息 order by ID"));
    for (int i = 0; i < rs->RecordCount(); ++i)
        out << Value::text(rs->valueAt(i, 0));
    return out;
}

QString nextTerm(Database& db, const QString& term)
{
    const QStringList all = terms(db);
    const qsizetype at = all.indexOf(term);
    return at < 0 ? QString() : all.value(at + 1);
}

Copied copyTerm(Database& db, const QString& account, const QString& from, const QString& to)
{
    Copied out;
    if (out.result.refusal = writerRefusal(db, account); !out.result.refusal.isEmpty())
        return out;
    if (from == to) {
        out.result.refusal = QStringLiteral("请选择另一个学期作为复制的目标!");
        return out;
    }
    if (!terms(db).contains(to)) {
        out.result.refusal = QStringLiteral("学期“%1”不存在,请先在学期信息中添加该学期!").arg(to);
        return out;
    }
    QList<TeachingAssignment> rows = rowsOf(db, kColumns + QStringLiteral(" where 学期信息 = %1").arg(SqlText(from)));
    out.rows = int(rows.size());
    for (TeachingAssignment& row : rows)
        row.term = to;
    out.result = add(db, account, rows);
    return out;
}

QString copySummary(const QString& from, const QString& to, const Copied& copied)
{
    if (copied.rows == 0)
        return QStringLiteral("学期“%1”没有任课安排,没有复制任何内容。").arg(from);
    return QStringLiteral("已将学期“%1”的 %2 条任课安排复制到学期“%3”：新增 %4 条，已有 %5 条（不重复添加）。")
        .arg(from)
        .arg(copied.rows)
        .arg(to)
        .arg(copied.result.added)
        .arg(copied.result.kept);
}

} // namespace TeachingAssignments
