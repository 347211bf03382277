#pragma once

#include "core/registration/draftcourses.h"

namespace tavelo::test {

// A support course in a group on Sunday at 8, for a student at the course's own school level.
inline LineChoice supportGroupChoice(const QString &subject, const QString &level,
                                     const QString &group, const QString &category)
{
    LineChoice c;
    c.type = vocabulary::CourseType::Support;
    c.subject = subject;
    c.level = level;
    c.schoolLevel = level;
    c.bookingType = vocabulary::GroupBooking;
    c.group = group;
    c.day1 = QStringLiteral("DIMANCHE");
    c.hour1 = QStringLiteral("08:00");
    c.category = category;
    return c;
}

} // namespace tavelo::test
