#pragma once

#include "core/settings/schoolsettings.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace tavelo {

// One page of the "Réglages" window, added by a subsystem: it shows the saved values when made,
// and hands back what the clerk set when the window saves.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    Q_DISABLE_COPY_MOVE(SettingsPage)

    // The keys and texts to save; false with French words in `refusal` when a value cannot be
    // saved as typed, and then nothing of any page is saved.
    virtual bool values(SettingValues *values, QString *refusal) const = 0;
};

// Makes a page over the values saved; the window owns it.
using SettingsPageFactory
    = std::function<std::unique_ptr<SettingsPage>(const SchoolSettings &settings)>;

} // namespace tavelo
