#pragma once

#include "core/session/deletion.h"

namespace tavelo {

class Database;

// The deletion kinds of the subject price lists: a support subject (its name in the caller's
// list and the registration's school level) and an improvement subject (its name).
void addSubjectDeletions(DeletionRegistry &registry);

// A subject that is not in its list deletes nothing: never whichever row happened to be current.
DeletionOutcome deleteSupportSubject(Database &db, const DeletionRequest &request);
DeletionOutcome deleteImprovementSubject(Database &db, const DeletionRequest &request);

} // namespace tavelo
