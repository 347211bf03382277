#pragma once

#include <chrono>

namespace tavelo {

// The start-up picture, 530 x 270, borderless and centred on the screen. It stays for `delay`
// while nothing else runs: no event is handled until it is hidden again.
void showSplashScreen(std::chrono::milliseconds delay);

} // namespace tavelo
