#pragma once

#include "export/PrintDocument.h"

class SelectionScores;
class SubjectOrder;

// Report cards of a whole class for one term, one page per student: the school's name, class,
// term, each subject of the class with the student's score (缺考 where there is none), the total,
// the ranks by total in the class and in the grade, and lines for remarks and signatures.
// The grade read holds the classes of the class's major and 年级 in that term; the subjects follow
// the order.
PrintDocument reportCards(const SelectionScores& grade, const QString& className, const QString& term,
    const QString& schoolName, const SubjectOrder& order);
