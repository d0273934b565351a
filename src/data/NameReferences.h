#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The tables name each other's records by text (a class by its name, a student by its 学号), not by
// ID: renaming or deleting a record must look at every column that may hold its name.
struct NameReference
{
    const char* table; // the naming rows
    const char* column; // the column holding the name
    const char* namedTable; // the records named
    const char* namedColumn; // their name column
    // The rows are a setting of the named record (a subject's full mark): they go with it when it is
    // deleted instead of keeping it.
    bool owned = false;
    // Where one column names records of several kinds, the rows of this reference are those whose
    // kindColumn holds kindValue (账号范围 of 范围类别 班级 name classes); null: every row.
    const char* kindColumn = nullptr;
    const char* kindValue = nullptr;

    QString describe() const; // 学生信息(所属班级), 账号范围(范围值, 范围类别 班级)
};

// Every column that names a record of another table.
const QList<NameReference>& nameReferences();
// The references to the records of a table by its name column.
QList<NameReference> referencesTo(const QString& namedTable, const QString& namedColumn);

// How many rows of one reference name a record.
struct NamingRows
{
    NameReference reference;
    int rows = 0;
};
bool operator==(const NamingRows& a, const NamingRows& b);

namespace NameReferenceSql {
QString count(const NameReference& ref, const QString& name);
QString rename(const NameReference& ref, const QString& from, const QString& to);
QString remove(const NameReference& ref, const QString& name);
// The names among `names` (quoted, at least one) that the reference's rows hold, each once.
QString namedAmong(const NameReference& ref, const QStringList& names);
} // namespace NameReferenceSql

// The references that hold the name in at least one row, with their counts, in table order. With
// owned false the owned references are left out (they never keep a record).
QList<NamingRows> countNamingRows(
    Database& db, const QString& namedTable, const QString& namedColumn, const QString& name, bool owned = true);
// A line per reference: "学生信息(所属班级) 35 条".
QString namingRowsText(const QList<NamingRows>& rows);
