#pragma once

#include <QSqlDatabase>

// A believable, deterministic demo school: majors, classes, students, subjects, terms with a 期中
// and a main 期末 each (weighted 40 / 60 in the 总评), scores spread over all five score bands, and
// a few marks (缺考, 缓考, 作弊, 免考 in 体育) among the 期中 scores. Always the same data; the 期末
// rows are those the demo school had when a term held one score per subject, with the same IDs.
namespace DemoData {

struct Counts
{
    int majors = 0, classes = 0, students = 0, subjects = 0, terms = 0, exams = 0, scores = 0;
};

// Inserts the demo school into an open database that has the schema, in one transaction.
// Raises DbError when a statement fails (nothing is then written).
Counts load(QSqlDatabase& db);

} // namespace DemoData
