#include "data/LargeSchool.h"

#include "data/ClassGrade.h"
#include "data/ClassHistory.h"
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
struct ExamKind
{
    const char* name;
    int offset; // points added to the student's level: a 平时 mark runs higher than a paper
    double weight;
    double sportsWeight; // 体育's own
};
const ExamKind kExamKinds[kExams]
    = { { "平时", 5, 20, 40 }, { "期中", 0, 30, 0 }, { "月考", -2, 0, 0 }, { "期末", 0, 50, 60 } };
constexpr int kSports = 10; // 体育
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
QString examName(int term, int exam)
{
    // The graduating year's third paper is a mock of the final examination.
    return exam == 2 && term >= kTerms - 2 ? QStringLiteral("模拟") : QString::fromUtf8(kExamKinds[exam].name);
}

namespace {

// Dates in the term (a 平时 mark has none): 期中, the third paper, then 期末; a first term runs from
// September to January, a second from February to July.
QString examDate(int term, int exam)
{
    static const char* const kDays[2][kExams]
        = { { "", "11-08", "12-06", "01-17" }, { "", "04-18", "05-23", "07-04" } };
    const char* day = kDays[term % 2][exam];
    if (!*day)
        return QString();
    const bool nextYear = term % 2 || exam == kMainExam;
    return QStringLiteral("%1-%2").arg(2021 + term / 2 + (nextYear ? 1 : 0)).arg(QLatin1String(day));
}

} // namespace

Counts load(QSqlDatabase& db, int scoreRows)
{
    Counts counts;
    Sequence seq(20250101);
    GeneratedSchool::writeInOneTransaction(db, [&] {
        // The score rows' indexes are made again once the rows are in: sorting a million keys at once
        // is several times faster than putting each row into its place.
        QStringList indexes;
        {
            QSqlQuery q(db);
            exec(q,
                QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '成绩信息' "
                               "AND sql IS NOT NULL"));
            QStringList names;
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
            for (const QString& name : names)
                exec(q, QStringLiteral("DROP INDEX \"%1\"").arg(name));
        }
        QSqlQuery subject(db), term(db), major(db), cls(db), student(db), score(db);
        prepare(subject, QStringLiteral("INSERT INTO 科目信息 (科目名称) VALUES (?)"));
        prepare(term, QStringLiteral("INSERT INTO 学期信息 (学期名称) VALUES (?)"));
        for (int s = 0; s < kSubjects; ++s)
            run(subject, { subjectName(s) });
        for (int t = 0; t < kTerms; ++t)
            run(term, { termName(t) });
        counts.subjects = kSubjects;
        counts.terms = kTerms;
        qint64 examIds[kTerms][kExams];
        for (int t = 0; t < kTerms; ++t) {
            QList<GeneratedSchool::PlannedExam> planned;
            for (int e = 0; e < kExams; ++e)
                planned << GeneratedSchool::PlannedExam { examName(t, e), examName(t, e), examDate(t, e), e + 1,
                    e == kMainExam, kExamKinds[e].weight };
            const QList<qint64> ids = GeneratedSchool::writeExams(db, termName(t), planned);
            for (int e = 0; e < kExams; ++e) {
                examIds[t][e] = ids[e];
                GeneratedSchool::writeSubjectWeight(db, ids[e], subjectName(kSports), kExamKinds[e].sportsWeight);
            }
            counts.exams += kExams;
        }
        QVariant subjects[kSubjects], terms[kTerms]; // made once, not a million times
        for (int i = 0; i < kSubjects; ++i)
            subjects[i] = subjectName(i);
        for (int i = 0; i < kTerms; ++i)
            terms[i] = termName(i);
        const QVariant noScore(QMetaType::fromType<double>()), noMark(QMetaType::fromType<QString>());
        const QVariant absent(QStringLiteral("缺考")), cheating(QStringLiteral("作弊")), exempt(QStringLiteral("免考"));

        prepare(major, QStringLiteral("INSERT INTO 专业信息 (专业名称) VALUES (?)"));
        prepare(cls, QStringLiteral("INSERT INTO 班级信息 (班级名称, 所属专业, 年级) VALUES (?, ?, ?)"));
        prepare(student, QStringLiteral("INSERT INTO 学生信息 (学号, 姓名, 所属班级) VALUES (?, ?, ?)"));
        prepare(score,
            QStringLiteral(
                "INSERT INTO 成绩信息 (学号, 科目名称, 学期信息, 考试编号, 分数, 成绩标记) VALUES (?, ?, ?, ?, ?, ?)"));
        const int perStudent = kSubjects * kExams * kTerms;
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
                    const int subject = k % kSubjects, exam = k / kSubjects % kExams, t = k / (kSubjects * kExams);
                    QVariant value = noScore, mark = noMark;
                    // Per thousand rows: 缺考 10, 作弊 2, no score yet 40 (体育: 免考 30 of those).
                    const int draw = seq.below(1000);
                    if (draw < 10) {
                        mark = absent;
                    } else if (draw < 12) {
                        mark = cheating;
                    } else if (draw < 52) {
                        if (subject == kSports && draw < 42)
                            mark = exempt;
                    } else {
                        const int whole = std::clamp(level + kExamKinds[exam].offset + seq.below(41) - 15, 0, 100);
                        value = whole < 100 && seq.below(8) == 0 ? QVariant(whole + 0.5) : QVariant(double(whole));
                    }
                    run(score, { number, subjects[subject], terms[t], examIds[t][exam], value, mark });
                    ++counts.scores;
                }
            }
        }
        QSqlQuery q(db);
        for (const QString& index : indexes)
            exec(q, index);
        // One row a student, as a school brought up to date has: what its readers must read as fast as before.
        exec(q, ClassHistory::firstRows());
    });
    QSqlQuery analyze(db);
    exec(analyze, QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace LargeSchool
