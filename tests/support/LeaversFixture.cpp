#include "support/LeaversFixture.h"

namespace LeaversFixture {

QStringList statements(const QString& firstTerm, const QString& secondTerm)
{
    QStringList out;
    const auto student = [&](const QString& number, const QString& name, const QString& className, int score) {
        out << QStringLiteral("insert into 学生信息 (学号, 姓名, 所属班级) values ('%1', '%2', '%3')")
                   .arg(number, name, className)
            << QStringLiteral("insert into 成绩信息 (学号, 科目名称, 学期信息, 分数) values ('%1', '数学', '%2', %3)")
                   .arg(number, firstTerm)
                   .arg(score);
    };
    // Rows in the order they were written: that order decides between rows of one term.
    const auto row = [&](const QString& number, const QString& className, const QString& term, const QString& reason) {
        out << QStringLiteral(
            "insert into 学生班级记录 (学号, 班级名称, 起始学期, 原因) values ('%1', '%2', '%3', '%4')")
                   .arg(number, className, term, reason);
    };
    student(QStringLiteral("901"), QStringLiteral("毕业生"), QStringLiteral("一班"), 61);
    row(QStringLiteral("901"), QStringLiteral("一班"), firstTerm, QStringLiteral("入学"));
    row(QStringLiteral("901"), QStringLiteral("一班"), secondTerm, QStringLiteral("毕业"));
    student(QStringLiteral("902"), QStringLiteral("转出生"), QStringLiteral("一班"), 62);
    row(QStringLiteral("902"), QStringLiteral("一班"), firstTerm, QStringLiteral("入学"));
    row(QStringLiteral("902"), QStringLiteral("一班"), secondTerm, QStringLiteral("转出"));
    student(QStringLiteral("903"), QStringLiteral("回校生"), QStringLiteral("二班"), 63);
    row(QStringLiteral("903"), QStringLiteral("一班"), firstTerm, QStringLiteral("入学"));
    row(QStringLiteral("903"), QStringLiteral("一班"), secondTerm, QStringLiteral("转出"));
    row(QStringLiteral("903"), QStringLiteral("二班"), secondTerm, QStringLiteral("转入"));
    student(QStringLiteral("904"), QStringLiteral("在校生"), QStringLiteral("一班"), 64);
    row(QStringLiteral("904"), QStringLiteral("一班"), firstTerm, QStringLiteral("入学"));
    return out;
}

} // namespace LeaversFixture
