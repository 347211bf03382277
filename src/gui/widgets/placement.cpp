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

void placeInLowerRightCorner(QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    constexpr int Margin = 11;
    const QRect area = screen->availableGeometry();
    window.move(area.x() + area.width() - window.width() - Margin,
                area.y() + area.height() - window.height() - Margin);
}

} // namespace tavelo
