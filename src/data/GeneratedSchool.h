#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <iterator>

class QSqlDatabase;

// What the demo school and the large measuring school are made of: a small fixed generator and the
// names of their students, so that both come out the same on every platform and compiler, and the
// one transaction each is written in.
namespace GeneratedSchool {

// splitmix64
class Sequence
{
public:
    explicit Sequence(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // Roughly bell-shaped around 0 with the given spread (sum of uniforms).
    double bell(double spread) { return (unit() + unit() + unit() + unit() - 2.0) * spread; }

private:
    std::uint64_t m_state;
};

inline const char* const kSurnames[] = { "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马",
    "朱", "胡", "郭", "何", "林", "高", "罗" };
inline const char* const kGivenNames[] = { "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
    "娟", "涛", "明", "超", "秀英", "霞", "平", "刚", "桂英", "文", "华", "建国", "晓东", "雪", "婷", "浩然", "子涵",
    "欣怡", "梓萱", "宇轩", "思远", "佳怡" };

// A surname and a given name drawn from the first givenNames of the list. The given name is drawn
// first, in its own statement: the schools made so far were made in that order.
inline QString personName(Sequence& seq, int givenNames = int(std::size(kGivenNames)))
{
    const QString given = QString::fromUtf8(kGivenNames[seq.below(givenNames)]);
    return QString::fromUtf8(kSurnames[seq.below(int(std::size(kSurnames)))]) + given;
}

// One exam of a generated term and its weight in the term's 总评 for every subject.
struct PlannedExam
{
    QString name;
    QString kind;
    QString date; // yyyy-MM-dd or empty
    int order = 1;
    bool main = false;
    double weight = 0; // percent
};

// Writes a term's exams (考试信息) and their common weights (考试权重, 科目名称 '');
// returns the exams' ids in the order given. Raises DbError when a statement fails.
QList<qint64> writeExams(QSqlDatabase& db, const QString& term, const QList<PlannedExam>& exams);
// A subject's own weight of an exam.
void writeSubjectWeight(QSqlDatabase& db, qint64 exam, const QString& subject, double weight);

// Runs write inside one transaction of db: committed when it returns, rolled back when it raises
// DbError (raised again). A failed begin or commit raises DbError.
void writeInOneTransaction(QSqlDatabase& db, const std::function<void()>& write);

} // namespace GeneratedSchool
