#include "gui/notifications/notificationsinstall.h"

#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/notifications/notificationsscreen.h"
#include "gui/widgets/alertinterval.h"

#include <QVBoxLayout>

namespace tavelo {

void installNotifications(MainWindow &window)
{
    WorkPanel *panel = window.panel(panels::Notifications);
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    auto *screen = new NotificationsScreen(window, panel->body());
    layout->addWidget(screen);
    window.setNavigationAction(QStringLiteral("itemNotifications"),
                               [screen] { screen->OpenNotifications(); });
    window.addTimer(alertTimerInterval(NotificationsScreen::TimerMs),
                    [screen] { screen->NotificationTick(); });
}

} // namespace tavelo
