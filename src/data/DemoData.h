#pragma once

#include <QSqlDatabase>

// A believable, deterministic demo school: majors, classes, students, subjects,
// terms and scores spread over all five score bands. Always the same data.
namespace DemoData {

struct Counts
{
    int majors = 0, classes = 0, students = 0, subjects = 0, terms = 0, scores = 0;
};

// Inserts the demo school into an open database that has the schema, in one transaction.
// Raises DbError when a statement fails (nothing is then written).
Counts load(QSqlDatabase& db);

} // namespace DemoData
