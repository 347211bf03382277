/*
 * Maps stored Numero values and account-type list positions to rights levels; a position is the
 * level's number minus one.
 */
#include "core/session/rights.h"

#include <QStringList>

namespace tavelo {

RightsLevel rightsLevelOf(const QVariant &stored)
{
    switch (stored.toInt()) {
    case int(RightsLevel::Full):
        return RightsLevel::Full;
    case int(RightsLevel::Restricted):
        return RightsLevel::Restricted;
    default:
        return RightsLevel::Unknown;
    }
}

QStringList accountTypes()
{
    return {QStringLiteral("Administrateur"), QStringLiteral("Simple")};
}

int accountTypeIndex(RightsLevel level)
{
    // Unknown gives -1, and accountTypeLevel(-1) reads 0, which is Unknown again.
    return int(level) - 1;
}

RightsLevel accountTypeLevel(int index)
{
    return rightsLevelOf(index + 1);
}

} // namespace tavelo
