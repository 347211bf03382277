#include "core/session/deletion.h"

#include "core/data/database.h"
#include "core/data/filterexpression.h"

namespace tavelo {

DeletionRegistry::DeletionRegistry()
{
    add(DeletionKind::User, DeleteUser);
}

DeletionOutcome DeletionRegistry::PerformDeletion(Database &db, int rightsLevel,
                                                  const DeletionRequest &request) const
{
    DeletionOutcome outcome;
    if (rightsLevel != 1) {
        outcome.refusedForRights = true;
        return outcome;
    }
    const auto step = m_steps.find(request.kind);
    if (step == m_steps.end())
        return outcome;
    return step->second(db, request);
}

DeletionOutcome DeleteUser(Database &db, const DeletionRequest &request)
{
    DeletionOutcome outcome;
    Table &users = db[tables::Utilisateurs];
    if (users.RecordCount() == 0)
        return outcome;
    if (users.integer(u"Numéro") == 1) {
        users.SetFilter(QStringLiteral("Numéro like ") + FilterExpression::quoted(u"1"));
        const bool last = users.RecordCount() <= 1;
        users.ClearFilter();
        if (last) {
            outcome.lastAdministratorKept = true;
            return outcome;
        }
        if (!users.Locate(QStringLiteral("Utilisateur"), {request.selectedUser}))
            return outcome;
    }
    const bool self = users.text(u"Utilisateur") == request.loggedInUser;
    if (!users.DeleteCurrent()) {
        outcome.error = users.lastError();
        return outcome;
    }
    outcome.deleted = true;
    outcome.loggedInUserDeleted = self;
    return outcome;
}

} // namespace tavelo
