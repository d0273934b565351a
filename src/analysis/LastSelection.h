#pragma once

#include <QString>

class DataCombo;

// The class, term and subject last run in the score query and statistics windows, kept in the
// settings file (LastClass, LastTerm, LastSubject) so that the next start opens on them.
namespace LastSelection {

struct Choice
{
    QString className;
    QString term;
    QString subject; // empty: none remembered (the query window has no subject)
};

Choice read();

// Keeps the non-empty parts of the choice; an empty part leaves what was kept.
void remember(const Choice& choice);

// Puts a remembered text into an empty box; a text no longer in the box's list is left out.
void offer(DataCombo* box, const QString& remembered);
// Offers the remembered class and term to the two boxes.
void offerClassAndTerm(DataCombo* classBox, DataCombo* termBox);

} // namespace LastSelection
