#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// The school's order of its subjects, set by the administrator (table 科目顺序): the grid, the class
// sheet and the report cards show subjects in it. A subject without a place follows those with
// one, in the order it was added (its ID); a database without the table (a server not yet
// upgraded) has the subjects in that order alone.
class SubjectOrder
{
public:
    // 科目信息 in the order, in one statement.
    static SubjectOrder read(Database& db);

    // Gives the subjects their places in the order given, in one transaction, replacing every
    // place stored. Raises DbError (nothing written) when the table is missing or a statement fails.
    static void store(Database& db, const QStringList& subjects);
    // The statements of store() alone, inside a transaction of the caller's.
    static void write(Database& db, const QStringList& subjects);

    // The subjects of 科目信息 in the order, each once.
    const QStringList& subjects() const { return m_subjects; }

    // The names in the order; names that are no subject of 科目信息 follow, in their order given.
    QStringList arranged(const QStringList& names) const;

    // An order over the given subjects, as read() makes it (for results without a database).
    explicit SubjectOrder(const QStringList& subjects = {});

private:
    QStringList m_subjects;
    QHash<QString, int> m_place;
};
