#pragma once

namespace tavelo {

struct Services;

// The debtor list and the students' statements: their panel, its navigation item, which only
// full rights may open, as they show the school's money.
void installDebtScreens(const Services &services);

} // namespace tavelo
