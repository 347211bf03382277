#pragma once

#include <QDate>
#include <QDateTime>

namespace tavelo {

// Today and now for every rule of the program. Tests fix them; TAVELO_TODAY (yyyy-mm-dd) fixes
// today's date for scripted runs, while the time of day stays real.
class Clock
{
public:
    static QDate today();
    static QDateTime now();
    static void setNow(const QDateTime &fixed);
    static void reset();
};

} // namespace tavelo
