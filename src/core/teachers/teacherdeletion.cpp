/*
 * Deletes teachers and teacher subject rows for the deletion registry. Deleting a teacher collects
 * its `ListeMatiere` keys first, then removes those rows and the teacher in one transaction and
 * refreshes both tables. Deleting one subject row is refused while an enrolment uses it. Each
 * handler reports through `DeletionOutcome`: `deleted` is set only once the rows are gone.
 */
#include "core/teachers/teacherdeletion.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/teachers/teacherfile.h"
#include "core/teachers/teacherrules.h"

namespace tavelo {

DeletionOutcome deleteTeacherRow(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &teachers = db[tables::Professeurs];
    Table &subjects = db[tables::ListeMatiere];
    // A key that is not positive or not in the table returns with `deleted` false and no error
    // text.
    if (request.key <= 0 || !teachers.hasKey(request.key))
        return outcome;
    std::vector<qint64> rows;
    subjects.visit(teacherSubjectsFilter(request.key), [&rows](const RowRef &row) {
        rows.push_back(row.key());
        return true;
    });
    Store &store = db.store();
    Store::Transaction transaction(store);
    if (!transaction.start(&outcome.error))
        return outcome;
    // The subject rows go before the teacher, inside the same transaction; any failed remove
    // returns with the store's message and `deleted` still false.
    for (qint64 key : rows)
        if (!store.remove(subjects.def(), key, &outcome.error))
            return outcome;
    if (!store.remove(teachers.def(), request.key, &outcome.error)
        || !transaction.commit(&outcome.error))
        return outcome;
    // From here on the rows are deleted; a refresh failure only adds its message, and the teachers
    // table is refreshed only when the subjects table succeeded.
    outcome.deleted = true;
    if (!subjects.Refresh())
        outcome.error = subjects.lastError();
    else if (!teachers.Refresh())
        outcome.error = teachers.lastError();
    return outcome;
}

DeletionOutcome deleteTeacherSubjectRow(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &subjects = db[tables::ListeMatiere];
    // An in-use row is refused silently: `deleted` stays false and no error is set.
    if (request.key <= 0 || !subjects.hasKey(request.key) || isTeacherSubjectInUse(db, request.key))
        return outcome;
    if (!subjects.deleteRow(request.key)) {
        outcome.error = subjects.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

// Registers both handlers, so a request of either kind reaches the matching function.
void addTeacherDeletions(DeletionRegistry &registry)
{
    registry.add(DeletionKind::Teacher, deleteTeacherRow);
    registry.add(DeletionKind::TeacherSubject, deleteTeacherSubjectRow);
}

} // namespace tavelo
