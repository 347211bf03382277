#pragma once

namespace tavelo {

struct Services;

// The class register's timer, every 30 minutes from start-up, with its waiting-class alert, and
// the advanced consultation's panel.
void installClassRegister(const Services &services);

} // namespace tavelo
