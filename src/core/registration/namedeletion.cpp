/*
 * Deletes a group or level name by looking up the row whose name field equals the list's text, and
 * registers these handlers in a DeletionRegistry under their kinds. The improvement and support
 * group kinds share one handler and the Groupe table.
 */
#include "core/registration/namedeletion.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"

namespace tavelo {

namespace {

DeletionOutcome deleteNamed(Table &table, QStringView field, const QString &name)
{
    DeletionOutcome outcome;
    // Empty text names nothing and returns the default outcome, with deleted false and no error.
    if (name.isEmpty())
        return outcome;
    // When several rows share the name, one call deletes only the row whose key findKey returns.
    const std::optional<qint64> key = table.findKey(where::equals(field, name));
    if (!key)
        return outcome;
    // A failed delete leaves deleted false and passes the table's error text up.
    if (!table.deleteRow(*key)) {
        outcome.error = table.lastError();
        return outcome;
    }
    outcome.deleted = true;
    return outcome;
}

} // namespace

DeletionOutcome deleteGroupName(Database &db, const DeletionRequest &request)
{
    return deleteNamed(db[tables::Groupe], fields::Groupe::Groupe, request.listText);
}

DeletionOutcome deleteLevelName(Database &db, const DeletionRequest &request)
{
    return deleteNamed(db[tables::Niveau], fields::Niveau::Niveau, request.listText);
}

void addRegistrationDeletions(DeletionRegistry &registry)
{
    registry.add(DeletionKind::ImprovementGroup, deleteGroupName);
    registry.add(DeletionKind::SupportGroup, deleteGroupName);
    registry.add(DeletionKind::ImprovementLevel, deleteLevelName);
}

} // namespace tavelo
