#pragma once

#include <QString>

class Database;
class SelectionScores;

// Whether figures and report cards show scores that may still change: those of a class and subject
// whose state of entry for their exam is not 已锁定.
namespace LockedScores {

// The line shown with such figures.
QString notLockedNote();

// Whether every exam × subject the read holds rows of for the class in the term (of the subject;
// every subject when empty) is locked for the class. Nothing shown counts as locked; a row of a
// term without exams cannot be. Reads the states in one statement. Raises DbError.
bool allLocked(
    Database& db, const SelectionScores& read, const QString& className, const QString& term, const QString& subject);

} // namespace LockedScores
