#include "data/DemoData.h"

#include "data/ClassGrade.h"
#include "data/ClassHistory.h"
#include "data/DbError.h"
#include "data/GeneratedSchool.h"
#include "data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace DemoData {

namespace {

using GeneratedSchool::Sequence;

struct Major
{
    const char* name;
    const char* classPrefix;
    const char* subject; // the major's own subject
};

const Major kMajors[] = {
    { "计算机应用", "计算机", "计算机基础" },
    { "会计电算化", "会计", "会计基础" },
    { "机电一体化", "机电", "机械制图" },
};

const char* kCommonSubjects[] = { "语文", "数学", "英语", "政治", "体育" };
const char* kTerms[] = { "2024-2025学年第一学期", "2024-2025学年第二学期" };
// The dates of each term's 期中 and 期末.
const char* const kExamDates[][2] = { { "2024-11-12", "2025-01-14" }, { "2025-04-22", "2025-07-01" } };
constexpr int kClassesPerMajor = 2;
constexpr int kStudentsPerClass = 35;

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw DbError(
            q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText() + QStringLiteral("：") + sql);
}

// A 期中 row kept until the 期末 rows are written, so that those keep their IDs.
struct MidtermRow
{
    QString number, subject;
    int term;
    QString value; // the score, or empty
    QString mark;
};

// A student's 期中 cell, drawn from a sequence of its own (the 期末's draws stay as they were): per
// thousand, 30 sat nothing, 15 缺考, 2 缓考, 1 作弊; 免考 for 30 of a thousand 体育 cells.
std::optional<MidtermRow> midtermCell(Sequence& seq, double ability, int term, bool sports)
{
    const int draw = seq.below(1000);
    MidtermRow row { QString(), QString(), term, QString(), QString() };
    if (draw < 30)
        return std::nullopt;
    if (draw < 45)
        row.mark = QStringLiteral("缺考");
    else if (draw < 47)
        row.mark = QStringLiteral("缓考");
    else if (draw < 48)
        row.mark = QStringLiteral("作弊");
    else if (sports && draw < 78)
        row.mark = QStringLiteral("免考");
    if (!row.mark.isEmpty())
        return row;
    double score = std::clamp(ability + seq.bell(16) - 1.0 + (term == 1 ? 1.5 : 0.0), 8.0, 100.0);
    score = seq.below(6) == 0 ? std::round(score * 2) / 2 : std::round(score);
    row.value = QString::number(score);
    return row;
}

QString insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    QStringList quoted;
    for (const QString& v : values)
        quoted << SqlText(v, SqlDialect::Sqlite);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), quoted.join(u','));
}

} // namespace

Counts load(QSqlDatabase& db)
{
    Counts counts;
    Sequence seq(20240901);
    GeneratedSchool::writeInOneTransaction(db, [&] {
        QSqlQuery q(db);
        QStringList subjects;
        for (const char* s : kCommonSubjects)
            subjects << QString::fromUtf8(s);
        for (const Major& m : kMajors)
            subjects << QString::fromUtf8(m.subject);
        for (const QString& s : subjects)
            run(q, insert(QStringLiteral("科目信息"), { QStringLiteral("科目名称") }, { s }));
        counts.subjects = int(subjects.size());
        for (const char* t : kTerms)
            run(q, insert(QStringLiteral("学期信息"), { QStringLiteral("学期名称") }, { QString::fromUtf8(t) }));
        counts.terms = int(std::size(kTerms));
        QList<qint64> midterms, finals; // per term
        for (int t = 0; t < counts.terms; ++t) {
            const QList<qint64> ids = GeneratedSchool::writeExams(db, QString::fromUtf8(kTerms[t]),
                { { QStringLiteral("期中"), QStringLiteral("期中"), QString::fromLatin1(kExamDates[t][0]), 1, false,
                      40 },
                    { QStringLiteral("期末"), QStringLiteral("期末"), QString::fromLatin1(kExamDates[t][1]), 2, true,
                        60 } });
            midterms << ids[0];
            finals << ids[1];
            counts.exams += int(ids.size());
        }
        Sequence midtermSeq(20241112);
        QList<MidtermRow> midtermRows;

        int majorNo = 0;
        for (const Major& m : kMajors) {
            ++majorNo;
            const QString major = QString::fromUtf8(m.name);
            run(q, insert(QStringLiteral("专业信息"), { QStringLiteral("专业名称") }, { major }));
            ++counts.majors;
            for (int c = 1; c <= kClassesPerMajor; ++c) {
                const QString cls = QString::fromUtf8(m.classPrefix) + QStringLiteral("240") + QString::number(c)
                    + QStringLiteral("班");
                run(q,
                    insert(QStringLiteral("班级信息"),
                        { QStringLiteral("班级名称"), QStringLiteral("所属专业"), QStringLiteral("年级") },
                        { cls, major, QString::number(proposedGrade(cls).value_or(0)) }));
                ++counts.classes;
                // Each class has its own level, each student an ability around it.
                const double classLevel = 73 + seq.bell(6);
                for (int s = 1; s <= kStudentsPerClass; ++s) {
                    const QString number
                        = QStringLiteral("24%1%2%3").arg(majorNo).arg(c, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
                    const QString name = GeneratedSchool::personName(seq);
                    run(q,
                        insert(QStringLiteral("学生信息"),
                            { QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("所属班级") },
                            { number, name, cls }));
                    ++counts.students;
                    const double ability = classLevel + seq.bell(18);
                    for (int t = 0; t < int(std::size(kTerms)); ++t) {
                        for (int j = 0; j < int(subjects.size()); ++j) {
                            const bool ownSubject = j >= int(std::size(kCommonSubjects));
                            if (ownSubject && subjects[j] != QString::fromUtf8(m.subject))
                                continue; // other majors' subjects are not taught here
                            if (std::optional<MidtermRow> mid
                                = midtermCell(midtermSeq, ability, t, subjects[j] == QStringLiteral("体育"))) {
                                mid->number = number;
                                mid->subject = subjects[j];
                                midtermRows << *mid;
                            }
                            if (seq.below(100) < 4)
                                continue; // absent from this examination
                            double score = std::clamp(ability + seq.bell(16) + (t == 1 ? 1.5 : 0.0), 8.0, 100.0);
                            score = seq.below(6) == 0 ? std::round(score * 2) / 2 : std::round(score);
                            run(q,
                                QStringLiteral("INSERT INTO 成绩信息 (学号,科目名称,学期信息,考试编号,分数) VALUES "
                                               "(%1,%2,%3,%4,%5)")
                                    .arg(SqlText(number, SqlDialect::Sqlite), SqlText(subjects[j], SqlDialect::Sqlite),
                                        SqlText(QString::fromUtf8(kTerms[t]), SqlDialect::Sqlite),
                                        QString::number(finals[t]), QString::number(score)));
                            ++counts.scores;
                        }
                    }
                }
            }
        }
        for (const MidtermRow& r : midtermRows) {
            run(q,
                QStringLiteral(
                    "INSERT INTO 成绩信息 (学号,科目名称,学期信息,考试编号,分数,成绩标记) VALUES (%1,%2,%3,%4,%5,%6)")
                    .arg(SqlText(r.number, SqlDialect::Sqlite), SqlText(r.subject, SqlDialect::Sqlite),
                        SqlText(QString::fromUtf8(kTerms[r.term]), SqlDialect::Sqlite),
                        QString::number(midterms[r.term]), r.value.isEmpty() ? QStringLiteral("NULL") : r.value,
                        r.mark.isEmpty() ? QStringLiteral("NULL") : SqlText(r.mark, SqlDialect::Sqlite)));
            ++counts.scores;
        }
        // Every student enrolled in their class from their first term, as an upgraded school has it.
        run(q, ClassHistory::firstRows());
    });
    return counts;
}

} // namespace DemoData
