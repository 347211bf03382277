#pragma once

#include "core/session/deletion.h"

namespace tavelo {

// The expense kind: the `Frais` row whose key the caller puts in the request's `key`, the one the
// clerk chose in the grid. A key no row holds deletes nothing.
DeletionOutcome DeleteExpense(Database &db, const DeletionRequest &request);

void addExpenseDeletion(DeletionRegistry &registry);

} // namespace tavelo
