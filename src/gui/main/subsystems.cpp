#include "gui/main/subsystems.h"

#include "gui/backup/backupinstall.h"
#include "gui/catalogue/catalogueinstall.h"
#include "gui/payments/paymentsinstall.h"
#include "gui/session/sessioninstall.h"

namespace tavelo {

void installSubsystems(MainWindow &window)
{
    installSessionScreens(window);
    installCatalogueScreens(window);
    installBackupScreens(window);
    installPaymentScreens(window);
}

} // namespace tavelo
