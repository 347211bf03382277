#pragma once

#include "core/session/deletion.h"

namespace tavelo {

class Database;

// The deletion kinds of the registration's lists: a group name (from either course block) and
// an improvement level name, each named by the text of the caller's list.
void addRegistrationDeletions(DeletionRegistry &registry);

// A name that is not in its table deletes nothing: never whichever row happened to be current.
DeletionOutcome deleteGroupName(Database &db, const DeletionRequest &request);
DeletionOutcome deleteLevelName(Database &db, const DeletionRequest &request);

} // namespace tavelo
