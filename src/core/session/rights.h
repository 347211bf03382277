#pragma once

#include <QStringList>
#include <QVariant>

namespace tavelo {

// What an account may do, stored as a number in `Utilisateurs.Numero`. Full rights delete, see
// the money of the home summary, control payments, keep the accounts, the print settings and the
// restore; restricted rights do the daily work.
enum class RightsLevel {
    Unknown = 0, // a stored number the program does not know: neither level's rights
    Full = 1,
    Restricted = 2,
};

// The level of a stored `Numero`.
RightsLevel rightsLevelOf(const QVariant &stored);

// The account types the accounts window lists, in that order: "Administrateur" (full rights),
// "Simple" (restricted).
QStringList accountTypes();
// The account type of a level and back: its position in accountTypes(), -1 for none.
int accountTypeIndex(RightsLevel level);
RightsLevel accountTypeLevel(int index);

} // namespace tavelo
