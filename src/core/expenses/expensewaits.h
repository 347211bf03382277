#pragma once

#include "core/expenses/expenseentry.h"

#include <QString>

namespace tavelo {

// The first thing "Enregistrer le montant" still waits for, as the one line shown under it
// ("Il manque encore : le type de frais."); empty once the entry can be saved.
QString expenseWaitsFor(const ExpenseEntry &entry);

} // namespace tavelo
