#include "gui/main/subsystems.h"

#include "gui/backup/backupinstall.h"
#include "gui/catalogue/catalogueinstall.h"
#include "gui/expenses/expensesinstall.h"
#include "gui/registration/registrationinstall.h"
#include "gui/session/sessioninstall.h"

namespace tavelo {

void installSubsystems(MainWindow &window)
{
    installSessionScreens(window);
    installCatalogueScreens(window);
    installRegistrationScreens(window);
    installBackupScreens(window);
    installExpenseScreens(window);
}

} // namespace tavelo
