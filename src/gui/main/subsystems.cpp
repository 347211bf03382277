#include "gui/main/subsystems.h"

#include "gui/backup/backupinstall.h"
#include "gui/catalogue/catalogueinstall.h"
#include "gui/classes/classesinstall.h"
#include "gui/expenses/expensesinstall.h"
#include "gui/notifications/notificationsinstall.h"
#include "gui/payments/paymentsinstall.h"
#include "gui/registration/registrationinstall.h"
#include "gui/reports/reportsinstall.h"
#include "gui/session/sessioninstall.h"
#include "gui/students/studentsinstall.h"
#include "gui/teachers/teachersinstall.h"

namespace tavelo {

void installSubsystems(MainWindow &window)
{
    installSessionScreens(window);
    installCatalogueScreens(window);
    installRegistrationScreens(window);
    installStudentScreens(window);
    installTeacherScreens(window);
    installBackupScreens(window);
    installExpenseScreens(window);
    // Both half-hour timers tick at the same moment; the notices' alert, which does not block,
    // must come first, or the waiting-class alert's modal window would make it wait every time.
    installNotifications(window);
    installClassRegister(window);
    installPaymentScreens(window);
    installReportScreens(window);
}

} // namespace tavelo
