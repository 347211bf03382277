#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tavelo {

// The program's own icons, ":/icons/<name>.svg".
QIcon appIcon(const char *name);
// The icon drawn in one colour, for the dark top bar.
QIcon tintedIcon(const char *name, const QColor &colour, int size);

} // namespace tavelo
