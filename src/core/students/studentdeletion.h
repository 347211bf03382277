#pragma once

#include "core/session/deletion.h"

namespace tavelo {

class Database;

// The checks of the two "Supprimer" entries of the students, made on the row the clerk chose.
// A student who has a payment stays; so does a course line with a payment of the same student,
// course type and subject.
bool studentHasPayment(const Database &db, qint64 studentKey);
bool courseLineHasPayment(const Database &db, qint64 lineKey);

// The student kind: the student of the request's key and all its course lines, in one
// transaction. The course line kind: the line of the request's key. Both check again for a
// payment, which another desk may have taken meanwhile, and then delete nothing.
DeletionOutcome deleteStudent(Database &db, const DeletionRequest &request);
DeletionOutcome deleteCourseLine(Database &db, const DeletionRequest &request);
void addStudentDeletions(DeletionRegistry &registry);

} // namespace tavelo
