#include "data/YearEndUndo.h"
#include "data/ClassHistory.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/Database.h"
#include "data/NameReferences.h"
#include "data/Recordset.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "data/YearEndRecords.h"

#include <QHash>
#include <QSet>

namespace YearEndUndo {

namespace {

QString quotedList(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << SqlText(v);
    return out.join(u',');
}

// The year-end's term and every term after it (by 学期信息.ID); the term alone where it is gone.
QStringList termsFrom(Database& db, const QString& term)
{
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select 学期名称 from 学期信息 where ID >= (select min(ID) from 学期信息 where 学期名称 = %1) order by ID")
                                                 .arg(SqlText(term)));
    QStringList out { term };
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString t = Value::text(rs->valueAt(i, 0));
        if (!out.contains(t))
            out << t;
    }
    return out;
}

QString studentsOf(qint64 yearEnd)
{
    return QStringLiteral("select 学号 from 学生班级记录 where 结转编号 = %1").arg(yearEnd);
}

// The names among `names` that some record still names, by every reference to the named table
// but those of `skippedTable`.
QSet<QString> named(Database& db, const QString& namedTable, const QString& namedColumn, const QStringList& names,
    const char* skippedTable = nullptr)
{
    QSet<QString> out;
    if (names.isEmpty())
        return out;
    for (const NameReference& ref : referencesTo(namedTable, namedColumn)) {
        if (skippedTable && qstrcmp(ref.table, skippedTable) == 0)
            continue;
        const RecordsetPtr rs = db.OpenRecordset(NameReferenceSql::namedAmong(ref, names));
        for (int i = 0; i < rs->RecordCount(); ++i)
            out.insert(Value::text(rs->valueAt(i, 0)));
    }
    return out;
}

} // namespace

QList<YearEndRecord> list(Database& db)
{
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select y.ID, y.结转时间, y.账号, y.新学期, y.备份文件, y.状态, y.撤销时间, (select count(1) from "
        "学生班级记录 h where h.结转编号 = y.ID) from 学年结转 y order by y.ID desc"));
    QList<YearEndRecord> out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        out << YearEndRecord { rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)),
            Value::text(rs->valueAt(i, 2)), Value::text(rs->valueAt(i, 3)), Value::text(rs->valueAt(i, 4)),
            Value::text(rs->valueAt(i, 5)), Value::text(rs->valueAt(i, 6)), rs->valueAt(i, 7).toInt() };
    }
    return out;
}

QString refusal(Database& db, qint64 yearEnd, const QString& account)
{
    if (!AccountScope::read(db, account).managesSchool())
        return QStringLiteral("只有管理员可以撤销学年结转。");
    RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select 状态, 新学期, 撤销时间 from 学年结转 where ID = %1").arg(yearEnd));
    if (rs->RecordCount() == 0)
        return QStringLiteral("找不到这次学年结转的记录。");
    const QString term = Value::text(rs->valueAt(0, 1));
    YearEndRecord record;
    record.state = Value::text(rs->valueAt(0, 0));
    record.undoneAt = Value::text(rs->valueAt(0, 2));
    if (const QString undone = undoneRefusal(record); !undone.isEmpty())
        return undone;
    rs = db.OpenRecordset(QStringLiteral("select 新学期 from 学年结转 where ID > %1 and 状态 = %2 order by ID desc")
                              .arg(yearEnd)
                              .arg(SqlText(YearEndRecords::doneWord())));
    if (rs->RecordCount() > 0)
        return QStringLiteral("之后还有新学期“%1”的学年结转，请先撤销它。").arg(Value::text(rs->valueAt(0, 0)));

    const QString classOf = QStringLiteral("coalesce(s.所属班级, '')");
    rs = db.OpenRecordset(
        QStringLiteral("select %1, c.科目名称, count(1) from 成绩信息 c left join 学生信息 s on s.学号 = "
                       "c.学号 where c.学期信息 in (%2) group by %1, c.科目名称 order by %1, c.科目名称")
            .arg(classOf, quotedList(termsFrom(db, term))));
    if (rs->RecordCount() > 0) {
        constexpr int kShown = 10;
        QStringList lines;
        for (int i = 0; i < rs->RecordCount() && i < kShown; ++i)
            lines << QStringLiteral("%1 %2：%3 条")
                         .arg(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)),
                             Value::text(rs->valueAt(i, 2)));
        if (rs->RecordCount() > kShown)
            lines << QStringLiteral("…等 %1 个班级科目").arg(rs->RecordCount());
        return QStringLiteral("新学年（“%1”起）已录入成绩，不能撤销这次学年结转：\n").arg(term) + lines.join(u'\n');
    }
    rs = db.OpenRecordset(
        QStringLiteral("select h.学号, h.原因, h.班级名称 from 学生班级记录 h where h.ID > (select "
                       "max(x.ID) from 学生班级记录 x where x.结转编号 = %1) and h.学号 in (%2) order by h.ID")
            .arg(yearEnd)
            .arg(studentsOf(yearEnd)));
    if (rs->RecordCount() > 0)
        return QStringLiteral("学生 %1 在这次学年结转之后又有班级变动（%2 %3），不能撤销。")
            .arg(Value::text(rs->valueAt(0, 0)), Value::text(rs->valueAt(0, 1)), Value::text(rs->valueAt(0, 2)));
    return QString();
}

QString undoneRefusal(const YearEndRecord& yearEnd)
{
    if (yearEnd.state == YearEndRecords::doneWord())
        return QString();
    return QStringLiteral("这次学年结转已于 %1 撤销。").arg(recordTimeShown(yearEnd.undoneAt));
}

Result undo(Database& db, qint64 yearEnd, const QString& account, const YearEndProgress& progress)
{
    DbTransaction transaction(db);
    Result out;
    out.refusal = refusal(db, yearEnd, account);
    if (!out.refusal.isEmpty())
        return out;
    const auto report = [&](int done) {
        if (progress)
            progress(done, 4);
    };
    report(0);
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("select 新学期 from 学年结转 where ID = %1").arg(yearEnd));
    const QString term = Value::text(rs->valueAt(0, 0));

    // The class before the year-end: the row it wrote for a student without history, else the
    // student's last row before it.
    QHash<QString, QString> before;
    rs = db.OpenRecordset(
        QStringLiteral("select h.学号, h.班级名称, h.结转编号, h.原因, h.起始学期 from 学生班级记录 h "
                       "where h.学号 in (%1) order by h.ID")
            .arg(studentsOf(yearEnd)));
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString number = Value::text(rs->valueAt(i, 0));
        const QString className = Value::text(rs->valueAt(i, 1));
        const bool ours = Value::isNumber(rs->valueAt(i, 2)) && rs->valueAt(i, 2).toLongLong() == yearEnd;
        const bool baseRow = Value::text(rs->valueAt(i, 3)) == ClassHistory::Reasons::entry
            && Value::text(rs->valueAt(i, 4)).isEmpty();
        if (!ours || baseRow)
            before.insert(number, className);
    }
    report(1);
    rs = db.OpenRecordset(
        QStringLiteral("select ID, 学号, 所属班级 from 学生信息 where 学号 in (%1)").arg(studentsOf(yearEnd)));
    QList<QPair<qint64, QStringList>> updates;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const auto was = before.constFind(Value::text(rs->valueAt(i, 1)));
        if (was != before.cend() && *was != Value::text(rs->valueAt(i, 2)))
            updates.append({ rs->valueAt(i, 0).toLongLong(), { SqlText(*was) } });
    }
    for (const QString& u :
        BatchedStatements::updates(QStringLiteral("学生信息"), { QStringLiteral("所属班级") }, updates))
        db.ExeSql(u);
    db.ExeSql(QStringLiteral("delete from 学生班级记录 where 结转编号 = %1").arg(yearEnd));
    report(2);

    // What it made goes where nothing names it any more.
    const YearEndRecords::Created created = YearEndRecords::readCreated(db, yearEnd);
    // A class is kept by anything naming it, its states of entry too (they may hold a lock).
    const QSet<QString> namedClasses
        = named(db, QStringLiteral("班级信息"), QStringLiteral("班级名称"), created.classes);
    QStringList removedClasses;
    for (const QString& c : created.classes) {
        if (namedClasses.contains(c))
            out.kept << QStringLiteral("班级“%1”").arg(c);
        else
            removedClasses << c;
    }
    if (!removedClasses.isEmpty())
        db.ExeSql(QStringLiteral("delete from 班级信息 where 班级名称 in (%1)").arg(quotedList(removedClasses)));
    for (const QString& t : created.terms) {
        // The year-ends' own record names the term as what they did, not as a use of it.
        if (named(db, QStringLiteral("学期信息"), QStringLiteral("学期名称"), { t }, "学年结转").isEmpty())
            db.ExeSql(QStringLiteral("delete from 学期信息 where 学期名称 = %1").arg(SqlText(t)));
        else
            out.kept << QStringLiteral("学期“%1”").arg(t);
    }
    YearEndRecords::removeCreatedRecords(db, yearEnd);
    report(3);
    db.ExeSql(QStringLiteral("update 学年结转 set 状态 = %1, 撤销时间 = %2 where ID = %3")
                  .arg(SqlText(YearEndRecords::undoneWord()), SqlText(recordTimeNow()))
                  .arg(yearEnd));
    transaction.commit();
    report(4);
    out.undone = true;
    return out;
}

} // namespace YearEndUndo
