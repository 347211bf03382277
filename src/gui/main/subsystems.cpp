#include "gui/main/subsystems.h"

#include "gui/backup/backupinstall.h"
#include "gui/catalogue/catalogueinstall.h"
#include "gui/classes/classesinstall.h"
#include "gui/notifications/notificationsinstall.h"
#include "gui/session/sessioninstall.h"

namespace tavelo {

void installSubsystems(MainWindow &window)
{
    installSessionScreens(window);
    installCatalogueScreens(window);
    installBackupScreens(window);
    installClassRegister(window);
    installNotifications(window);
}

} // namespace tavelo
