/*
 * Places top-level windows on the primary screen's work area; without a primary screen both
 * functions leave the window where it is. Corner notices are tagged with the cornerNotice
 * property, so each later notice can find the visible ones and stack above them.
 */
#include "gui/widgets/placement.h"

#include <QApplication>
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
    window.setProperty("cornerNotice", true);
    QPoint place(area.x() + area.width() - window.width() - Margin,
                 area.y() + area.height() - window.height() - Margin);
    bool moved = true;
    // Example: work area 1920 by 1040 at the origin, notice 300 by 100: place starts at (1609,
    // 929); a visible notice overlapping it moves y to that notice's top minus 111, and the scan
    // repeats until no tagged window overlaps.
    while (moved) {
        moved = false;
        for (const QWidget *other : QApplication::topLevelWidgets()) {
            if (other == &window || !other->isVisible() || !other->property("cornerNotice").toBool()
                || !other->frameGeometry().intersects(QRect(place, window.size())))
                continue;
            place.setY(other->frameGeometry().top() - window.height() - Margin);
            moved = true;
        }
    }
    window.move(place);
}

} // namespace tavelo
