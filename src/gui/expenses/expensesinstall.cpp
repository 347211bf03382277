#include "gui/expenses/expensesinstall.h"

#include "core/expenses/expensedeletion.h"
#include "gui/expenses/expensespanel.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"

#include <QVBoxLayout>

namespace tavelo {

void installExpenseScreens(MainWindow &window)
{
    addExpenseDeletion(window.deletions());
    WorkPanel *panel = window.panel(panels::Expenses);
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *expenses = new ExpensesPanel(
        window.database(), window.nameListDialog(),
        [&window](const DeletionRequest &request) { return window.ConfirmDeletion(request); },
        panel->body());
    layout->addWidget(expenses);
    window.setNavigationAction(QStringLiteral("itemExpenses"),
                               [expenses] { expenses->OpenExpenses(); });
    window.setNavigationAction(QStringLiteral("itemExpenseCategories"),
                               [expenses] { expenses->AddExpenseCategory(); });
    window.setNavigationAction(QStringLiteral("itemSuppliers"),
                               [expenses] { expenses->AddSupplier(); });
}

} // namespace tavelo
