#include "data/YearEnd.h"
#include "data/ClassHistory.h"

#include "data/AccountScope.h"
#include "data/BatchedStatements.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Recordset.h"
#include "data/ScoreStates.h"
#include "data/SqlDialect.h"
#include "data/Value.h"
#include "data/YearEndRecords.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace YearEnd {

namespace {

struct Student
{
    qint64 id = 0;
    QString number, name, className;
    bool hasHistory = false;
};

// Everything a preview reads, once.
struct SchoolState
{
    YearEndSchool school;
    QList<Student> students; // in the school, by class then 学号
    QHash<QString, QPair<QString, QVariant>> classRecords; // 班级信息: name -> (major, 年级)
    QHash<QString, qint64> termIds; // 学期信息: name -> ID
};

SchoolState readState(Database& db)
{
    SchoolState s;
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("select 班级名称, 所属专业, 年级 from 班级信息 order by ID"));
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString name = Value::text(rs->valueAt(i, 0));
        if (!s.classRecords.contains(name))
            s.classRecords.insert(name, { Value::text(rs->valueAt(i, 1)), rs->valueAt(i, 2) });
    }
    rs = db.OpenRecordset(QStringLiteral("select ID, 学期名称 from 学期信息 order by ID"));
    for (int i = 0; i < rs->RecordCount(); ++i) {
        const QString name = Value::text(rs->valueAt(i, 1));
        s.termIds.insert(name, rs->valueAt(i, 0).toLongLong());
        s.school.lastTerm = name;
    }
    // The last history row of each student: 转出 and 毕业 mean the student has left.
    QHash<QString, QString> lastReason;
    // Every row, read once in their order: a grouped or correlated statement costs more.
    rs = db.OpenRecordset(QStringLiteral("select 学号, 原因 from 学生班级记录 order by ID"));
    for (int i = 0; i < rs->RecordCount(); ++i)
        lastReason.insert(Value::text(rs->valueAt(i, 0)), Value::text(rs->valueAt(i, 1)));
    rs = db.OpenRecordset(QStringLiteral("select ID, 学号, 姓名, 所属班级 from 学生信息"));
    std::map<QString, int> perClass;
    for (int i = 0; i < rs->RecordCount(); ++i) {
        Student st { rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)), Value::text(rs->valueAt(i, 2)),
            Value::text(rs->valueAt(i, 3)), false };
        const auto last = lastReason.constFind(st.number);
        st.hasHistory = last != lastReason.cend();
        if (st.hasHistory && ClassHistory::isLeaving(*last))
            continue;
        ++perClass[st.className];
        s.students << st;
    }
    std::sort(s.students.begin(), s.students.end(), [](const Student& a, const Student& b) {
        return a.className != b.className ? a.className < b.className : a.number < b.number;
    });
    for (const Student& st : std::as_const(s.students))
        s.school.students << YearEndStudent { st.number, st.name, st.className };
    for (const auto& [name, count] : perClass) {
        YearEndClass c { name, QString(), std::nullopt, count };
        const auto record = s.classRecords.constFind(name);
        if (record != s.classRecords.cend()) {
            c.major = record->first;
            if (Value::isNumber(record->second))
                c.grade = record->second.toInt();
        }
        s.school.classes << c;
    }
    return s;
}

QString quotedList(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << SqlText(v);
    return out.join(u',');
}

// Why the new term cannot start the new year: it is not after every term with scores or with a
// year-end already.
QString termRefusal(Database& db, const SchoolState& s, const QString& newTerm)
{
    if (newTerm.trimmed().isEmpty())
        return QStringLiteral("请填写新学年的第一个学期。");
    const auto id = s.termIds.constFind(newTerm);
    if (id == s.termIds.cend())
        return QString(); // made after every term there is
    QStringList fromThere;
    for (auto it = s.termIds.cbegin(); it != s.termIds.cend(); ++it) {
        if (it.value() >= *id)
            fromThere << it.key();
    }
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select 学期信息, count(1) from 成绩信息 where 学期信息 in (%1) group by 学期信息 order by 学期信息")
                                           .arg(quotedList(fromThere)));
    if (rs->RecordCount() > 0)
        return QStringLiteral("学期“%1”已有 %2 条成绩，不能作为新学年的第一个学期。")
            .arg(Value::text(rs->valueAt(0, 0)), Value::text(rs->valueAt(0, 1)));
    rs = db.OpenRecordset(QStringLiteral("select 新学期 from 学年结转 where 状态 = %1 and 新学期 in (%2)")
                              .arg(SqlText(YearEndRecords::doneWord()), quotedList(fromThere)));
    if (rs->RecordCount() > 0)
        return QStringLiteral("新学期“%1”的学年结转已经做过。").arg(Value::text(rs->valueAt(0, 0)));
    return QString();
}

QString displayed(const Student& st) { return st.number + u' ' + st.name; }

YearEndPreview check(Database& db, const SchoolState& s, const YearEndPlan& plan, const QString& account,
    const YearEndProgress& progress)
{
    YearEndPreview out;
    if (!AccountScope::read(db, account).managesSchool()) {
        out.refusal = QStringLiteral("只有管理员可以进行学年结转。");
        return out;
    }
    out.refusal = termRefusal(db, s, plan.newTerm);
    if (!out.refusal.isEmpty())
        return out;
    out.newTerm = !s.termIds.contains(plan.newTerm);

    QHash<QString, ClassMove> moveOf;
    for (const ClassMove& m : plan.classes) {
        const auto there = moveOf.constFind(m.from);
        if (there != moveOf.cend() && (there->graduates != m.graduates || there->to != m.to)) {
            const auto shown = [](const ClassMove& x) { return x.graduates ? YearEndProposal::graduateWord : x.to; };
            out.refusal = QStringLiteral("班级“%1”对应了两个新班级：%2 和 %3，请只保留一个。")
                              .arg(m.from, shown(*there), shown(m));
            return out;
        }
        moveOf.insert(m.from, m);
    }
    for (const YearEndClass& c : s.school.classes) {
        const auto m = moveOf.constFind(c.name);
        if (m == moveOf.cend() || (!m->graduates && m->to.trimmed().isEmpty())) {
            out.refusal = QStringLiteral("班级“%1”还没有对应的新班级。").arg(c.name);
            return out;
        }
    }

    QHash<QString, const Student*> inSchool;
    for (const Student& st : s.students)
        inSchool.insert(st.number, &st);
    QHash<QString, StudentException> exceptionOf;
    for (const StudentException& e : plan.exceptions) {
        const auto st = inSchool.constFind(e.number);
        if (st == inSchool.cend()) {
            out.refusal = QStringLiteral("学号“%1”不是在校学生，不能留级或转出。").arg(e.number);
            return out;
        }
        const auto there = exceptionOf.constFind(e.number);
        if (there != exceptionOf.cend() && there->fate != e.fate) {
            out.refusal = QStringLiteral("学生 %1 不能既留级又转出，请只选一项。").arg(displayed(**st));
            return out;
        }
        exceptionOf.insert(e.number, e);
    }

    const int total = int(s.students.size());
    std::map<QString, QStringList> sourcesOf; // 升级's target -> the classes moving into it
    QSet<QString> created;
    out.moves.reserve(total);
    for (int i = 0; i < total; ++i) {
        const Student& st = s.students[i];
        const ClassMove& m = moveOf[st.className];
        StudentMove mv { st.id, st.number, st.name, st.className, st.className, QString() };
        const auto e = exceptionOf.constFind(st.number);
        if (e != exceptionOf.cend() && e->fate == StudentFate::Leave) {
            mv.reason = ClassHistory::Reasons::left;
        } else if (e != exceptionOf.cend()) {
            mv.reason = ClassHistory::Reasons::heldBack;
            mv.toClass = e->repeatClass.trimmed().isEmpty()
                ? YearEndProposal::repeatClass(st.className, s.school.classes, plan.classes)
                : e->repeatClass.trimmed();
            if (!m.graduates && mv.toClass == m.to.trimmed())
                out.repeatsWithClassmates
                    << QStringLiteral("%1 留级到 %2，与原班同学同升一级").arg(displayed(st), mv.toClass);
        } else if (m.graduates) {
            mv.reason = ClassHistory::Reasons::graduated;
        } else {
            mv.reason = ClassHistory::Reasons::promotion;
            mv.toClass = m.to.trimmed();
            QStringList& sources = sourcesOf[mv.toClass];
            if (!sources.contains(st.className))
                sources << st.className;
        }
        if (mv.toClass != mv.fromClass && !s.classRecords.contains(mv.toClass))
            created.insert(mv.toClass);
        ++out.counts[mv.reason];
        out.moves << mv;
        if (progress && (i % 1000 == 0 || i + 1 == total))
            progress(i + 1, total);
    }
    out.newClasses = created.values();
    std::sort(out.newClasses.begin(), out.newClasses.end());
    for (const auto& [target, sources] : sourcesOf) {
        if (sources.size() > 1)
            out.merges << QStringLiteral("%1：%2 的学生将合在一班").arg(target, sources.join(QStringLiteral("、")));
    }
    return out;
}

// The major and 年级 of a class made by the year-end: those of the first class moving into it.
QVariantList classRow(const QString& name, const QString& from, const SchoolState& s)
{
    const auto record = s.classRecords.constFind(from);
    if (record == s.classRecords.cend())
        return { name, QString(), QVariant() };
    return { name, record->first, Value::isNumber(record->second) ? record->second : QVariant() };
}

} // namespace

YearEndSchool readSchool(Database& db) { return readState(db).school; }

YearEndPreview preview(Database& db, const YearEndPlan& plan, const QString& account, const YearEndProgress& progress)
{
    return check(db, readState(db), plan, account, progress);
}

qint64 commit(
    Database& db, const YearEndPlan& plan, const QString& account, QString* refusal, const YearEndProgress& progress)
{
    DbTransaction transaction(db);
    const SchoolState s = readState(db);
    const YearEndPreview p = check(db, s, plan, account, {});
    QString why = p.refusal;
    if (why.isEmpty() && !p.merges.isEmpty() && !plan.mergesConfirmed)
        why = QStringLiteral("以下班级将合班，请确认后再结转：\n") + p.merges.join(u'\n');
    if (!why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return 0;
    }
    // Steps for the progress: the year-end's own rows, then the history in slices and the classes
    // statement by statement.
    constexpr int kHistorySlice = 2000;
    int total = 0;
    int done = 0;
    const auto step = [&](int n = 1) {
        done += n;
        if (progress)
            progress(std::min(done, total), total);
    };

    const QString now = recordTimeNow();
    db.ExeSql(
        QStringLiteral("insert into 学年结转 (结转时间, 账号, 新学期, 备份文件, 状态) values (%1, %2, %3, %4, %5)")
            .arg(SqlText(now), SqlText(account), SqlText(plan.newTerm),
                plan.backupFile.isEmpty() ? QStringLiteral("NULL") : SqlText(plan.backupFile),
                SqlText(YearEndRecords::doneWord())));
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select max(ID) from 学年结转 where 结转时间 = %1 and 账号 = %2")
                               .arg(SqlText(now), SqlText(account)));
    if (rs->RecordCount() != 1 || !Value::isNumber(rs->valueAt(0, 0)))
        throw DbError(-1, QStringLiteral("无法写入学年结转记录。"));
    const qint64 id = rs->valueAt(0, 0).toLongLong();

    QStringList createdObjects;
    if (p.newTerm) {
        db.ExeSql(QStringLiteral("insert into 学期信息 (学期名称) values (%1)").arg(SqlText(plan.newTerm)));
        createdObjects << YearEndRecords::createdTerm(plan.newTerm);
    }
    if (!p.newClasses.isEmpty()) {
        QHash<QString, QString> firstSource;
        for (const StudentMove& m : p.moves) {
            if (!firstSource.contains(m.toClass))
                firstSource.insert(m.toClass, m.fromClass);
        }
        QList<QVariantList> rows;
        for (const QString& c : p.newClasses) {
            rows << classRow(c, firstSource.value(c), s);
            createdObjects << YearEndRecords::createdClass(c);
        }
        db.InsertRows(QStringLiteral("班级信息"),
            { QStringLiteral("班级名称"), QStringLiteral("所属专业"), QStringLiteral("年级") }, rows);
    }
    YearEndRecords::writeCreated(db, id, createdObjects);
    done = 2; // reported once the whole is known

    QHash<qint64, bool> withHistory;
    for (const Student& st : s.students)
        withHistory.insert(st.id, st.hasHistory);
    QList<QVariantList> history;
    QList<QPair<qint64, QStringList>> classUpdates;
    history.reserve(p.moves.size() + 16);
    for (const StudentMove& m : p.moves) {
        // A student without history was in 所属班级 all along: that row first, so that the past
        // stays theirs.
        if (!withHistory.value(m.studentId))
            history.append({ m.number, m.fromClass, QVariant(), QVariant(), ClassHistory::Reasons::entry, id });
        history.append({ m.number, m.toClass, plan.newTerm, QVariant(), m.reason, id });
        if (m.toClass != m.fromClass)
            classUpdates.append({ m.studentId, { SqlText(m.toClass) } });
    }
    const QStringList updates
        = BatchedStatements::updates(QStringLiteral("学生信息"), { QStringLiteral("所属班级") }, classUpdates);
    total = done + int((history.size() + kHistorySlice - 1) / kHistorySlice) + int(updates.size());
    step(0);
    for (qsizetype at = 0; at < history.size(); at += kHistorySlice) {
        db.InsertRows(QStringLiteral("学生班级记录"), YearEndRecords::historyColumns(), history.mid(at, kHistorySlice));
        step();
    }
    for (const QString& u : updates) {
        db.ExeSql(u);
        step();
    }
    transaction.commit();
    return id;
}

} // namespace YearEnd
