#pragma once

#include "core/session/deletion.h"

namespace tavelo {

class Database;

// The teacher kind: the teacher of the request's key and its `ListeMatiere` rows, in one
// transaction. Enrolments that name the teacher keep their copies.
DeletionOutcome deleteTeacherRow(Database &db, const DeletionRequest &request);
// The teacher subject kind: the `ListeMatiere` row of the request's key, unless an enrolment of
// that teacher, course type and subject uses it.
DeletionOutcome deleteTeacherSubjectRow(Database &db, const DeletionRequest &request);
void addTeacherDeletions(DeletionRegistry &registry);

} // namespace tavelo
