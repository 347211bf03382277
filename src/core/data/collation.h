#pragma once

#include <QCollator>

namespace tavelo {

// The order a French clerk expects of names and words: accents and cedillas sort with their
// letter (É with E, Ç with C) and letter case is ignored. Every grid and list sorts with it.
QCollator frenchCollator();

} // namespace tavelo
