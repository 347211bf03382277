#pragma once

#include <QString>

namespace tavelo {

class Database;

namespace attendance {

// The school's settings of attendance, by key.
inline const QString AbsenceCountsKey = QStringLiteral("présences.absence_compte");
inline const QString RenewWhenUsedUpKey = QStringLiteral("présences.renouveler_séances");

// What the school decided about attendance and the sessions paid.
struct AttendanceRules
{
    // An unexcused absence uses a paid session.
    bool absenceCounts = true;
    // A renewal notice is also due once the paid sessions are used, before the period ends.
    bool renewWhenUsedUp = false;
};

// As saved in the school's settings; the defaults above for a setting never saved.
AttendanceRules attendanceRules(Database &db);

} // namespace attendance
} // namespace tavelo
