#include "data/StudentClassRecords.h"

#include "data/ClassHistory.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QMap>

#include <algorithm>

namespace StudentClassRecords {

namespace {

const QString kNone = QStringLiteral("—");

// The terms by 学期信息.ID.
QMap<qint64, QString> termsInOrder(Database& db)
{
    QMap<qint64, QString> out;
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral("select ID, 学期名称 from 学期信息"));
    for (int i = 0; i < rs->RecordCount(); ++i)
        out.insert(rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)));
    rs->Close();
    return out;
}

// The term just before the place, empty where none is.
QString termBefore(const QMap<qint64, QString>& terms, qint64 order)
{
    auto it = terms.lowerBound(order);
    return it == terms.begin() ? QString() : std::prev(it).value();
}

} // namespace

QList<StudentClassRecord> read(Database& db, const QString& number)
{
    const RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "select h.ID, h.班级名称, h.起始学期, h.起始日期, h.原因, h.结转编号, coalesce((select min(o.ID) "
        "from 学期信息 o where o.学期名称 = h.起始学期), 0) from 学生班级记录 h where h.学号 = %1")
                                                 .arg(SqlText(number)));
    QList<StudentClassRecord> out;
    for (int i = 0; i < rs->RecordCount(); ++i)
        out << StudentClassRecord { rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)),
            Value::text(rs->valueAt(i, 2)), Value::text(rs->valueAt(i, 3)), Value::text(rs->valueAt(i, 4)),
            rs->valueAt(i, 5).toLongLong(), rs->valueAt(i, 6).toLongLong() };
    rs->Close();
    std::sort(out.begin(), out.end(), [](const StudentClassRecord& a, const StudentClassRecord& b) {
        return std::pair(a.termOrder, a.id) < std::pair(b.termOrder, b.id);
    });
    return out;
}

QList<ClassHistoryLine> lines(Database& db, qint64 studentId)
{
    const RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("select 学号, 所属班级 from 学生信息 where ID = %1").arg(studentId));
    if (rs->RecordCount() == 0)
        return {};
    const QString number = Value::text(rs->valueAt(0, 0));
    const QString current = Value::text(rs->valueAt(0, 1));
    rs->Close();

    QList<StudentClassRecord> records = read(db, number);
    if (records.isEmpty()) // in 所属班级 in every term, as before the history was kept
        return { { { 0, current, QString(), QString(), ClassHistory::Reasons::entry, 0, 0 }, kBeginning, kUntilNow,
            QString() } };
    const QMap<qint64, QString> terms = termsInOrder(db);
    QList<ClassHistoryLine> out;
    for (int i = 0; i < records.size(); ++i) {
        const StudentClassRecord& r = records[i];
        ClassHistoryLine line { r, r.termOrder == 0 && r.startTerm.isEmpty() ? kBeginning : r.startTerm, kNone,
            r.yearEnd > 0 ? QStringLiteral("学年结转 %1").arg(r.yearEnd) : QString() };
        if (i + 1 < records.size()) {
            const qint64 next = records[i + 1].termOrder;
            if (next > r.termOrder)
                line.to = termBefore(terms, next);
            if (line.to.isEmpty())
                line.to = kNone;
        } else if (!ClassHistory::isLeaving(r.reason)) {
            line.to = kUntilNow;
        }
        out << line;
    }
    return out;
}

} // namespace StudentClassRecords
