#include "maintenance/ExamBox.h"

#include "shell/Globals.h"

namespace {
constexpr qint64 kMainExam = 0; // item data of a term without exams
constexpr qint64 kOverall = -1;
} // namespace

ExamBox::ExamBox(Offer offer, QWidget* parent)
    : QComboBox(parent)
    , m_offer(offer)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit choiceChanged(); });
}

void ExamBox::setTerm(const QString& term) { setTerm(term, ExamCatalog::read(gCurrentDb.get())); }

void ExamBox::setTerm(const QString& term, const ExamCatalog& exams)
{
    const QString before = currentText();
    m_term = term;
    m_exams = exams;
    {
        const QSignalBlocker quiet(this);
        clear();
        const QList<Exam> ofTerm = exams.ofTerm(term);
        for (const Exam& e : ofTerm)
            addItem(e.name, e.id);
        if (ofTerm.isEmpty())
            addItem(QStringLiteral("期末"), kMainExam);
        if (m_offer == WithOverall)
            addItem(ExamCatalog::overallName(), kOverall);
        int chosen = findText(before);
        if (chosen < 0) {
            const std::optional<Exam> main = exams.mainOf(term);
            chosen = main ? findData(main->id) : 0;
        }
        setCurrentIndex(std::max(chosen, 0));
    }
    emit choiceChanged();
}

ExamChoice ExamBox::choice() const
{
    const qint64 id = currentData().toLongLong();
    if (id == kOverall)
        return ExamChoice::overall();
    if (id == kMainExam)
        return ExamChoice::main();
    return ExamChoice::of(id);
}

void ExamBox::setChoice(const ExamChoice& choice)
{
    int at = -1;
    switch (choice.kind) {
    case ExamChoice::Overall:
        at = findData(kOverall);
        break;
    case ExamChoice::OneExam:
        at = findData(choice.exam);
        break;
    case ExamChoice::MainExam: {
        const std::optional<Exam> main = m_exams.mainOf(m_term);
        at = findData(main ? main->id : kMainExam);
        break;
    }
    }
    if (at >= 0)
        setCurrentIndex(at);
}
