/*
 * Wires the printing section into the workspace. It sets the folder the screens' reports are read
 * from and creates the print settings dialog behind its navigation entry. It also hands print
 * callbacks to the payment control and expenses panels when the main window already holds them.
 */
#include "gui/reports/reportsinstall.h"

#include "core/data/database.h"
#include "core/expenses/expenseviews.h"
#include "core/startup/workfolder.h"
#include "gui/expenses/expensespanel.h"
#include "gui/frame/workspace.h"
#include "gui/payments/paymentcontrolpanel.h"
#include "gui/reports/printfromscreen.h"
#include "gui/reports/printsettingswindow.h"

namespace tavelo {

void installReportScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    setScreenReportFolder(services.folder);
    // The dialog is parented to the main window, which deletes it, and the same dialog serves
    // every opening.
    auto *settings = new PrintSettingsWindow(services.db, &workspace.window());
    workspace.setNavigationAction(QStringLiteral("itemPrintSettings"),
                                  [settings] { settings->OpenPrintSettings(); });

    // The print entries of the screens installed before this one.
    Database &db = services.db;
    // findChild finds a panel only if it was installed earlier; a panel it does not find gets no
    // printer.
    if (auto *payments = workspace.window().findChild<PaymentControlPanel *>()) {
        payments->setPrinter([payments, &db](const QString &report, const QVariantMap &values) {
            printFromScreen(payments, db, report, values);
        });
    }
    if (auto *expenses = workspace.window().findChild<ExpensesPanel *>()) {
        auto print = [expenses, &db] {
            const ExpenseView &view = expenses->view();
            const QString report = expenseReportName(view);
            // An empty report name means the current view has no report, so printing does nothing.
            if (!report.isEmpty())
                printFromScreen(expenses, db, report, expenseReportValues(view));
        };
        // The same print callback is given for both of the panel's print entries.
        expenses->setPrinters(print, print);
    }
}

} // namespace tavelo
