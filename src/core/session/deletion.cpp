/*
 * Runs a deletion only for full rights, through the step held in m_steps for the request's kind.
 * deleteUser is one such step and always keeps at least one full-rights account.
 */
#include "core/session/deletion.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/session/accounts.h"

namespace tavelo {

DeletionOutcome DeletionRegistry::PerformDeletion(Database &db, RightsLevel rightsLevel,
                                                  const DeletionRequest &request) const
{
    DeletionOutcome outcome;
    if (rightsLevel != RightsLevel::Full) {
        outcome.refusedForRights = true;
        return outcome;
    }
    const auto step = m_steps.find(request.kind);
    // An unknown kind returns the default outcome: nothing deleted and no refusal flag set.
    if (step == m_steps.end())
        return outcome;
    return step->second(db, request);
}

DeletionOutcome deleteUser(Database &db, const DeletionRequest &request)
{
    namespace F = fields::Utilisateurs;
    DeletionOutcome outcome;
    Table &users = db[tables::Utilisateurs];
    const Account account = findAccount(users, request.key);
    if (account.key == 0)
        return outcome;
    const QString full = QString::number(int(RightsLevel::Full));
    // Counts the accounts whose level is stored as full. When this account is the only one, as
    // with a single administrator, deletion is refused.
    if (account.level == RightsLevel::Full && users.count(where::like(F::Numero, full)) <= 1) {
        outcome.lastAdministratorKept = true;
        return outcome;
    }
    if (!users.deleteRow(account.key)) {
        outcome.error = users.lastError();
        return outcome;
    }
    outcome.deleted = true;
    // Matched by name against the logged-in user, so the caller knows the current session's own
    // account is gone.
    outcome.loggedInUserDeleted = account.name == request.loggedInUser;
    return outcome;
}

} // namespace tavelo
