#pragma once

#include <QString>

namespace tavelo {

// The program's version, "2.00.0", as the build's project version states it: the one number that
// help, the about box, captions, printed files and the package show.
QString programVersion();

} // namespace tavelo
