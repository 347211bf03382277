#pragma once

#include "fieldvalue.h"
#include "schema.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <cmath>

namespace tavelo {

// The French locale of Algeria, in which amounts and dates are shown.
QLocale schoolLocale();

// Money is added in whole centimes, so that a remainder or a total is exact to the centime
// however many amounts it adds.
inline qint64 toCentimes(double amount)
{
    return std::llround(amount * 100.0);
}

inline double fromCentimes(qint64 centimes)
{
    return double(centimes) / 100.0;
}

// "1 234,50 DA": thousands grouped, two decimals, the dinar suffix.
QString formatMoney(double amount);

// A field's value as a grid or a label shows it, by the field's display format.
QString formatForDisplay(const FieldDef &field, const QVariant &value);

// What an empty masked edit reads.
inline constexpr QStringView EmptyDateText = u"  /  /    ";
inline constexpr QStringView EmptyHourText = u"  :  ";

} // namespace tavelo
