#include "analysis/LastSelection.h"

#include "data/SettingsFile.h"
#include "maintenance/DataCombo.h"

namespace LastSelection {

namespace {

const QString kClass = QStringLiteral("LastClass");
const QString kTerm = QStringLiteral("LastTerm");
const QString kSubject = QStringLiteral("LastSubject");

void keep(const QString& key, const QString& value)
{
    if (!value.isEmpty() && ReadIni(key) != value)
        WriteIni(key, value);
}

} // namespace

Choice read() { return { ReadIni(kClass), ReadIni(kTerm), ReadIni(kSubject) }; }

void remember(const Choice& choice)
{
    keep(kClass, choice.className);
    keep(kTerm, choice.term);
    keep(kSubject, choice.subject);
}

void offer(DataCombo* box, const QString& remembered)
{
    if (!remembered.isEmpty() && box->Text().isEmpty() && box->items().contains(remembered))
        box->setText(remembered);
}

void offerClassAndTerm(DataCombo* classBox, DataCombo* termBox)
{
    const Choice last = read();
    offer(classBox, last.className);
    offer(termBox, last.term);
}

} // namespace LastSelection
