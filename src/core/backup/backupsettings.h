#pragma once

#include "core/settings/schoolsettings.h"

#include <QString>

namespace tavelo {

// The school's backup choices, kept in `Réglages`.
namespace backupsettings {
inline const QString SecondPlace = QStringLiteral("sauvegarde.second_emplacement");
inline const QString IntervalDays = QStringLiteral("sauvegarde.intervalle_jours");
inline const QString KeepDaily = QStringLiteral("sauvegarde.garder_quotidiennes");
inline const QString KeepWeekly = QStringLiteral("sauvegarde.garder_hebdomadaires");
inline const QString KeepMonthly = QStringLiteral("sauvegarde.garder_mensuelles");
} // namespace backupsettings

// How many archives of each kind stay; older ones go.
struct RetentionRule
{
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

struct BackupPolicy
{
    // Days between automatic backups: 1 for each day.
    int intervalDays = 15;
    RetentionRule keep;
    // The folder each archive is copied to (a USB key, a network folder); empty for none.
    QString secondPlace;
};

// The intervals the settings offer, in days.
inline constexpr int BackupIntervals[] = {1, 7, 15, 30};

// The saved policy; a value missing or out of range reads as its default.
BackupPolicy readBackupPolicy(const SchoolSettings &settings);
SettingValues backupPolicyValues(const BackupPolicy &policy);

} // namespace tavelo
