#include "clock.h"

#include <QString>

namespace tavelo {

namespace {

QDateTime &fixedNow()
{
    static QDateTime fixed;
    return fixed;
}

} // namespace

QDateTime Clock::now()
{
    const QDateTime &fixed = fixedNow();
    if (fixed.isValid())
        return fixed;
    const QDateTime real = QDateTime::currentDateTime();
    // Scripted runs fix the day only: the clock of the top bar and the times stored stay real.
    const QDate day = QDate::fromString(qEnvironmentVariable("TAVELO_TODAY"), Qt::ISODate);
    return day.isValid() ? QDateTime(day, real.time()) : real;
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setNow(const QDateTime &fixed)
{
    fixedNow() = fixed;
}

void Clock::reset()
{
    fixedNow() = QDateTime();
}

} // namespace tavelo
