#pragma once

#include "gui/settings/settingspage.h"

class QCheckBox;

namespace tavelo {

// "Présences" in the "Réglages" window: whether an unexcused absence uses a paid session, and
// whether a renewal notice comes as soon as the paid sessions are used.
class AttendanceSettingsPage final : public SettingsPage
{
    Q_OBJECT

public:
    explicit AttendanceSettingsPage(const SchoolSettings &settings, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AttendanceSettingsPage)

    bool values(SettingValues *values, QString *refusal) const override;

private:
    QCheckBox *m_absenceCounts = nullptr;
    QCheckBox *m_renewWhenUsedUp = nullptr;
};

} // namespace tavelo
