#pragma once

#include "data/ScoreMark.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;
class ExamCatalog;

// The weights of a term's exams in its 总评, in percent: for every subject (subject empty), and
// for a subject that has rows of its own, those rows instead (an exam without one weighs 0 there).
class ExamWeights
{
public:
    struct Weight
    {
        qint64 exam = 0;
        QString subject; // empty: every subject without weights of its own
        double percent = 0;
    };

    // The weights of the term's exams (a database without the table reads as none).
    static ExamWeights read(Database& db, const ExamCatalog& exams, const QString& term);
    // Why a set of weights cannot be stored, in Chinese, or empty: a weight that is negative or not
    // a finite number, or a subject's weights (the common ones, each subject's own) that do not
    // add up to 100.
    static QString check(const QList<Weight>& weights, const ExamCatalog& exams);
    // Replaces the term's weights in one transaction after check() (raises DbError with its message).
    static void store(Database& db, const ExamCatalog& exams, const QString& term, const QList<Weight>& weights);

    const QList<Weight>& weights() const { return m_weights; }
    bool isEmpty() const { return m_weights.isEmpty(); }
    // What a window tells the user who chose the 总评 of a term without weights (it has no score
    // then), in Chinese; empty where the term has weights.
    QString missingNotice(const QString& term) const;
    // The exam's weight for the subject; empty when it has none (not part of the subject's 总评).
    std::optional<double> of(qint64 exam, const QString& subject) const;

    // One student's sittings of a subject's exams.
    struct Sitting
    {
        qint64 exam = 0;
        std::optional<double> score;
        ScoreMark mark = ScoreMark::None;
    };
    struct Overall
    {
        std::optional<double> score; // the weighted mean, rounded to two decimals
        ScoreMark mark = ScoreMark::None; // when no weighted exam was sat: the mark the sittings had
    };
    // The 总评 of a subject: the weighted mean of the exams the student sat (a score, or 作弊 as 0
    // where the school counts it so), over the weights of those exams alone. Exams without a weight
    // are left out. No exam sat: no score, and the mark of the weighted sittings, the first
    // there of 作弊, 缺考, 缓考, 免考.
    Overall overall(const QString& subject, const QList<Sitting>& sittings, bool cheatingAsZero) const;

    void add(const Weight& w) { m_weights << w; }

private:
    QList<Weight> m_weights;
};

// Two decimals, halves away from zero: how every computed score is kept.
double roundedScore(double value);
