#include "data/GeneratedSchool.h"

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace GeneratedSchool {

namespace {

[[noreturn]] void raise(const QSqlError& e) { throw DbError(e.nativeErrorCode().toInt(), e.text()); }

void run(QSqlQuery& q, const QString& sql, std::initializer_list<QVariant> values)
{
    if (!q.prepare(sql))
        raise(q.lastError());
    int i = 0;
    for (const QVariant& v : values)
        q.bindValue(i++, v);
    if (!q.exec())
        raise(q.lastError());
}

} // namespace

QList<qint64> writeExams(QSqlDatabase& db, const QString& term, const QList<PlannedExam>& exams)
{
    QList<qint64> ids;
    QSqlQuery q(db);
    for (const PlannedExam& e : exams) {
        run(q,
            QStringLiteral(
                "INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试) VALUES (?, ?, ?, "
                "?, ?, ?)"),
            { e.name, term, e.kind, e.date.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(e.date),
                e.order, e.main ? QStringLiteral("是") : QStringLiteral("否") });
        ids << q.lastInsertId().toLongLong();
        writeSubjectWeight(db, ids.last(), QStringLiteral(""), e.weight);
    }
    return ids;
}

void writeSubjectWeight(QSqlDatabase& db, qint64 exam, const QString& subject, double weight)
{
    QSqlQuery q(db);
    run(q, QStringLiteral("INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (?, ?, ?)"),
        { exam, subject, weight });
}

void writeInOneTransaction(QSqlDatabase& db, const std::function<void()>& write)
{
    if (!db.transaction())
        raise(db.lastError());
    try {
        write();
    } catch (const DbError&) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        raise(db.lastError());
}

} // namespace GeneratedSchool
