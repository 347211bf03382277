/*
 * Installs the expense screens. The expense deletion kind is registered, the panel is placed in
 * the Expenses work panel with deletions confirmed by the workspace, and three navigation items
 * are wired to opening the panel, adding a category and adding a supplier.
 */
#include "gui/expenses/expensesinstall.h"

#include "core/data/database.h"
#include "core/expenses/expensedeletion.h"
#include "gui/expenses/expensespanel.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"

#include <QVBoxLayout>

namespace tavelo {

void installExpenseScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    // Registered before the panel check, so the deletion kind exists even when the workspace has
    // no Expenses panel.
    addExpenseDeletion(services.deletions);
    WorkPanel *panel = workspace.panel(PanelId::Expenses);
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *expenses = new ExpensesPanel(
        services.db, services.nameList,
        [&workspace](const DeletionRequest &request) { return workspace.ConfirmDeletion(request); },
        panel->body());
    layout->addWidget(expenses);
    workspace.setNavigationAction(QStringLiteral("itemExpenses"),
                                  [expenses] { expenses->OpenExpenses(); });
    workspace.setNavigationAction(QStringLiteral("itemExpenseCategories"),
                                  [expenses] { expenses->AddExpenseCategory(); });
    workspace.setNavigationAction(QStringLiteral("itemSuppliers"),
                                  [expenses] { expenses->AddSupplier(); });
}

} // namespace tavelo
