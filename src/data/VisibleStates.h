#pragma once

#include "data/AccountScope.h"
#include "data/ScoreStateRecords.h"

#include <QStringList>

class Database;

// Which of a term's classes and subjects an account sees the states of entry of: the classes that
// have students, each with the subjects the account reads of it in the term (AccountScope::readSubjects).
class VisibleStates
{
public:
    // Two statements: the classes with students (narrowed to the account's classes) and the school's
    // subjects in order. Raises DbError.
    static VisibleStates read(Database& db, const AccountScope& scope, const QString& term);

    // By name, those of which the account sees some subject.
    const QStringList& classes() const { return m_classes; }
    // In the school's order, those the account sees in some class.
    const QStringList& subjects() const { return m_subjects; }
    bool shows(const QString& className, const QString& subject) const;

    // The exam's changes of state among the cells shown, newest first. Raises DbError.
    QList<ScoreStateRecord> records(Database& db, qint64 exam) const;

private:
    AccountScope m_scope;
    QString m_term;
    QStringList m_classes, m_subjects;
};
