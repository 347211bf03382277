/*
 * Converts the school's backup policy between the settings' key-value pairs and BackupPolicy; any
 * saved value that is missing or out of range reads as the struct's default.
 */
#include "backupsettings.h"

#include <algorithm>

namespace tavelo {

namespace {

namespace K = backupsettings;

// More than a few years of archives of a kind is a typing slip, not a choice.
constexpr int MostKept = 400;

int count(const SchoolSettings &settings, const QString &key, int fallback)
{
    const int n = settings.integer(key, fallback);
    // Example: a saved daily count of 500 or -1 reads as the default 7, while any value from 0 to
    // 400 is kept as saved.
    return n < 0 || n > MostKept ? fallback : n;
}

} // namespace

BackupPolicy readBackupPolicy(const SchoolSettings &settings)
{
    BackupPolicy policy;
    const int interval = settings.integer(K::IntervalDays, policy.intervalDays);
    // Any interval from 1 to 366 is accepted, not only the ones the settings offer. A saved 0
    // keeps the default of 15.
    if (interval >= 1 && interval <= 366)
        policy.intervalDays = interval;
    policy.keep.daily = count(settings, K::KeepDaily, policy.keep.daily);
    policy.keep.weekly = count(settings, K::KeepWeekly, policy.keep.weekly);
    policy.keep.monthly = count(settings, K::KeepMonthly, policy.keep.monthly);
    policy.secondPlace = settings.value(K::SecondPlace).trimmed();
    return policy;
}

SettingValues backupPolicyValues(const BackupPolicy &policy)
{
    return {{K::IntervalDays, QString::number(policy.intervalDays)},
            {K::KeepDaily, QString::number(policy.keep.daily)},
            {K::KeepWeekly, QString::number(policy.keep.weekly)},
            {K::KeepMonthly, QString::number(policy.keep.monthly)},
            {K::SecondPlace, policy.secondPlace.trimmed()}};
}

} // namespace tavelo
