/*
 * Deletes one `Frais` row by its key and registers that deletion as the expense kind.
 */
#include "core/expenses/expensedeletion.h"

#include "core/data/database.h"

namespace tavelo {

DeletionOutcome DeleteExpense(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &expenses = db[tables::Frais];
    // A key of zero or below, or one no row holds, returns with `deleted` false and no error,
    // unlike a failed write.
    if (request.key <= 0 || !expenses.hasKey(request.key))
        return outcome;
    if (!expenses.deleteRow(request.key)) {
        outcome.error = expenses.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

void addExpenseDeletion(DeletionRegistry &registry)
{
    registry.add(DeletionKind::Expense, DeleteExpense);
}

} // namespace tavelo
