#pragma once

#include "core/session/rights.h"

#include <QString>
#include <functional>
#include <map>

namespace tavelo {

class Database;

// What a confirmed deletion removes, by the numbers the program has always used.
enum class DeletionKind {
    None = 0,
    Student = 1,
    Teacher = 2,
    Expense = 3,
    Payment = 4,
    CourseLine = 5,
    TeacherSubject = 6,
    ImprovementGroup = 7,
    SupportGroup = 8,
    User = 9,
    ImprovementLevel = 10,
    SupportSubject = 11,
    ImprovementSubject = 12,
};

// What the caller knows beyond the tables' current rows.
struct DeletionRequest
{
    DeletionKind kind = DeletionKind::None;
    int paymentCode = 0; // payment: the remembered `Code`
    QString listText; // group, level or subject names: the text of the caller's list
    QString schoolLevel; // support subject: the registration's school level
    qint64 key = 0; // user, student, course line: the key of the row the clerk chose; 0 for none
    QString loggedInUser; // user: the session's user name
};

struct DeletionOutcome
{
    bool deleted = false;
    bool refusedForRights = false;
    bool lastAdministratorKept = false; // user: the only full-rights account stays
    bool loggedInUserDeleted = false; // user: the caption loses its user part
    QString error; // a failed write, in words
};

// The deletion of each kind. Every subsystem adds its own kinds; nothing is deleted except
// through PerformDeletion, which holds the rights rule.
class DeletionRegistry
{
public:
    using Step = std::function<DeletionOutcome(Database &, const DeletionRequest &)>;

    void add(DeletionKind kind, Step step) { m_steps[kind] = std::move(step); }
    bool has(DeletionKind kind) const { return m_steps.count(kind) != 0; }

    // Deletes only with full rights; any other level deletes nothing.
    DeletionOutcome PerformDeletion(Database &db, RightsLevel rightsLevel,
                                    const DeletionRequest &request) const;

private:
    std::map<DeletionKind, Step> m_steps;
};

// The user kind: the account of the request's key, unless it is the last full-rights account.
// A key no row holds (none chosen, or deleted meanwhile) deletes nothing.
DeletionOutcome deleteUser(Database &db, const DeletionRequest &request);

} // namespace tavelo
