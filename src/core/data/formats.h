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
    // llround's own result (halves away from zero) without its library call: a total may add
    // a million amounts. x - trunc(x) is exact for any x of that size.
    const double x = amount * 100.0;
    if (!(std::fabs(x) < 4.0e18))
        return std::llround(x);
    const auto whole = qint64(x);
    const double fraction = x - double(whole);
    return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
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
