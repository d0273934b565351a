#pragma once

#include <QSqlDatabase>

// A deterministic large school for measuring: classes of 40 and 60 students (every third class has
// 60), 12 subjects, 8 terms of 4 exams each (平时, 期中, 月考 or in the last school year 模拟, and the
// main exam 期末; weights 20/30/0/50, 体育 its own 40/0/0/60), a score row for every student, subject,
// term and exam until the asked number of rows is reached, each with its exam. About 4 % of the rows
// hold neither score nor mark, 1 % are 缺考, 0.2 % 作弊, 3 % of the 体育 rows 免考; about one score in
// eight is a half (85.5). Always the same data for the same number of rows.
namespace LargeSchool {

struct Counts
{
    int classes = 0, students = 0, subjects = 0, terms = 0, exams = 0, scores = 0;
};

constexpr int kSubjects = 12;
constexpr int kTerms = 8;
constexpr int kExams = 4; // a term's
constexpr int kMainExam = 3; // the index of 期末

// The names the generator gives; the benchmark picks its classes and terms by them.
QString className(int index); // 0-based
QString termName(int index); // 0-based, below kTerms
QString subjectName(int index); // 0-based, below kSubjects
int classSize(int index); // 40 or 60
QString examName(int term, int exam); // 0-based, below kTerms and kExams

// Inserts the school into an open database that has the schema, in one transaction, then
// refreshes the query planner's statistics. Raises DbError when a statement fails.
Counts load(QSqlDatabase& db, int scoreRows);

} // namespace LargeSchool
