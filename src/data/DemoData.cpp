#include "data/DemoData.h"

#include "data/ClassGrade.h"
#include "data/DbError.h"
#include "data/GeneratedSchool.h"
#include "data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>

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
constexpr int kClassesPerMajor = 2;
constexpr int kStudentsPerClass = 35;

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw DbError(
            q.lastError().nativeErrorCode().toInt(), q.lastError().databaseText() + QStringLiteral("：") + sql);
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
                            if (seq.below(100) < 4)
                                continue; // absent from this examination
                            double score = std::clamp(ability + seq.bell(16) + (t == 1 ? 1.5 : 0.0), 8.0, 100.0);
                            score = seq.below(6) == 0 ? std::round(score * 2) / 2 : std::round(score);
                            run(q,
                                QStringLiteral(
                                    "INSERT INTO 成绩信息 (学号,科目名称,学期信息,分数) VALUES (%1,%2,%3,%4)")
                                    .arg(SqlText(number, SqlDialect::Sqlite), SqlText(subjects[j], SqlDialect::Sqlite),
                                        SqlText(QString::fromUtf8(kTerms[t]), SqlDialect::Sqlite),
                                        QString::number(score)));
                            ++counts.scores;
                        }
                    }
                }
            }
        }
    });
    return counts;
}

} // namespace DemoData
