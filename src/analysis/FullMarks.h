#pragma once

#include <QHash>
#include <QString>

// The full mark of each subject from the table 科目满分; a subject without a row, or a database
// without the table, has a full mark of 100.
class FullMarks
{
public:
    static constexpr double kDefault = 100.0;

    // Reads the table in one statement.
    static FullMarks read();

    double of(const QString& subject) const { return m_marks.value(subject, kDefault); }
    void set(const QString& subject, double mark) { m_marks.insert(subject, mark); }

private:
    QHash<QString, double> m_marks;
};
