#pragma once

#include <QString>

// The lists of the class and student boxes, narrowed to the classes the logged-in account sees
// scores of (AccountScope::classCondition); an account that reads everything gets the statement
// as it is.
namespace ScopedLists {

// A statement that lists classes (or students) by a class name column: " where " or " and " the
// account's condition on that column appended.
QString ofVisibleClasses(const QString& statement, const QString& classColumn);

// A statement that lists subjects of the class by a subject column: " where " or " and " the
// subjects the account reads of it in the term appended, where it does not read the whole class.
// An empty term stands for any (a window over several terms).
QString ofVisibleSubjects(
    const QString& statement, const QString& subjectColumn, const QString& className, const QString& term);

// "Select 班级名称 from 班级信息" of the visible classes.
QString classes();
// A statement that lists students or their rows by a number column: " where " or " and " the
// condition that the student has not left the school appended.
QString ofStudentsAtSchool(const QString& statement, const QString& numberColumn);

// "Select 学号 from 学生信息" of the visible classes' students, those who have left the school only
// with withLeavers.
QString studentNumbers(bool withLeavers = false);

} // namespace ScopedLists
