#pragma once

namespace tavelo {

struct Services;

// "Réglages" in the settings section, for full rights only: the window of the pages the
// subsystems add with addSettingsPage().
void installSettingsScreens(const Services &services);

} // namespace tavelo
