#include "core/catalogue/subjectdeletion.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"

namespace tavelo {

namespace {

// The subject named in the list, looked for in the whole price list without moving what a
// screen shows of it, and deleted by its key.
DeletionOutcome deleteFound(Table &table, const Where &where)
{
    DeletionOutcome outcome;
    const std::optional<qint64> key = table.findKey(where);
    if (!key)
        return outcome;
    if (!table.deleteRow(*key)) {
        outcome.error = table.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

} // namespace

DeletionOutcome deleteSupportSubject(Database &db, const DeletionRequest &request)
{
    if (request.listText.isEmpty() || request.schoolLevel.isEmpty())
        return {};
    namespace F = fields::MatiereSoutiens;
    return deleteFound(db[tables::MatiereSoutiens],
                       where::equals(F::Matiere, request.listText)
                           && where::equals(F::NiveauScolaire, request.schoolLevel));
}

DeletionOutcome deleteImprovementSubject(Database &db, const DeletionRequest &request)
{
    if (request.listText.isEmpty())
        return {};
    return deleteFound(db[tables::MatierePerfectionnement],
                       where::equals(fields::MatierePerfectionnement::Matiere, request.listText));
}

void addSubjectDeletions(DeletionRegistry &registry)
{
    registry.add(DeletionKind::SupportSubject, deleteSupportSubject);
    registry.add(DeletionKind::ImprovementSubject, deleteImprovementSubject);
}

} // namespace tavelo
