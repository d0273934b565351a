#include "data/ScoreChanges.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Exams.h"
#include "data/PostgresRules.h"
#include "data/Recordset.h"
#include "data/ScoreMark.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

namespace ScoreSources {

QString word(ScoreSource source)
{
    switch (source) {
    case ScoreSource::Grid:
        return QStringLiteral("批量录入");
    case ScoreSource::Import:
        return QStringLiteral("导入");
    case ScoreSource::Undo:
        return QStringLiteral("撤销");
    case ScoreSource::Correction:
        return QStringLiteral("更正");
    case ScoreSource::Entry:
        break;
    }
    return QStringLiteral("录入");
}

} // namespace ScoreSources

namespace ScoreChanges {

namespace {

bool recording = true;

constexpr int kRowsPerStatement = 200;

// A change that leaves its row as it is: nothing to write or record.
bool changesNothing(const ScoreChange& c)
{
    return !c.moves() && (c.before == c.after || (c.row == 0 && c.after.isEmpty()));
}

QString textOrNull(const QString& value) { return value.isEmpty() ? QStringLiteral("NULL") : SqlText(value); }
QVariant orNull(const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); }

// The classes of the students, read in a few statements.
QHash<QString, QString> classesOf(Database& db, const QSet<QString>& numbers)
{
    QHash<QString, QString> out;
    QStringList literals;
    const auto readSome = [&] {
        const RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("select 学号, 所属班级 from 学生信息 where 学号 in (%1)").arg(literals.join(u',')));
        for (int i = 0; i < rs->RecordCount(); ++i)
            out.insert(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)));
        literals.clear();
    };
    for (const QString& n : numbers) {
        literals << SqlText(n);
        if (literals.size() == 500)
            readSome();
    }
    if (!literals.isEmpty())
        readSome();
    return out;
}

QString examName(const ExamCatalog& exams, qint64 id)
{
    const std::optional<Exam> e = exams.byId(id);
    return e ? e->term + u' ' + e->name : QString();
}

} // namespace

QStringList valueLiterals(const QString& value)
{
    if (value.isEmpty())
        return { QStringLiteral("NULL"), QStringLiteral("NULL") };
    if (ScoreMarks::words().contains(value))
        return { QStringLiteral("NULL"), SqlText(value) };
    return { SqlText(value), QStringLiteral("NULL") };
}

namespace {

// The keys a batch changes (a moved row's old key too).
QList<ScoreKey> changedKeys(const ScoreBatch& batch)
{
    QList<ScoreKey> keys;
    for (const ScoreChange& c : batch.changes) {
        if (changesNothing(c))
            continue;
        keys << c.key;
        if (c.moves())
            keys << c.was;
    }
    return keys;
}

QSet<QString> numbersOf(const QList<ScoreKey>& keys)
{
    QSet<QString> numbers;
    for (const ScoreKey& k : keys)
        numbers.insert(k.number);
    return numbers;
}

// Why the account may not make the changes: a key outside what it may enter (read from the
// database now, whatever the window showed). Empty when it may.
QString scopeRefusal(const AccountScope& scope, const QList<ScoreKey>& keys, const QHash<QString, QString>& classes)
{
    QString first;
    int refused = 0;
    for (const ScoreKey& k : keys) {
        const QString why = scope.writeRefusal(classes.value(k.number), k.subject, k.term);
        if (why.isEmpty())
            continue;
        if (first.isEmpty())
            first = why;
        ++refused;
    }
    if (refused > 1)
        first += QStringLiteral("\r\n本次共有 %1 项修改因此不能保存，全部未保存。").arg(refused);
    return first;
}

QString stateRefusal(Database& db, const AccountScope& scope, const QList<ScoreKey>& keys,
    const std::function<QHash<QString, QString>()>& classes)
{
    QSet<qint64> examSet;
    for (const ScoreKey& k : keys)
        examSet.insert(k.exam);
    QList<qint64> exams(examSet.cbegin(), examSet.cend());
    std::sort(exams.begin(), exams.end()); // the same statement for the same batch
    const ScoreStates states = ScoreStates::read(db, exams);
    if (states.isEmpty())
        return QString(); // nothing submitted or locked: no need to know the classes
    const QHash<QString, QString> classOf = classes();
    const EntryStateRow* first = nullptr;
    int refused = 0;
    for (const ScoreKey& k : keys) {
        const EntryStateRow* r = states.row(k.exam, classOf.value(k.number), k.subject);
        if (!r || (r->state == EntryState::Submitted && scope.isAdministrator()))
            continue;
        if (!first)
            first = r;
        ++refused;
    }
    if (!first)
        return QString();
    QString text = ScoreStates::refusalText(*first, examName(ExamCatalog::read(db), first->exam));
    if (refused > 1)
        text += QStringLiteral("\r\n本次共有 %1 项修改因此不能保存，全部未保存。").arg(refused);
    return text;
}

// What the checks found: why nothing may be written, else the classes of the students where they
// were read.
struct Checked
{
    QString refusal;
    AccountScope scope;
    std::optional<QHash<QString, QString>> classes;
};

Checked check(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    Checked out;
    const QList<ScoreKey> keys = changedKeys(batch);
    if (keys.isEmpty())
        return out;
    out.scope = AccountScope::read(db, actor.account);
    const auto classes = [&]() -> const QHash<QString, QString>& {
        if (!out.classes)
            out.classes = classesOf(db, numbersOf(keys));
        return *out.classes;
    };
    if (!out.scope.isAdministrator()) {
        // 教务 and an account gone change nothing whatever the key; any other role is told the class
        // and subject it has no assignment for.
        const bool changesNothing = !out.scope.exists() || out.scope.role() == AccountRole::AcademicOffice;
        out.refusal = changesNothing ? out.scope.writeRefusal(QString(), QString(), QString())
                                     : scopeRefusal(out.scope, keys, classes());
        if (!out.refusal.isEmpty())
            return out;
    }
    out.refusal = stateRefusal(db, out.scope, keys, classes);
    return out;
}

// An administrator's batch names the teachers of the classes and subjects it changed.
void recordTeachers(Database& db, qint64 batchId, const ScoreBatch& batch, Checked& checked)
{
    const QList<ScoreKey> keys = changedKeys(batch);
    QStringList terms;
    for (const ScoreKey& k : keys)
        if (!terms.contains(k.term))
            terms << k.term;
    terms.sort(); // the same statement for the same batch
    const AssignedTeachers assigned = AssignedTeachers::read(db, terms);
    if (assigned.isEmpty())
        return;
    if (!checked.classes)
        checked.classes = classesOf(db, numbersOf(keys));
    QStringList teachers;
    for (const ScoreKey& k : keys)
        for (const QString& t : assigned.of(checked.classes->value(k.number), k.subject, k.term))
            if (t != checked.scope.account() && !teachers.contains(t))
                teachers << t;
    QList<QVariantList> rows;
    for (const QString& t : std::as_const(teachers))
        rows.append({ batchId, t });
    if (!rows.isEmpty())
        db.InsertRows(QStringLiteral("成绩修改代录"), { QStringLiteral("批次编号"), QStringLiteral("任课教师") }, rows);
}

} // namespace

QString refusal(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    return check(db, batch, actor).refusal;
}

ScoreWriteResult write(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    ScoreWriteResult result;
    Checked checked = check(db, batch, actor);
    result.refusal = checked.refusal;
    if (!result.written())
        return result;
    QStringList inserts, statements;
    struct Record
    {
        ScoreKey key;
        QString before, after;
    };
    QList<Record> records; // in the order of the changes
    QList<QPair<qint64, QStringList>> updates;
    QList<qint64> deletes;
    int changed = 0;
    const auto record = [&records, &changed](const ScoreKey& k, const QString& before, const QString& after) {
        ++changed;
        if (!recording)
            return; // the benchmark's rows alone: not even the record's texts are made
        records.append({ k, before, after });
    };
    for (const ScoreChange& c : batch.changes) {
        if (changesNothing(c))
            continue;
        const ScoreKey& k = c.key;
        const QStringList values = valueLiterals(c.after);
        if (c.row == 0) {
            inserts << QStringLiteral("(%1,%2,%3,%4,%5)")
                           .arg(SqlText(k.number), SqlText(k.subject), SqlText(k.term), QString::number(k.exam),
                               values.join(u','));
        } else if (c.after.isEmpty()) {
            deletes << c.row;
        } else if (c.moves()) {
            statements << QStringLiteral(
                "Update 成绩信息 set 学号 = %1, 科目名称 = %2, 学期信息 = %3, 考试编号 = %4, 分数 = "
                "%5, 成绩标记 = %6 where ID = %7")
                              .arg(SqlText(k.number), SqlText(k.subject), SqlText(k.term), QString::number(k.exam),
                                  values.value(0), values.value(1), QString::number(c.row));
        } else {
            // The row is the exam's from now on, also where it had none (its term's main exam's).
            updates.append({ c.row, values + QStringList { QString::number(k.exam) } });
        }
        if (c.moves()) {
            record(c.was, c.before, QString());
            if (!c.after.isEmpty())
                record(k, QString(), c.after);
        } else {
            record(k, c.before, c.after);
        }
    }
    if (changed == 0)
        return result;
    statements += BatchedStatements::inserts(
        QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "), inserts,
        kRowsPerStatement);
    statements += BatchedStatements::updates(QStringLiteral("成绩信息"),
        { QStringLiteral("分数"), QStringLiteral("成绩标记"), QStringLiteral("考试编号") }, updates, kRowsPerStatement);
    statements += BatchedStatements::deletes(QStringLiteral("成绩信息"), deletes);
    // The batch, found again by a key of its own (no engine-specific "last inserted ID"). On a
    // PostgreSQL server the transaction names it first, so that the server's own record of
    // changes leaves these to this one (and checks at commit that they have it).
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (recording && db.dialect() == SqlDialect::Postgres)
        db.OpenRecordset(PostgresRules::markBatchStatement(token));
    for (const QString& s : std::as_const(statements))
        db.ExeSql(s);
    if (!recording)
        return result;
    db.ExeSql(QStringLiteral("Insert into 成绩修改批次 (标识,修改时间,账号,来源,原因,撤销批次,记录数) values "
                             "(%1,%2,%3,%4,%5,%6,%7)")
                  .arg(SqlText(token), SqlText(recordTimeNow()), SqlText(actor.account),
                      SqlText(ScoreSources::word(batch.source)), textOrNull(batch.reason.trimmed()),
                      batch.undoes ? QString::number(batch.undoes) : QStringLiteral("NULL"))
                  .arg(changed));
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select ID from 成绩修改批次 where 标识 = %1").arg(SqlText(token)));
    if (rs->RecordCount() != 1)
        throw DbError(-1, QStringLiteral("无法写入成绩修改记录（找不到本批次）。"));
    result.batch = rs->valueAt(0, 0).toLongLong();
    QList<QVariantList> rows;
    rows.reserve(records.size());
    for (const Record& r : std::as_const(records))
        rows.append(
            { result.batch, r.key.number, r.key.subject, r.key.term, r.key.exam, orNull(r.before), orNull(r.after) });
    db.InsertRows(QStringLiteral("成绩修改记录"),
        { QStringLiteral("批次编号"), QStringLiteral("学号"), QStringLiteral("科目名称"), QStringLiteral("学期信息"),
            QStringLiteral("考试编号"), QStringLiteral("原值"), QStringLiteral("新值") },
        rows);
    if (checked.scope.isAdministrator())
        recordTeachers(db, result.batch, batch, checked);
    return result;
}

void setRecording(bool on) { recording = on; }

} // namespace ScoreChanges
