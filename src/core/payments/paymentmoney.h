#pragma once

#include <QStringView>
#include <cmath>
#include <optional>

// Payments count in whole centimes, so that a remainder and a total are exact to the centime
// however many amounts they add.
namespace tavelo {

inline qint64 toCentimes(double amount)
{
    return std::llround(amount * 100.0);
}

inline double fromCentimes(qint64 centimes)
{
    return double(centimes) / 100.0;
}

// An amount typed in an amount input ("12,5" is 12,50): an empty text is 0; a text that is no
// amount, a negative one or one with more than two decimals gives nothing.
std::optional<qint64> typedCentimes(QStringView text);

} // namespace tavelo
