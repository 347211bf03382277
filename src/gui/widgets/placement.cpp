#include "gui/widgets/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavelo {

void centreOnDesktop(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace tavelo
