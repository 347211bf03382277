/*
 * Holds the deletion handlers of a student and of one course line, and registers them under their
 * kinds. Each handler refuses without an error on a key of zero or less, on a row that is missing,
 * or when it finds a matching payment. The student handler removes the student's course lines and
 * then the student through one RowBatch; the line handler deletes its single row.
 */
#include "core/students/studentdeletion.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"
#include "core/students/rowbatch.h"
#include "core/students/studentsearch.h"

namespace tavelo {

namespace P = fields::PlanningCours;
namespace Pay = fields::Paiement;

bool studentHasPayment(const Database &db, qint64 studentKey)
{
    return db[tables::Paiement].count(where::key(Pay::CodeEtudiant, studentKey)) > 0;
}

bool courseLineHasPayment(const Database &db, qint64 lineKey)
{
    const Table &lines = db[tables::PlanningCours];
    std::optional<Where> paid;
    lines.visit(where::key(lines.def().key().name, lineKey), [&paid](const RowRef &row) {
        // A payment matches through text comparisons (like) on the line's student, course and
        // subject codes.
        paid = where::like(Pay::CodeEtudiant, row.text(P::CodeEtudiant))
            && where::like(Pay::CodeCours, row.text(P::CodeCours))
            && where::like(Pay::CodeMatiere, row.text(P::CodeMatiere));
        return false;
    });
    // When no line has that key, `paid` stays empty and the result is false.
    return paid && db[tables::Paiement].count(*paid) > 0;
}

DeletionOutcome deleteStudent(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &students = db[tables::Etudiant];
    // A refusal returns `deleted` false with an empty error, which tells it apart from a failed
    // write.
    if (request.key <= 0 || !students.hasKey(request.key) || studentHasPayment(db, request.key))
        return outcome;
    Table &lines = db[tables::PlanningCours];
    RowBatch batch(db);
    // The lines are queued before the student, so the student and every one of its lines are
    // deleted in the same transaction.
    for (qint64 key : keysWhere(lines, studentCoursesExpression(request.key)))
        batch.remove(lines, key);
    batch.remove(students, request.key);
    if (!batch.commit()) {
        outcome.error = batch.error();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

DeletionOutcome deleteCourseLine(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &lines = db[tables::PlanningCours];
    if (request.key <= 0 || !lines.hasKey(request.key) || courseLineHasPayment(db, request.key))
        return outcome;
    if (!lines.deleteRow(request.key)) {
        outcome.error = lines.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

void addStudentDeletions(DeletionRegistry &registry)
{
    registry.add(DeletionKind::Student, deleteStudent);
    registry.add(DeletionKind::CourseLine, deleteCourseLine);
}

} // namespace tavelo
