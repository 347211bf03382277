#include "clock.h"

#include <QString>

namespace tavelo {

namespace {

QDateTime &fixedNow()
{
    static QDateTime fixed = [] {
        const QDate day = QDate::fromString(qEnvironmentVariable("TAVELO_TODAY"), Qt::ISODate);
        return day.isValid() ? QDateTime(day, QTime(9, 0)) : QDateTime();
    }();
    return fixed;
}

} // namespace

QDateTime Clock::now()
{
    const QDateTime &fixed = fixedNow();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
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
