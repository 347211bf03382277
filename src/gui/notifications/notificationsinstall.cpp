/*
 * Builds the notifications screen inside the Notifications panel's body, binds the
 * "itemNotifications" navigation entry to opening it, and registers a repeating workspace timer
 * that calls its tick.
 */
#include "gui/notifications/notificationsinstall.h"

#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/notifications/notificationsscreen.h"
#include "gui/widgets/alertinterval.h"

#include <QVBoxLayout>

namespace tavelo {

void installNotifications(const Services &services)
{
    Workspace &workspace = services.workspace;
    WorkPanel *panel = workspace.panel(PanelId::Notifications);
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    // The screen is a child of the panel body, which owns it, and both callbacks below reach it
    // through this raw pointer.
    auto *screen = new NotificationsScreen(services, panel->body());
    layout->addWidget(screen);
    workspace.setNavigationAction(QStringLiteral("itemNotifications"),
                                  [screen] { screen->OpenNotifications(); });
    workspace.addTimer(alertTimerInterval(NotificationsScreen::TimerMs),
                       [screen] { screen->notificationTick(); });
}

} // namespace tavelo
