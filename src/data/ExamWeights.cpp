#include "data/ExamWeights.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Exams.h"
#include "data/SqlDialect.h"
#include "data/Value.h"

#include <QMap>
#include <QSet>

#include <cmath>

double roundedScore(double value) { return std::round(value * 100.0) / 100.0; }

ExamWeights ExamWeights::read(Database& db, const ExamCatalog& exams, const QString& term)
{
    ExamWeights out;
    QStringList ids;
    for (const Exam& e : exams.ofTerm(term))
        ids << QString::number(e.id);
    if (ids.isEmpty())
        return out;
    RecordsetPtr rs;
    try {
        rs = db.OpenRecordset(
            QStringLiteral("SELECT 考试编号, 科目名称, 权重 FROM 考试权重 WHERE 考试编号 IN (%1) ORDER BY ID")
                .arg(ids.join(u',')));
    } catch (const DbError&) {
        return out; // a server database made before exams were kept
    }
    for (int i = 0; i < rs->RecordCount(); ++i)
        if (Value::isNumber(rs->valueAt(i, 2)))
            out.m_weights << Weight { rs->valueAt(i, 0).toLongLong(), Value::text(rs->valueAt(i, 1)).trimmed(),
                rs->valueAt(i, 2).toDouble() };
    return out;
}

QString ExamWeights::check(const QList<Weight>& weights, const ExamCatalog& exams)
{
    QMap<QString, double> sums; // per subject ('' the common ones)
    for (const Weight& w : weights) {
        const std::optional<Exam> exam = exams.byId(w.exam);
        const QString where = (exam ? exam->name : QString::number(w.exam))
            + (w.subject.isEmpty() ? QString() : QStringLiteral("（%1）").arg(w.subject));
        if (!std::isfinite(w.percent))
            return QStringLiteral("考试“%1”的权重不是数字。").arg(where);
        if (w.percent < 0)
            return QStringLiteral("考试“%1”的权重不能是负数（%2）。").arg(where, QString::number(w.percent, 'g', 15));
        sums[w.subject] += w.percent;
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        if (std::abs(it.value() - 100.0) > 1e-9)
            return QStringLiteral("%1的权重合计为 %2%，必须正好是 100%。")
                .arg(it.key().isEmpty() ? QStringLiteral("各科目通用") : QStringLiteral("科目“%1”").arg(it.key()),
                    QString::number(it.value(), 'g', 15));
    return QString();
}

void ExamWeights::store(Database& db, const ExamCatalog& exams, const QString& term, const QList<Weight>& weights)
{
    QSet<qint64> termExams;
    QStringList ids;
    for (const Exam& e : exams.ofTerm(term)) {
        termExams.insert(e.id);
        ids << QString::number(e.id);
    }
    for (const Weight& w : weights)
        if (!termExams.contains(w.exam))
            throw DbError(-1, QStringLiteral("考试（编号 %1）不属于学期“%2”，权重没有保存。").arg(w.exam).arg(term));
    if (const QString why = check(weights, exams); !why.isEmpty())
        throw DbError(-1, why + QStringLiteral("权重没有保存。"));
    DbTransaction transaction(db);
    if (!ids.isEmpty())
        db.ExeSql(QStringLiteral("DELETE FROM 考试权重 WHERE 考试编号 IN (%1)").arg(ids.join(u',')));
    for (const Weight& w : weights)
        db.ExeSql(QStringLiteral("INSERT INTO 考试权重 (考试编号, 科目名称, 权重) VALUES (%1, %2, %3)")
                      .arg(QString::number(w.exam), SqlText(w.subject), QString::number(w.percent, 'g', 15)));
    transaction.commit();
}

QString ExamWeights::missingNotice(const QString& term) const
{
    if (!m_weights.isEmpty())
        return QString();
    return QStringLiteral("学期“%1”还没有设置总评权重，无法计算总评。").arg(term);
}

std::optional<double> ExamWeights::of(qint64 exam, const QString& subject) const
{
    bool subjectHasOwn = false;
    for (const Weight& w : m_weights)
        if (w.subject == subject && !subject.isEmpty()) {
            subjectHasOwn = true;
            if (w.exam == exam)
                return w.percent;
        }
    if (subjectHasOwn)
        return std::nullopt;
    for (const Weight& w : m_weights)
        if (w.subject.isEmpty() && w.exam == exam)
            return w.percent;
    return std::nullopt;
}

ExamWeights::Overall ExamWeights::overall(
    const QString& subject, const QList<Sitting>& sittings, bool cheatingAsZero) const
{
    double weighted = 0;
    double weights = 0;
    QList<ScoreMark> marks;
    for (const Sitting& s : sittings) {
        const std::optional<double> w = of(s.exam, subject);
        if (!w || *w <= 0)
            continue;
        std::optional<double> score = s.score;
        if (!score && s.mark == ScoreMark::Cheating && cheatingAsZero)
            score = 0.0;
        if (score) {
            weighted += *score * *w;
            weights += *w;
        } else if (s.mark != ScoreMark::None) {
            marks << s.mark;
        }
    }
    Overall out;
    if (weights > 0) {
        out.score = roundedScore(weighted / weights);
        return out;
    }
    for (ScoreMark m : { ScoreMark::Cheating, ScoreMark::Absent, ScoreMark::Deferred, ScoreMark::Exempt })
        if (marks.contains(m)) {
            out.mark = m;
            break;
        }
    return out;
}
