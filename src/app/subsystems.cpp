#include "app/subsystems.h"

#include "gui/attendance/attendanceinstall.h"
#include "gui/backup/backupinstall.h"
#include "gui/catalogue/catalogueinstall.h"
#include "gui/classes/classesinstall.h"
#include "gui/debts/debtsinstall.h"
#include "gui/expenses/expensesinstall.h"
#include "gui/finance/financeinstall.h"
#include "gui/journal/journalinstall.h"
#include "gui/notifications/notificationsinstall.h"
#include "gui/payments/paymentsinstall.h"
#include "gui/registration/registrationinstall.h"
#include "gui/reports/reportsinstall.h"
#include "gui/session/sessioninstall.h"
#include "gui/settings/settingsinstall.h"
#include "gui/students/studentsinstall.h"
#include "gui/teachers/teachersinstall.h"

namespace tavelo {

void installSubsystems(const Services &services)
{
    installSessionScreens(services);
    installCatalogueScreens(services);
    installRegistrationScreens(services);
    installStudentScreens(services);
    installTeacherScreens(services);
    installBackupScreens(services);
    installExpenseScreens(services);
    // Both half-hour timers tick at the same moment; the notices' alert, which does not block,
    // must come first, or the waiting-class alert's modal window would make it wait every time.
    installNotifications(services);
    installClassRegister(services);
    installPaymentScreens(services);
    installDebtScreens(services);
    installReportScreens(services);
    installJournalScreens(services);
    installAttendanceScreens(services);
    installSettingsScreens(services);
    installFinanceScreens(services);
}

} // namespace tavelo
