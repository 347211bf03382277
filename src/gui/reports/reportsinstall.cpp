#include "gui/reports/reportsinstall.h"

#include "core/expenses/expenseviews.h"
#include "gui/expenses/expensespanel.h"
#include "gui/main/mainwindow.h"
#include "gui/payments/paymentcontrolpanel.h"
#include "gui/reports/printfromscreen.h"
#include "gui/reports/printsettingswindow.h"

namespace tavelo {

void installReportScreens(MainWindow &window)
{
    setScreenReportFolder(window.folder());
    auto *settings = new PrintSettingsWindow(window.database(), &window);
    window.setNavigationAction(QStringLiteral("itemPrintSettings"),
                               [settings] { settings->OpenPrintSettings(); });

    // The print entries of the screens installed before this one.
    Database &db = window.database();
    if (auto *payments = window.findChild<PaymentControlPanel *>()) {
        payments->setPrinter([payments, &db](const QString &report, const QVariantMap &values) {
            printFromScreen(payments, db, report, values);
        });
    }
    if (auto *expenses = window.findChild<ExpensesPanel *>()) {
        auto print = [expenses, &db] {
            const ExpenseView &view = expenses->view();
            const QString report = expenseReportName(view);
            if (!report.isEmpty())
                printFromScreen(expenses, db, report, expenseReportValues(view));
        };
        expenses->setPrinters(print, print);
    }
}

} // namespace tavelo
