#pragma once

namespace tavelo {

struct Services;

// The expense panel `LesFrais`, its navigation items (the panel, the categories and the
// suppliers) and the expense deletion kind.
void installExpenseScreens(const Services &services);

} // namespace tavelo
