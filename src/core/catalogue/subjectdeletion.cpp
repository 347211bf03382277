#include "core/catalogue/subjectdeletion.h"

#include "core/catalogue/subjects.h"
#include "core/data/database.h"

namespace tavelo {

namespace {

template<typename Find> DeletionOutcome deleteFound(Table &table, Find find)
{
    DeletionOutcome outcome;
    // The subject is looked for in the whole list, whatever filter a screen left.
    table.ClearFilter();
    if (!find(table))
        return outcome;
    if (!table.DeleteCurrent()) {
        outcome.error = table.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

} // namespace

DeletionOutcome DeleteSupportSubject(Database &db, const DeletionRequest &request)
{
    if (request.listText.isEmpty() || request.schoolLevel.isEmpty())
        return {};
    return deleteFound(db[tables::MatiereSoutiens], [&](Table &table) {
        return LocateSupportSubject(table, request.listText, request.schoolLevel);
    });
}

DeletionOutcome DeleteImprovementSubject(Database &db, const DeletionRequest &request)
{
    if (request.listText.isEmpty())
        return {};
    return deleteFound(db[tables::MatierePerfectionnement], [&](Table &table) {
        return LocateImprovementSubject(table, request.listText);
    });
}

void addSubjectDeletions(DeletionRegistry &registry)
{
    registry.add(DeletionKind::SupportSubject, DeleteSupportSubject);
    registry.add(DeletionKind::ImprovementSubject, DeleteImprovementSubject);
}

} // namespace tavelo
