#pragma once

namespace tavelo {

struct Services;

// "Journal des opérations" in the payments' section, for full-rights accounts only, with its
// "Caisse du jour".
void installJournalScreens(const Services &services);

} // namespace tavelo
