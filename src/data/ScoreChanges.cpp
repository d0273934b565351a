#include "data/ScoreChanges.h"

#include "data/BatchedStatements.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/ScoreMark.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QHash>
#include <QSet>
#include <QUuid>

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

QString refusal(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    QSet<qint64> examSet;
    for (const ScoreChange& c : batch.changes)
        if (!changesNothing(c)) {
            examSet.insert(c.key.exam);
            if (c.moves())
                examSet.insert(c.was.exam);
        }
    if (examSet.isEmpty())
        return QString();
    QList<qint64> exams(examSet.cbegin(), examSet.cend());
    std::sort(exams.begin(), exams.end()); // the same statement for the same batch
    const ScoreStates states = ScoreStates::read(db, exams);
    if (states.isEmpty())
        return QString(); // nothing submitted or locked: no need to know the classes
    QSet<QString> numbers;
    for (const ScoreChange& c : batch.changes)
        if (!changesNothing(c)) {
            numbers.insert(c.key.number);
            if (c.moves())
                numbers.insert(c.was.number);
        }
    const QHash<QString, QString> classes = classesOf(db, numbers);
    const EntryStateRow* first = nullptr;
    int refused = 0;
    const auto check = [&](const ScoreKey& k) {
        const EntryStateRow* r = states.row(k.exam, classes.value(k.number), k.subject);
        if (!r || (r->state == EntryState::Submitted && actor.administrator))
            return;
        if (!first)
            first = r;
        ++refused;
    };
    for (const ScoreChange& c : batch.changes) {
        if (changesNothing(c))
            continue;
        check(c.key);
        if (c.moves())
            check(c.was);
    }
    if (!first)
        return QString();
    QString text = ScoreStates::refusalText(*first, examName(ExamCatalog::read(db), first->exam));
    if (refused > 1)
        text += QStringLiteral("\r\n本次共有 %1 项修改因此不能保存，全部未保存。").arg(refused);
    return text;
}

ScoreWriteResult write(Database& db, const ScoreBatch& batch, const ScoreActor& actor)
{
    ScoreWriteResult result;
    result.refusal = refusal(db, batch, actor);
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
    for (const QString& s : std::as_const(statements))
        db.ExeSql(s);
    if (!recording)
        return result;
    // The batch, found again by a key of its own (no engine-specific "last inserted ID").
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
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
    return result;
}

void setRecording(bool on) { recording = on; }

} // namespace ScoreChanges
