#pragma once

namespace tavelo {

struct Services;

// "Rapports financiers" in the payments section, for the accounts that may see the money.
void installFinanceScreens(const Services &services);

} // namespace tavelo
