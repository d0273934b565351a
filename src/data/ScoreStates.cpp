#include "data/ScoreStates.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/Database.h"
#include "data/Exams.h"
#include "data/Recordset.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace EntryStates {

QString word(EntryState state)
{
    switch (state) {
    case EntryState::Submitted:
        return QStringLiteral("已提交");
    case EntryState::Locked:
        return QStringLiteral("已锁定");
    case EntryState::Entering:
        break;
    }
    return QStringLiteral("录入中");
}

EntryState fromWord(const QString& word)
{
    if (word == QStringLiteral("已锁定"))
        return EntryState::Locked;
    if (word == QStringLiteral("已提交"))
        return EntryState::Submitted;
    return EntryState::Entering;
}

} // namespace EntryStates

namespace {
QString cellKey(qint64 exam, const QString& className, const QString& subject)
{
    return QString::number(exam) + u'\x1f' + className + u'\x1f' + subject;
}

QString idList(const QList<qint64>& ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(u',');
}
} // namespace

ScoreStates ScoreStates::read(Database& db, const QList<qint64>& exams, const QString& className)
{
    QString sql = QStringLiteral("select 考试编号, 班级名称, 科目名称, 状态, 设置人, 设置时间 from 成绩状态");
    QStringList conditions;
    if (!exams.isEmpty())
        conditions << QStringLiteral("考试编号 in (%1)").arg(idList(exams));
    if (!className.isEmpty())
        conditions << QStringLiteral("班级名称 = ") + SqlText(className);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    const RecordsetPtr rs = db.OpenRecordset(sql);
    ScoreStates out;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        EntryStateRow r;
        r.exam = rs->valueAt(i, 0).toLongLong();
        r.className = Value::text(rs->valueAt(i, 1));
        r.subject = Value::text(rs->valueAt(i, 2));
        r.state = EntryStates::fromWord(Value::text(rs->valueAt(i, 3)));
        r.setBy = Value::text(rs->valueAt(i, 4));
        r.setAt = Value::text(rs->valueAt(i, 5));
        if (r.state == EntryState::Entering)
            continue;
        out.m_index.insert(cellKey(r.exam, r.className, r.subject), int(out.m_rows.size()));
        out.m_rows << r;
    }
    return out;
}

const EntryStateRow* ScoreStates::row(qint64 exam, const QString& className, const QString& subject) const
{
    const auto it = m_index.constFind(cellKey(exam, className, subject));
    return it == m_index.cend() ? nullptr : &m_rows.at(*it);
}

EntryState ScoreStates::of(qint64 exam, const QString& className, const QString& subject) const
{
    const EntryStateRow* r = row(exam, className, subject);
    return r ? r->state : EntryState::Entering;
}

bool ScoreStates::allLocked(qint64 exam, const QString& className, const QStringList& subjects) const
{
    for (const QString& s : subjects)
        if (of(exam, className, s) != EntryState::Locked)
            return false;
    return true;
}

QString ScoreStates::refusalText(const EntryStateRow& row, const QString& examName)
{
    const QString when = recordTimeShown(row.setAt).left(16);
    if (row.state == EntryState::Locked)
        return QStringLiteral("%1 %2（%3）已于 %4 由 %5 锁定，不能修改成绩。如需修改，请管理员先重新开放。")
            .arg(row.className, row.subject, examName, when, row.setBy);
    return QStringLiteral("%1 %2（%3）已于 %4 由 %5 提交，只有管理员可以修改其成绩。")
        .arg(row.className, row.subject, examName, when, row.setBy);
}

namespace ScoreStateChanges {

namespace {

struct Step
{
    QString className, subject;
    EntryState from, to;
};

// Writes the steps: the state rows, then one record each with the reason.
void apply(Database& db, qint64 exam, const QList<Step>& steps, const ScoreActor& actor, const QString& reason)
{
    const QString now = recordTimeNow();
    const QString examLiteral = QString::number(exam);
    const QString by = SqlText(actor.account), at = SqlText(now);
    const QString why = reason.isEmpty() ? QStringLiteral("NULL") : SqlText(reason);
    QStringList records, added;
    for (const Step& s : steps) {
        const QString cell = QStringLiteral("%1,%2,%3").arg(examLiteral, SqlText(s.className), SqlText(s.subject));
        const QString where = QStringLiteral(" where 考试编号 = %1 and 班级名称 = %2 and 科目名称 = %3")
                                  .arg(examLiteral, SqlText(s.className), SqlText(s.subject));
        if (s.to == EntryState::Entering)
            db.ExeSql(QStringLiteral("Delete from 成绩状态") + where);
        else if (s.from != EntryState::Entering)
            db.ExeSql(QStringLiteral("Update 成绩状态 set 状态 = %1, 设置人 = %2, 设置时间 = %3")
                          .arg(SqlText(EntryStates::word(s.to)), by, at)
                + where);
        else
            added << QStringLiteral("(%1,%2,%3,%4)").arg(cell, SqlText(EntryStates::word(s.to)), by, at);
        records << QStringLiteral("(%1,%2,%3,%4,%5,%6)")
                       .arg(cell, SqlText(EntryStates::word(s.from)), SqlText(EntryStates::word(s.to)), by, at, why);
    }
    for (const QString& sql :
        BatchedStatements::inserts(
            QStringLiteral("Insert into 成绩状态 (考试编号,班级名称,科目名称,状态,设置人,设置时间) values "), added)
            + BatchedStatements::inserts(
                QStringLiteral("Insert into 成绩状态记录 "
                               "(考试编号,班级名称,科目名称,原状态,新状态,账号,修改时间,原因) values "),
                records))
        db.ExeSql(sql);
}

QList<Step> stepsTo(Database& db, qint64 exam, const Cells& cells, EntryState to, bool (*applies)(EntryState from))
{
    const ScoreStates now = ScoreStates::read(db, { exam });
    QList<Step> steps;
    for (const auto& [className, subject] : cells) {
        const EntryState from = now.of(exam, className, subject);
        if (from != to && applies(from))
            steps.append({ className, subject, from, to });
    }
    return steps;
}

} // namespace

int submit(Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, QString* refusal)
{
    // A teacher submits the classes and subjects they enter, nothing else.
    const AccountScope scope = AccountScope::read(db, actor.account);
    if (!scope.locksScores()) {
        const std::optional<Exam> e = ExamCatalog::read(db).byId(exam);
        for (const auto& [className, subject] : cells)
            if (const QString why = scope.writeRefusal(className, subject, e ? e->term : QString()); !why.isEmpty()) {
                if (refusal)
                    *refusal = QString(why).replace(QStringLiteral("修改其成绩"), QStringLiteral("提交"));
                return -1;
            }
    }
    const QList<Step> steps
        = stepsTo(db, exam, cells, EntryState::Submitted, [](EntryState from) { return from == EntryState::Entering; });
    apply(db, exam, steps, actor, QString());
    return int(steps.size());
}

int lock(Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, QString* refusal)
{
    if (!AccountScope::read(db, actor.account).locksScores()) {
        *refusal = QStringLiteral("只有管理员和教务可以锁定成绩。");
        return -1;
    }
    const QList<Step> steps = stepsTo(db, exam, cells, EntryState::Locked, [](EntryState) { return true; });
    apply(db, exam, steps, actor, QString());
    return int(steps.size());
}

int reopen(
    Database& db, qint64 exam, const Cells& cells, const ScoreActor& actor, const QString& reason, QString* refusal)
{
    if (!AccountScope::read(db, actor.account).locksScores()) {
        *refusal = QStringLiteral("只有管理员和教务可以重新开放成绩。");
        return -1;
    }
    if (reason.trimmed().isEmpty()) {
        *refusal = QStringLiteral("重新开放须填写原因。");
        return -1;
    }
    const QList<Step> steps = stepsTo(db, exam, cells, EntryState::Entering, [](EntryState) { return true; });
    apply(db, exam, steps, actor, reason.trimmed());
    return int(steps.size());
}

} // namespace ScoreStateChanges

QString recordTimeNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

QString recordTimeShown(const QString& utc)
{
    QDateTime t = QDateTime::fromString(utc, Qt::ISODate);
    if (!t.isValid())
        return QString();
    t.setTimeZone(QTimeZone::utc());
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
