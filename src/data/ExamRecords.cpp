#include "data/ExamRecords.h"

#include "data/Database.h"
#include "data/Exams.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

namespace {

QVariant firstValue(Database& db, const QString& sql)
{
    RecordsetPtr rs = db.OpenRecordset(sql);
    const QVariant v = rs->Eof() ? QVariant() : rs->value(0);
    rs->Close();
    return v;
}

QString notThisOne(qint64 id) { return id > 0 ? QStringLiteral(" and not (ID=%1)").arg(id) : QString(); }

} // namespace

namespace ExamRecords {

QString duplicateNameRefusal(Database& db, const QString& name, const QString& term, qint64 id)
{
    const QVariant other = firstValue(db,
        QStringLiteral("select ID from 考试信息 where 考试名称 =%1 and 学期信息 =%2%3")
            .arg(SqlText(name), SqlText(term), notThisOne(id)));
    if (other.isNull())
        return QString();
    return QStringLiteral("学期“%1”中已有名为“%2”的考试(ID=%3),不允许重复!").arg(term, name, Value::text(other));
}

QString missingTermRefusal(Database& db, const QString& term)
{
    const int terms
        = firstValue(db, QStringLiteral("select count(1) from 学期信息 where 学期名称 =%1").arg(SqlText(term))).toInt();
    if (terms > 0)
        return QString();
    return QStringLiteral("学期“%1”不存在,请先在学期信息中添加该学期!").arg(term);
}

int scoreCount(Database& db, qint64 id)
{
    const QString rows = ExamCatalog::read(db).rowsOf({ id }, QStringLiteral("c"));
    return firstValue(db, QStringLiteral("select count(1) from 成绩信息 c where ") + rows).toInt();
}

QString termChangeRefusal(Database& db, qint64 id, const QString& name, const QString& from, const QString& to)
{
    if (from == to)
        return QString();
    const int scores = scoreCount(db, id);
    if (scores == 0)
        return QString();
    return QStringLiteral("考试“%1”有 %2 条%3的成绩,不能改到学期“%4”!\r\n成绩与考试必须属于同一学期。")
        .arg(name)
        .arg(scores)
        .arg(from, to);
}

QString deleteRefusal(Database& db, qint64 id, const QString& name)
{
    const int scores = scoreCount(db, id);
    if (scores == 0)
        return QString();
    return QStringLiteral("考试“%1”有 %2 条成绩,不能删除!\r\n请先删除这些成绩。").arg(name).arg(scores);
}

QString proposedKind(const QString& name)
{
    QString named;
    for (const QString& kind : ExamCatalog::kinds())
        if (name.contains(kind)) {
            if (!named.isEmpty())
                return QString();
            named = kind;
        }
    return named;
}

int nextOrder(Database& db, const QString& term)
{
    const QVariant last
        = firstValue(db, QStringLiteral("select max(考试顺序) from 考试信息 where 学期信息 =%1").arg(SqlText(term)));
    return Value::isNumber(last) ? last.toInt() + 1 : 1;
}

QString unmarkOtherMainExams(const QString& term, qint64 id)
{
    return QStringLiteral("Update 考试信息 set 主考试 =%1 where 学期信息 =%2 and 主考试 =%3%4")
        .arg(SqlText(QStringLiteral("否")), SqlText(term), SqlText(QStringLiteral("是")), notThisOne(id));
}

QString removeWeights(qint64 id) { return QStringLiteral("delete from 考试权重 where 考试编号 =%1").arg(id); }

} // namespace ExamRecords
