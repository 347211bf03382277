#pragma once

namespace tavelo {

struct Services;

// The accounts screen on "Paramètres de logiciel" and the deletion of an account.
void installSessionScreens(const Services &services);

} // namespace tavelo
