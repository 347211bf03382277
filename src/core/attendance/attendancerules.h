#pragma once

namespace tavelo {

class Database;

namespace attendance {

// What the school decided about attendance and the sessions paid.
struct AttendanceRules
{
    // An unexcused absence uses a paid session.
    bool absenceCounts = true;
    // A renewal notice is also due once the paid sessions are used, before the period ends.
    bool renewWhenUsedUp = false;
};

AttendanceRules attendanceRules(const Database &db);

} // namespace attendance
} // namespace tavelo
