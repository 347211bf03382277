#pragma once

#include <QString>
#include <chrono>

class QApplication;

namespace tavelo {

inline constexpr std::chrono::milliseconds SplashDelay{3000};

// From launch to the end of the run: splash, screens, database, event loop. `home` is the working
// folder asked for on the command line, empty for the default; `server` the libpq keywords of
// the school's server given there, empty for what the settings file says.
int StartProgram(QApplication &app, const QString &home, const QString &server, bool splash);

} // namespace tavelo
