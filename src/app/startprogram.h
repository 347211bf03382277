#pragma once

#include <QString>
#include <chrono>

class QApplication;

namespace tavelo {

inline constexpr std::chrono::milliseconds SplashDelay{3000};

// From launch to the end of the run: splash, screens, database, event loop. `home` is the working
// folder asked for on the command line, empty for the default.
int StartProgram(QApplication &app, const QString &home, bool splash);

} // namespace tavelo
