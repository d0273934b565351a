#include "data/ScoreChanges.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/ClassHistory.h"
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

ScoreStudents ScoreStudents::read(Database& db, const QSet<QString>& numbers, const QStringList& terms)
{
    constexpr int kNumbersPerRead = 500;
    constexpr int kTermsPerRead = 200; // a compound select of one row a term: the engines bound its parts
    ScoreStudents out;
    const auto readSome = [&](const QStringList& literals, const QStringList& someTerms) {
        const RecordsetPtr rs = db.OpenRecordset(ClassHistory::studentsInTerms(literals, someTerms));
        for (int i = 0; i < rs->RecordCount(); ++i) {
            const QString number = Value::text(rs->valueAt(i, 0));
            out.m_classes.insert({ number, Value::text(rs->valueAt(i, 2)) }, Value::text(rs->valueAt(i, 3)));
            if (const QString reason = Value::text(rs->valueAt(i, 4)); !reason.isEmpty())
                out.m_left.insert(number,
                    QStringLiteral("%1（%2）已%3，其成绩只读，不能修改。")
                        .arg(Value::text(rs->valueAt(i, 1)), number, reason));
        }
    };
    QStringList sorted(numbers.cbegin(), numbers.cend());
    sorted.sort(); // the same statements for the same batch
    for (qsizetype n = 0; n < sorted.size(); n += kNumbersPerRead) {
        QStringList literals;
        for (const QString& number : sorted.mid(n, kNumbersPerRead))
            literals << SqlText(number);
        for (qsizetype t = 0; t < terms.size(); t += kTermsPerRead)
            readSome(literals, terms.mid(t, kTermsPerRead));
    }
    return out;
}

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

QStringList termsOf(const QList<ScoreKey>& keys)
{
    QStringList terms;
    for (const ScoreKey& k : keys)
        if (!terms.contains(k.term))
            terms << k.term;
    terms.sort(); // the same statement for the same batch
    return terms;
}

// The first change's refusal, with how many the batch has where there are several; empty where
// none is refused.
QString firstRefusal(const QList<ScoreKey>& keys, const std::function<QString(const ScoreKey&)>& why)
{
    QString first;
    int refused = 0;
    for (const ScoreKey& k : keys) {
        const QString reason = why(k);
        if (reason.isEmpty())
            continue;
        if (first.isEmpty())
            first = reason;
        ++refused;
    }
    if (refused > 1)
        first += QStringLiteral("\r\n本次共有 %1 项修改因此不能保存，全部未保存。").arg(refused);
    return first;
}

// A student who has left the school keeps their scores, read-only, whoever asks.
QString leaverRefusal(const QList<ScoreKey>& keys, const ScoreStudents& students)
{
    if (!students.anyLeft())
        return QString();
    return firstRefusal(keys, [&students](const ScoreKey& k) { return students.readOnlyReason(k.number); });
}

// Why the account may not make the changes: a key outside what it may enter (read from the
// database now, whatever the window showed). Empty when it may.
QString scopeRefusal(const AccountScope& scope, const QList<ScoreKey>& keys, const ScoreStudents& students)
{
    return firstRefusal(keys,
        [&](const ScoreKey& k) { return scope.writeRefusal(students.classOf(k.number, k.term), k.subject, k.term); });
}

QString stateRefusal(
    Database& db, const AccountScope& scope, const QList<ScoreKey>& keys, const ScoreStudents& students)
{
    QSet<qint64> examSet;
    for (const ScoreKey& k : keys)
        examSet.insert(k.exam);
    QList<qint64> exams(examSet.cbegin(), examSet.cend());
    std::sort(exams.begin(), exams.end()); // the same statement for the same batch
    const ScoreStates states = ScoreStates::read(db, exams);
    if (states.isEmpty())
        return QString();
    const EntryStateRow* first = nullptr;
    int refused = 0;
    for (const ScoreKey& k : keys) {
        const EntryStateRow* r = states.row(k.exam, students.classOf(k.number, k.term), k.subject);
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

// What the checks found: why nothing may be written, and the students as they were read.
struct Checked
{
    QString refusal;
    AccountScope scope;
    QList<ScoreKey> keys;
    ScoreStudents students;
};

Checked check(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    Checked out;
    out.keys = changedKeys(batch);
    if (out.keys.isEmpty())
        return out;
    out.scope = AccountScope::read(db, actor.account);
    if (!out.scope.isAdministrator() && (!out.scope.exists() || out.scope.role() == AccountRole::AcademicOffice)) {
        // 教务 and an account gone change nothing whatever the key.
        out.refusal = out.scope.writeRefusal(QString(), QString(), QString());
        return out;
    }
    out.students = ScoreStudents::read(db, numbersOf(out.keys), termsOf(out.keys));
    // Any other role is told the class and subject it has no assignment for.
    if (!out.scope.isAdministrator())
        out.refusal = scopeRefusal(out.scope, out.keys, out.students);
    if (out.refusal.isEmpty())
        out.refusal = leaverRefusal(out.keys, out.students);
    if (out.refusal.isEmpty())
        out.refusal = stateRefusal(db, out.scope, out.keys, out.students);
    return out;
}

// The teachers of the classes and subjects an administrator's changes touched, added to teachers.
void gatherTeachers(Database& db, const Checked& checked, QStringList& teachers)
{
    const AssignedTeachers assigned = AssignedTeachers::read(db, termsOf(checked.keys));
    if (assigned.isEmpty())
        return;
    for (const ScoreKey& k : checked.keys)
        for (const QString& t : assigned.of(checked.students.classOf(k.number, k.term), k.subject, k.term))
            if (t != checked.scope.account() && !teachers.contains(t))
                teachers << t;
}

} // namespace

QString refusal(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    return check(db, batch, actor).refusal;
}

struct BatchWriter::State
{
    Database& db;
    ScoreSource source;
    ScoreActor actor;
    QString reason;
    qint64 undoes = 0;
    QString token; // the batch's own key, made at its first change
    qint64 batch = 0;
    int firstCount = 0, changed = 0; // the 记录数 written with the batch's row, and all of them
    bool administrator = false;
    QStringList teachers;
};

BatchWriter::BatchWriter(
    Database& db, ScoreSource source, const ScoreActor& actor, const QString& reason, qint64 undoes)
    : d(new State { db, source, actor, reason, undoes, QString(), 0, 0, 0, false, QStringList() })
{
}

BatchWriter::~BatchWriter() = default;

QString BatchWriter::add(const QList<ScoreChange>& changes)
{
    Database& db = d->db;
    ScoreBatch batch;
    batch.changes = changes;
    const Checked checked = check(db, batch, d->actor);
    if (!checked.refusal.isEmpty())
        return checked.refusal;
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
    for (const ScoreChange& c : changes) {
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
        return QString();
    statements += BatchedStatements::inserts(
        QStringLiteral("Insert into 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) values "), inserts,
        kRowsPerStatement);
    statements += BatchedStatements::updates(QStringLiteral("成绩信息"),
        { QStringLiteral("分数"), QStringLiteral("成绩标记"), QStringLiteral("考试编号") }, updates, kRowsPerStatement);
    statements += BatchedStatements::deletes(QStringLiteral("成绩信息"), deletes);
    // The batch, found again by a key of its own (no engine-specific "last inserted ID"). On a
    // PostgreSQL server the transaction names it first, so that the server's own record of
    // changes leaves these to this one (and checks at commit that they have it).
    const bool first = d->token.isEmpty();
    if (first)
        d->token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (first && recording && db.dialect() == SqlDialect::Postgres)
        db.OpenRecordset(PostgresRules::markBatchStatement(d->token));
    for (const QString& s : std::as_const(statements))
        db.ExeSql(s);
    d->changed += changed;
    if (!recording)
        return QString();
    if (first) {
        db.ExeSql(QStringLiteral("Insert into 成绩修改批次 (标识,修改时间,账号,来源,原因,撤销批次,记录数) values "
                                 "(%1,%2,%3,%4,%5,%6,%7)")
                      .arg(SqlText(d->token), SqlText(recordTimeNow()), SqlText(d->actor.account),
                          SqlText(ScoreSources::word(d->source)), textOrNull(d->reason.trimmed()),
                          d->undoes ? QString::number(d->undoes) : QStringLiteral("NULL"))
                      .arg(changed));
        const RecordsetPtr rs
            = db.OpenRecordset(QStringLiteral("select ID from 成绩修改批次 where 标识 = %1").arg(SqlText(d->token)));
        if (rs->RecordCount() != 1)
            throw DbError(-1, QStringLiteral("无法写入成绩修改记录（找不到本批次）。"));
        d->batch = rs->valueAt(0, 0).toLongLong();
        d->firstCount = changed;
    }
    QList<QVariantList> rows;
    rows.reserve(records.size());
    for (const Record& r : std::as_const(records))
        rows.append(
            { d->batch, r.key.number, r.key.subject, r.key.term, r.key.exam, orNull(r.before), orNull(r.after) });
    db.InsertRows(QStringLiteral("成绩修改记录"),
        { QStringLiteral("批次编号"), QStringLiteral("学号"), QStringLiteral("科目名称"), QStringLiteral("学期信息"),
            QStringLiteral("考试编号"), QStringLiteral("原值"), QStringLiteral("新值") },
        rows);
    d->administrator = checked.scope.isAdministrator();
    if (d->administrator)
        gatherTeachers(db, checked, d->teachers);
    return QString();
}

ScoreWriteResult BatchWriter::finish()
{
    ScoreWriteResult result;
    result.batch = d->batch;
    if (d->batch == 0)
        return result;
    Database& db = d->db;
    if (d->changed != d->firstCount)
        db.ExeSql(QStringLiteral("Update 成绩修改批次 set 记录数 = %1 where ID = %2").arg(d->changed).arg(d->batch));
    QList<QVariantList> rows;
    for (const QString& t : std::as_const(d->teachers))
        rows.append({ d->batch, t });
    if (!rows.isEmpty())
        db.InsertRows(QStringLiteral("成绩修改代录"), { QStringLiteral("批次编号"), QStringLiteral("任课教师") }, rows);
    return result;
}

ScoreWriteResult write(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    BatchWriter writer(db, batch.source, actor, batch.reason, batch.undoes);
    ScoreWriteResult result;
    result.refusal = writer.add(batch.changes);
    if (!result.written())
        return result;
    return writer.finish();
}

void setRecording(bool on) { recording = on; }

} // namespace ScoreChanges
