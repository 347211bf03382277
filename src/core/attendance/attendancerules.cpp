/*
 * Reads the two attendance flags from the school's settings, each falling back to the default
 * declared in AttendanceRules when that setting was never saved.
 */
#include "core/attendance/attendancerules.h"

#include "core/settings/schoolsettings.h"

namespace tavelo::attendance {

AttendanceRules attendanceRules(Database &db)
{
    const SchoolSettings settings(db);
    const AttendanceRules defaults;
    return {settings.flag(AbsenceCountsKey, defaults.absenceCounts),
            settings.flag(RenewWhenUsedUpKey, defaults.renewWhenUsedUp)};
}

} // namespace tavelo::attendance
