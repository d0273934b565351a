#pragma once

#include "data/YearEnd.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

// The year-end wizard's exceptions: a class's students, each going with the class, kept back
// (留级, into the class proposed or typed) or leaving (转出). The choices of every class are kept
// while another class is shown.
class YearEndStudentPage : public QWidget
{
    Q_OBJECT
public:
    explicit YearEndStudentPage(QWidget* parent = nullptr);

    // The school's students and the class map the 留级 proposals follow; the choices made so far
    // stay where their student is still in the school.
    void show(const YearEndSchool& school, const QList<ClassMove>& moves);
    QList<StudentException> exceptions() const;

    void showClass(int index);

private:
    void choose(int row, int choice);
    void showSummary();

    QComboBox* m_class;
    QTableWidget* m_students;
    QLabel* m_summary;
    YearEndSchool m_school;
    QList<ClassMove> m_moves;
    QHash<QString, StudentException> m_exceptions; // by 学号
    bool m_filling = false;
};
