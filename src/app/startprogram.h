#pragma once

#include "app/commandline.h"

#include <chrono>

class QApplication;

namespace tavelo {

inline constexpr std::chrono::milliseconds SplashDelay{3000};

// From launch to the end of the run: splash, screens, database, event loop.
int StartProgram(QApplication &app, const Invocation &invocation);

// The program's pictures sit in a static library, where nothing would pull them in unasked.
void LoadPictures();

} // namespace tavelo
