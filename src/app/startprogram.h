#pragma once

#include "app/commandline.h"

class QApplication;

namespace tavelo {

// From launch to the end of the run: splash, screens, database, event loop.
int StartProgram(QApplication &app, const Invocation &invocation);

} // namespace tavelo
