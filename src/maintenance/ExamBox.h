#pragma once

#include "data/Exams.h"

#include <QComboBox>

// The exam box beside a window's term box: the term's exams in their order, the main exam chosen
// when the term is set, and where figures are shown "总评" last. A term without exams offers
// "期末", its main exam's rows (those without an exam).
class ExamBox : public QComboBox
{
    Q_OBJECT
public:
    enum Offer { ExamsOnly, WithOverall };
    explicit ExamBox(Offer offer, QWidget* parent = nullptr);

    // Lists the term's exams from the database (one statement) or from exams already read, and
    // chooses the main exam; the exam of the same name stays chosen where the new term has one.
    void setTerm(const QString& term);
    void setTerm(const QString& term, const ExamCatalog& exams);
    QString term() const { return m_term; }

    ExamChoice choice() const;
    void setChoice(const ExamChoice& choice);
    // The chosen exam's name, or "总评": for captions and file names.
    QString choiceName() const { return currentText(); }
    const ExamCatalog& exams() const { return m_exams; }

signals:
    void choiceChanged();

private:
    Offer m_offer;
    QString m_term;
    ExamCatalog m_exams;
};
