#pragma once

#include <QSqlDatabase>

// A deterministic large school for measuring: classes of 40 and 60 students (every third class has
// 60), 12 subjects, 8 terms, a score row for almost every student, subject and term until the asked
// number of rows is reached; about 5 % of the rows hold no score and about one in eight a half
// (85.5). Always the same data for the same number of rows.
namespace LargeSchool {

struct Counts
{
    int classes = 0, students = 0, subjects = 0, terms = 0, scores = 0;
};

constexpr int kSubjects = 12;
constexpr int kTerms = 8;

// The names the generator gives; the benchmark picks its classes and terms by them.
QString className(int index); // 0-based
QString termName(int index); // 0-based, below kTerms
QString subjectName(int index); // 0-based, below kSubjects
int classSize(int index); // 40 or 60

// Inserts the school into an open database that has the schema, in one transaction, then
// refreshes the query planner's statistics. Raises DbError when a statement fails.
Counts load(QSqlDatabase& db, int scoreRows);

} // namespace LargeSchool
