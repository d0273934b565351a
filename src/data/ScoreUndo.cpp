#include "data/ScoreUndo.h"

#include "data/AccountScope.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/ScoreMark.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

namespace {

constexpr int kNumbersPerRead = 500;

QString keyText(const ScoreKey& k)
{
    return k.number + u'\x1f' + k.subject + u'\x1f' + k.term + u'\x1f' + QString::number(k.exam);
}

QString shownText(const QString& value) { return value.isEmpty() ? QStringLiteral("（无）") : value; }

// Runs read with the literals of up to kNumbersPerRead numbers at a time.
void forNumbers(const QStringList& numbers, const std::function<void(const QString&)>& read)
{
    for (qsizetype first = 0; first < numbers.size(); first += kNumbersPerRead) {
        QStringList literals;
        for (const QString& n : numbers.mid(first, kNumbersPerRead))
            literals << SqlText(n);
        read(literals.join(u','));
    }
}

// The exam of a row or record: its own, else its term's main exam (0 for a term without exams).
qint64 examOf(const QVariant& stored, const QString& term, const ExamCatalog& exams)
{
    if (Value::isNumber(stored))
        return stored.toLongLong();
    const std::optional<Exam> main = exams.mainOf(term);
    return main ? main->id : 0;
}

struct StoredScore
{
    qint64 row = 0;
    QString value;
    int count = 0;
};

// The rows stored now of the students and terms named, by key.
QHash<QString, StoredScore> storedScores(
    Database& db, const QStringList& numbers, const QStringList& terms, const ExamCatalog& exams)
{
    QStringList termLiterals;
    for (const QString& t : terms)
        termLiterals << SqlText(t);
    // Beyond a few hundred terms, a statement's length: every term is read.
    const QString termCondition = terms.size() <= kNumbersPerRead
        ? QStringLiteral(" and 学期信息 in (%1)").arg(termLiterals.join(u','))
        : QString();
    QHash<QString, StoredScore> out;
    forNumbers(numbers, [&](const QString& literals) {
        const RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral(
                "select ID, 学号, 科目名称, 学期信息, 考试编号, 分数, 成绩标记 from 成绩信息 where 学号 in (%1)")
                .arg(literals)
            + termCondition);
        for (int i = 0; i < rs->RecordCount(); ++i) {
            const QString term = Value::text(rs->valueAt(i, 3));
            const ScoreKey key { Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)), term,
                examOf(rs->valueAt(i, 4), term, exams) };
            StoredScore& s = out[keyText(key)];
            ++s.count;
            s.row = rs->valueAt(i, 0).toLongLong();
            const ScoreMark mark = ScoreMarks::fromStored(rs->valueAt(i, 6));
            s.value = mark != ScoreMark::None ? ScoreMarks::word(mark) : Value::text(rs->valueAt(i, 5));
        }
    });
    return out;
}

QHash<QString, QString> studentNames(Database& db, const QStringList& numbers)
{
    QHash<QString, QString> out;
    forNumbers(numbers, [&](const QString& literals) {
        const RecordsetPtr rs
            = db.OpenRecordset(QStringLiteral("select 学号, 姓名 from 学生信息 where 学号 in (%1)").arg(literals));
        for (int i = 0; i < rs->RecordCount(); ++i)
            out.insert(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)));
    });
    return out;
}

// Why the plan read again inside the write is not the one the user saw; empty when it is.
QString differenceOf(const ScoreUndoPlan& seen, const ScoreUndoPlan& now)
{
    if (!now.found())
        return QStringLiteral("找不到修改批次 %1。").arg(seen.batch);
    if (now.undoneBy.size() != seen.undoneBy.size()) {
        const ScoreUndoneBy& last = now.undoneBy.constLast();
        return QStringLiteral("预览之后，账号 %1 已撤销了这一批次（批次 %2）。没有撤销任何成绩。")
            .arg(last.account)
            .arg(last.batch);
    }
    if (now.items.size() != seen.items.size())
        return QStringLiteral("预览之后，这一批次的记录有了变化。没有撤销任何成绩，请重新预览。");
    int changed = 0;
    QString first;
    for (qsizetype i = 0; i < now.items.size(); ++i) {
        const ScoreUndoItem& a = seen.items[i];
        const ScoreUndoItem& b = now.items[i];
        if (a.row == b.row && a.now == b.now && a.leftAlone == b.leftAlone)
            continue;
        if (++changed == 1)
            first = QStringLiteral("%1 %2 %3 %4：预览时为 %5，现在为 %6")
                        .arg(b.key.number, b.key.subject, b.key.term, b.examName, shownText(a.now), shownText(b.now));
    }
    if (changed == 0)
        return QString();
    return QStringLiteral("预览之后，这一批次有 %1 项成绩又被修改（%2）。没有撤销任何成绩，请看过新的预览后再撤销。")
        .arg(changed)
        .arg(first);
}

} // namespace

bool ScoreUndoItem::alreadyRestored() const { return ScoreUndo::sameValue(now, restores); }

int ScoreUndoPlan::conflictCount() const
{
    int n = 0;
    for (const ScoreUndoItem& item : items)
        n += item.conflict ? 1 : 0;
    return n;
}

namespace ScoreUndo {

bool sameValue(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const std::optional<double> x = Value::finiteNumber(a);
    const std::optional<double> y = Value::finiteNumber(b);
    return x && y && *x == *y;
}

ScoreUndoPlan plan(Database& db, qint64 batch, const QString& within)
{
    ScoreUndoPlan out;
    const RecordsetPtr head = db.OpenRecordset(
        QStringLiteral("select ID, 修改时间, 账号, 来源, 原因 from 成绩修改批次 where ID = %1").arg(batch));
    if (head->RecordCount() == 0)
        return out;
    out.batch = batch;
    out.time = Value::text(head->valueAt(0, 1));
    out.account = Value::text(head->valueAt(0, 2));
    out.source = Value::text(head->valueAt(0, 3));
    out.reason = Value::text(head->valueAt(0, 4));
    const RecordsetPtr undos = db.OpenRecordset(
        QStringLiteral("select ID, 修改时间, 账号 from 成绩修改批次 where 撤销批次 = %1 order by ID").arg(batch));
    for (int i = 0; i < undos->RecordCount(); ++i)
        out.undoneBy << ScoreUndoneBy { undos->valueAt(i, 0).toLongLong(), Value::text(undos->valueAt(i, 1)),
            Value::text(undos->valueAt(i, 2)) };

    const ExamCatalog exams = ExamCatalog::read(db);
    const QString scoped = within.isEmpty() ? QString() : QStringLiteral(" and ") + within;
    const RecordsetPtr records = db.OpenRecordset(
        QStringLiteral("select r.学号, r.科目名称, r.学期信息, r.考试编号, r.原值, r.新值 from 成绩修改记录 r where "
                       "r.批次编号 = %1%2 order by r.ID")
            .arg(batch)
            .arg(scoped));
    if (!scoped.isEmpty())
        out.outsideScope
            = db.OpenRecordset(QStringLiteral("select count(1) from 成绩修改记录 where 批次编号 = %1").arg(batch))
                  ->valueAt(0, 0)
                  .toInt()
            - records->RecordCount();
    QHash<QString, qsizetype> itemOfKey;
    QStringList numbers, terms;
    for (int i = 0; i < records->RecordCount(); ++i) {
        const QString term = Value::text(records->valueAt(i, 2));
        const ScoreKey key { Value::text(records->valueAt(i, 0)), Value::text(records->valueAt(i, 1)), term,
            examOf(records->valueAt(i, 3), term, exams) };
        const QString before = Value::text(records->valueAt(i, 4));
        const QString after = Value::text(records->valueAt(i, 5));
        const QString k = keyText(key);
        if (const auto it = itemOfKey.constFind(k); it != itemOfKey.cend()) {
            out.items[*it].written = after; // changed twice in the batch: its last value
            continue;
        }
        itemOfKey.insert(k, out.items.size());
        ScoreUndoItem item;
        item.key = key;
        item.written = after;
        item.restores = before;
        out.items << item;
        numbers << key.number;
        terms << term;
    }
    numbers.removeDuplicates();
    terms.removeDuplicates();

    const QHash<QString, StoredScore> stored = storedScores(db, numbers, terms, exams);
    const QHash<QString, QString> names = studentNames(db, numbers);
    for (ScoreUndoItem& item : out.items) {
        const StoredScore s = stored.value(keyText(item.key));
        const std::optional<Exam> exam = exams.byId(item.key.exam);
        item.examName = exam ? exam->name : QString();
        item.name = names.value(item.key.number);
        if (s.count > 1) {
            item.now = s.value;
            item.conflict = true;
            item.leftAlone = QStringLiteral("有 %1 条成绩，不撤销").arg(s.count);
            continue;
        }
        item.row = s.row;
        item.now = s.value;
        // A score deleted since (now empty) or one the batch deleted and that was added again
        // (written empty) is a conflict as well as one changed.
        item.conflict = !sameValue(item.now, item.written) && !item.alreadyRestored();
        if (item.alreadyRestored())
            continue;
        if (!exam)
            item.leftAlone = QStringLiteral("考试已删除，不撤销");
        else if (item.row == 0 && !names.contains(item.key.number))
            item.leftAlone = QStringLiteral("学生已删除，不撤销");
    }
    return out;
}

ScoreBatch undoBatch(const ScoreUndoPlan& plan, const QSet<int>& chosenConflicts, const QString& reason)
{
    ScoreBatch batch;
    batch.source = ScoreSource::Undo;
    batch.undoes = plan.batch;
    batch.reason = reason;
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        const ScoreUndoItem& item = plan.items[i];
        if (item.undoneWhen(chosenConflicts.contains(int(i))))
            batch.changes << ScoreChange { item.row, item.key, item.now, item.restores };
    }
    return batch;
}

ScoreUndoResult write(Database& db, const ScoreUndoPlan& seen, const QSet<int>& chosenConflicts,
    const ScoreActor& actor, const QString& reason)
{
    ScoreUndoResult out;
    // Read again inside the transaction: a score changed after the preview is not overwritten unseen.
    const ScoreUndoPlan now
        = plan(db, seen.batch, AccountScope::read(db, actor.account).readCondition(QStringLiteral("r")));
    out.refusal = differenceOf(seen, now);
    if (!out.refusal.isEmpty()) {
        out.changedMeanwhile = true;
        return out;
    }
    const ScoreBatch batch = undoBatch(now, chosenConflicts, reason);
    if (batch.changes.isEmpty()) {
        out.refusal = now.conflictCount() > 0
            ? QStringLiteral("没有要撤销的成绩：其余成绩都已在这一批次之后又被修改过，且一项都没有勾选。")
            : QStringLiteral("没有要撤销的成绩：这一批次的成绩都已是修改前的值。");
        return out;
    }
    const ScoreWriteResult written = ScoreChanges::write(db, batch, actor);
    out.refusal = written.refusal;
    out.batch = written.batch;
    if (written.written()) {
        out.undone = int(batch.changes.size());
        for (const ScoreUndoItem& item : now.items)
            out.left += item.alreadyRestored() ? 0 : 1;
        out.left -= out.undone;
    }
    return out;
}

} // namespace ScoreUndo
