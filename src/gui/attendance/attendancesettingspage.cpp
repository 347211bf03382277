/*
 * A settings page with two checkboxes for the attendance rules. Each box is set from the school's
 * flag, with a default-constructed AttendanceRules supplying the fallback passed to flag. values
 * hands both back as flag text under their keys.
 */
#include "gui/attendance/attendancesettingspage.h"

#include "core/attendance/attendancerules.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavelo {

AttendanceSettingsPage::AttendanceSettingsPage(const SchoolSettings &settings, QWidget *parent)
    : SettingsPage(parent)
{
    setObjectName(QStringLiteral("attendanceSettingsPage"));
    const attendance::AttendanceRules defaults;
    auto *layout = new QVBoxLayout(this);
    m_absenceCounts = new QCheckBox(
        QStringLiteral("Une absence non excusée compte comme une séance consommée"), this);
    m_absenceCounts->setObjectName(QStringLiteral("absenceCountsBox"));
    m_absenceCounts->setChecked(
        settings.flag(attendance::AbsenceCountsKey, defaults.absenceCounts));
    m_renewWhenUsedUp = new QCheckBox(
        QStringLiteral("Avertir du renouvellement dès que les séances payées sont consommées"),
        this);
    m_renewWhenUsedUp->setObjectName(QStringLiteral("renewWhenUsedUpBox"));
    m_renewWhenUsedUp->setChecked(
        settings.flag(attendance::RenewWhenUsedUpKey, defaults.renewWhenUsedUp));
    // The hint describes what happens when the renewal box is left unchecked.
    auto *hint = new QLabel(QStringLiteral("Sans cette case, l'avertissement vient à la fin de "
                                           "la période payée, comme toujours."),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5f6b7a;"));
    layout->addWidget(m_absenceCounts);
    layout->addWidget(m_renewWhenUsedUp);
    layout->addWidget(hint);
    layout->addStretch();
}

bool AttendanceSettingsPage::values(SettingValues *values, QString *) const
{
    *values << std::pair{attendance::AbsenceCountsKey,
                         SchoolSettings::flagText(m_absenceCounts->isChecked())}
            << std::pair{attendance::RenewWhenUsedUpKey,
                         SchoolSettings::flagText(m_renewWhenUsedUp->isChecked())};
    // Both flags are always written, even when unchanged, and the page never refuses, so the
    // refusal text is left untouched.
    return true;
}

} // namespace tavelo
