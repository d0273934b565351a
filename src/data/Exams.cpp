#include "data/Exams.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <algorithm>

QStringList ExamCatalog::kinds()
{
    return { QStringLiteral("平时"), QStringLiteral("月考"), QStringLiteral("期中"), QStringLiteral("期末"),
        QStringLiteral("模拟"), QStringLiteral("其他") };
}

QString ExamCatalog::overallName() { return QStringLiteral("总评"); }

ExamCatalog ExamCatalog::read(Database& db)
{
    ExamCatalog out;
    RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(QStringLiteral(
            "SELECT ID, 考试名称, 学期信息, 考试类别, 考试日期, 考试顺序, 主考试 FROM 考试信息 ORDER BY ID"));
    } catch (const DbError&) {
        return out; // a server database made before exams were kept
    }
    for (int i = 0; i < rs->RecordCount(); ++i) {
        Exam e;
        e.id = rs->valueAt(i, 0).toLongLong();
        e.name = Value::text(rs->valueAt(i, 1));
        e.term = Value::text(rs->valueAt(i, 2));
        e.kind = Value::text(rs->valueAt(i, 3));
        e.date = Value::text(rs->valueAt(i, 4));
        e.order = Value::isNumber(rs->valueAt(i, 5)) ? rs->valueAt(i, 5).toInt() : 1;
        e.main = Value::text(rs->valueAt(i, 6)).trimmed() == QStringLiteral("是");
        out.m_exams << e;
    }
    return out;
}

qint64 ExamCatalog::ensureMainExam(Database& db, const QString& term)
{
    if (const std::optional<Exam> main = read(db).mainOf(term))
        return main->id;
    const QString final = SqlText(QStringLiteral("期末")); // N'…' on SQL Server, so the name survives
    db.ExeSql(QStringLiteral(
        "INSERT INTO 考试信息 (考试名称, 学期信息, 考试类别, 考试顺序, 主考试) VALUES (%1, %2, %1, 1, %3)")
                  .arg(final, SqlText(term), SqlText(QStringLiteral("是"))));
    const std::optional<Exam> made = read(db).mainOf(term);
    if (!made)
        throw DbError(-1, QStringLiteral("无法为学期“%1”建立考试“期末”。").arg(term));
    return made->id;
}

QList<Exam> ExamCatalog::ofTerm(const QString& term) const
{
    QList<Exam> out;
    for (const Exam& e : m_exams)
        if (e.term == term)
            out << e;
    std::stable_sort(out.begin(), out.end(),
        [](const Exam& a, const Exam& b) { return a.order != b.order ? a.order < b.order : a.id < b.id; });
    return out;
}

std::optional<Exam> ExamCatalog::mainOf(const QString& term) const
{
    const QList<Exam> exams = ofTerm(term);
    for (const Exam& e : exams)
        if (e.main)
            return e;
    for (auto it = exams.crbegin(); it != exams.crend(); ++it)
        if (it->kind == QStringLiteral("期末"))
            return *it;
    if (!exams.isEmpty())
        return exams.last();
    return std::nullopt;
}

std::optional<Exam> ExamCatalog::byId(qint64 id) const
{
    for (const Exam& e : m_exams)
        if (e.id == id)
            return e;
    return std::nullopt;
}

std::optional<Exam> ExamCatalog::named(const QString& term, const QString& name) const
{
    for (const Exam& e : ofTerm(term))
        if (e.name == name)
            return e;
    return std::nullopt;
}

std::optional<Exam> ExamCatalog::before(qint64 id) const
{
    const std::optional<Exam> exam = byId(id);
    if (!exam)
        return std::nullopt;
    std::optional<Exam> previous;
    for (const Exam& e : ofTerm(exam->term)) {
        if (e.id == id)
            return previous;
        previous = e;
    }
    return std::nullopt;
}

std::optional<Exam> ExamCatalog::chosen(const QString& term, const ExamChoice& choice) const
{
    switch (choice.kind) {
    case ExamChoice::MainExam:
        return mainOf(term);
    case ExamChoice::OneExam:
        return byId(choice.exam);
    case ExamChoice::Overall:
        break;
    }
    return std::nullopt;
}

QString ExamCatalog::rowsOf(const QList<qint64>& exams, const QString& alias) const
{
    QStringList ids;
    QStringList mainTerms;
    for (qint64 id : exams) {
        ids << QString::number(id);
        if (const std::optional<Exam> e = byId(id)) {
            const std::optional<Exam> main = mainOf(e->term);
            if (main && main->id == id)
                mainTerms << SqlText(e->term);
        }
    }
    if (ids.isEmpty())
        return QStringLiteral("(1=0)");
    QString sql = QStringLiteral("(%1.考试编号 IN (%2)").arg(alias, ids.join(u','));
    if (!mainTerms.isEmpty())
        sql += QStringLiteral(" OR (%1.考试编号 IS NULL AND %1.学期信息 IN (%2))").arg(alias, mainTerms.join(u','));
    return sql + u')';
}

QString ExamCatalog::rowsOfChoice(const QString& term, const ExamChoice& choice, const QString& alias) const
{
    if (choice.kind == ExamChoice::Overall) {
        QList<qint64> ids;
        for (const Exam& e : ofTerm(term))
            ids << e.id;
        return ids.isEmpty() ? QStringLiteral("(%1.考试编号 IS NULL)").arg(alias) : rowsOf(ids, alias);
    }
    if (const std::optional<Exam> e = chosen(term, choice))
        return rowsOf({ e->id }, alias);
    return choice.kind == ExamChoice::MainExam ? QStringLiteral("(%1.考试编号 IS NULL)").arg(alias)
                                               : QStringLiteral("(1=0)");
}

QString ExamCatalog::rowsOfMainExams(const QString& alias) const
{
    QStringList terms;
    QList<qint64> mains;
    for (const Exam& e : m_exams)
        if (!terms.contains(e.term)) {
            terms << e.term;
            mains << mainOf(e.term)->id;
        }
    // A term without any exam has only rows without one, its main exam's.
    const QString sql = rowsOf(mains, alias);
    return QStringLiteral("(%1 OR %2.考试编号 IS NULL)").arg(sql, alias);
}

QString ExamCatalog::mainExamNameOfTerm(const QString& alias) const
{
    QStringList terms;
    QString cases;
    for (const Exam& e : m_exams)
        if (!terms.contains(e.term)) {
            terms << e.term;
            cases += QStringLiteral(" WHEN %1 THEN %2").arg(SqlText(e.term), SqlText(mainOf(e.term)->name));
        }
    if (cases.isEmpty())
        return QStringLiteral("NULL");
    return QStringLiteral("CASE %1.学期信息%2 END").arg(alias, cases);
}
