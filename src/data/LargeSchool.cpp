#include "data/LargeSchool.h"

#include "data/ClassGrade.h"
#include "data/DbError.h"
#include "data/GeneratedSchool.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace LargeSchool {

namespace {

using GeneratedSchool::Sequence;

const char* const kSubjectNames[kSubjects]
    = { "语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史", "地理", "信息技术", "体育", "美术" };
// The first 30 given names: the school's rows stay those measured before.
constexpr int kGivenNames = 30;
constexpr int kClassesPerMajor = 20;

[[noreturn]] void fail(const QSqlError& e, const QString& what)
{
    throw DbError(e.nativeErrorCode().toInt(), e.databaseText() + QStringLiteral("：") + what);
}

void exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        fail(q.lastError(), sql);
}

void prepare(QSqlQuery& q, const QString& sql)
{
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
}

void run(QSqlQuery& q, std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant& v : values)
        q.bindValue(i++, v);
    if (!q.exec())
        fail(q.lastError(), q.lastQuery());
}

} // namespace

QString className(int index)
{
    return QStringLiteral("%1级%2班").arg(2021 + index % 4).arg(index / 4 + 1, 2, 10, QChar(u'0'));
}
QString termName(int index)
{
    return QStringLiteral("%1-%2学年第%3学期")
        .arg(2021 + index / 2)
        .arg(2022 + index / 2)
        .arg(QChar(index % 2 ? u'二' : u'一')); // a bare char16_t would pick the number overload
}
QString subjectName(int index) { return QString::fromUtf8(kSubjectNames[index]); }
int classSize(int index) { return index % 3 == 0 ? 60 : 40; }

Counts load(QSqlDatabase& db, int scoreRows)
{
    Counts counts;
    Sequence seq(20250101);
    GeneratedSchool::writeInOneTransaction(db, [&] {
        QSqlQuery subject(db), term(db), major(db), cls(db), student(db), score(db);
        prepare(subject, QStringLiteral("INSERT INTO 科目信息 (科目名称) VALUES (?)"));
        prepare(term, QStringLiteral("INSERT INTO 学期信息 (学期名称) VALUES (?)"));
        for (int s = 0; s < kSubjects; ++s)
            run(subject, { subjectName(s) });
        for (int t = 0; t < kTerms; ++t)
            run(term, { termName(t) });
        counts.subjects = kSubjects;
        counts.terms = kTerms;

        prepare(major, QStringLiteral("INSERT INTO 专业信息 (专业名称) VALUES (?)"));
        prepare(cls, QStringLiteral("INSERT INTO 班级信息 (班级名称, 所属专业, 年级) VALUES (?, ?, ?)"));
        prepare(student, QStringLiteral("INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES (?, ?, ?)"));
        prepare(score, QStringLiteral("INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 分数) VALUES (?, ?, ?, ?)"));
        const int perStudent = kSubjects * kTerms;
        while (counts.scores < scoreRows) {
            const int c = counts.classes++;
            const QString majorName = QStringLiteral("专业%1").arg(c / kClassesPerMajor + 1, 2, 10, QChar(u'0'));
            if (c % kClassesPerMajor == 0)
                run(major, { majorName });
            run(cls, { className(c), majorName, proposedGrade(className(c)).value_or(0) });
            const int level = 60 + seq.below(25);
            for (int s = 0; s < classSize(c) && counts.scores < scoreRows; ++s) {
                const QString number
                    = QStringLiteral("%1%2").arg(2021 + c % 4).arg(counts.students, 6, 10, QChar(u'0'));
                ++counts.students;
                const QString name = GeneratedSchool::personName(seq, kGivenNames);
                run(student, { number, name, className(c) });
                for (int k = 0; k < perStudent && counts.scores < scoreRows; ++k) {
                    QVariant value; // about 5 % of the rows hold no score
                    if (seq.below(20) != 0) {
                        const int whole = std::clamp(level + seq.below(41) - 15, 0, 100);
                        value = whole < 100 && seq.below(8) == 0 ? QVariant(whole + 0.5) : QVariant(double(whole));
                    } else {
                        value = QVariant(QMetaType::fromType<double>());
                    }
                    run(score, { number, subjectName(k % kSubjects), termName(k / kSubjects), value });
                    ++counts.scores;
                }
            }
        }
    });
    QSqlQuery analyze(db);
    exec(analyze, QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace LargeSchool
