#pragma once

namespace tavelo {

struct Services;

// Plugs every subsystem's screens into the main window, each through its own install function.
void installSubsystems(const Services &services);

} // namespace tavelo
