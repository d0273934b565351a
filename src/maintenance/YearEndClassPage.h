#pragma once

#include "data/YearEnd.h"

#include <QWidget>

#include <optional>

class QSpinBox;
class QTableWidget;

// The year-end wizard's map of the classes: the school's rules of the names with 学制, and every
// class with students with its next class, proposed by the rules and editable ("毕业" graduates it).
class YearEndClassPage : public QWidget
{
    Q_OBJECT
public:
    explicit YearEndClassPage(QWidget* parent = nullptr);

    // Fills both tables: the rules and 学制 as given, the classes with the rules' proposals.
    void show(
        const YearEndSchool& school, const QList<NamePattern>& patterns, int studyYears, std::optional<int> newYear);
    QList<ClassMove> moves() const;
    QList<NamePattern> patterns() const;
    int studyYears() const;

    // Every class proposed again from the rules as they stand now (the edits of the map are lost).
    void proposeAgain();
    void addPattern();
    void removePattern();

private:
    void fillPatterns(const QList<NamePattern>& patterns);

    QTableWidget* m_patterns;
    QSpinBox* m_studyYears;
    QTableWidget* m_classes;
    YearEndSchool m_school;
    std::optional<int> m_newYear;
    bool m_proposing = false; // the next classes are being filled in, not edited
};
