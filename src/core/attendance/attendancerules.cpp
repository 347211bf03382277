#include "core/attendance/attendancerules.h"

namespace tavelo::attendance {

AttendanceRules attendanceRules(const Database &)
{
    return {};
}

} // namespace tavelo::attendance
