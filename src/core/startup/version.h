#pragma once

#include <QString>

namespace tavelo {

// The program's version as the project line of the top CMakeLists.txt states it: the one
// number that help, the about box, captions, printed files and the package show.
QString programVersion();

} // namespace tavelo
