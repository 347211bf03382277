/*
 * Applies the identity inputs' rules in one place so both screens get the same ones. Each line
 * edit is first capped to its Etudiant column, the two names are also limited against the
 * planning's student column, and then key rules, date masks and capitals on the observation are
 * attached.
 */
#include "gui/forms/studentinputs.h"

#include "core/data/fields.h"
#include "core/data/schema.h"
#include "gui/widgets/inputrules.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace tavelo {

void attachStudentInputRules(const StudentIdentityInputs &in)
{
    namespace E = fields::Etudiant;
    const std::pair<QLineEdit *, QStringView> limited[] = {
        {in.name, E::Nom},        {in.givenName, E::Prenom},    {in.birthPlace, E::LieuNaissance},
        {in.address, E::Adresse}, {in.telephone, E::Telephone}, {in.email, E::Email},
    };
    // The capped edits are name, given name, birth place, address, telephone and email; the two
    // dates and the observation are not capped.
    for (const auto &[edit, field] : limited)
        inputrules::limitToField(edit, tables::Etudiant, field);
    inputrules::limitFullName(in.name, in.givenName, tables::PlanningCours,
                              fields::PlanningCours::Etudiant);
    for (QLineEdit *edit : {in.name, in.address, in.birthPlace})
        inputrules::attach(edit, KeyRule::Capitals);
    inputrules::attach(in.givenName, KeyRule::GivenName);
    inputrules::attach(in.telephone, KeyRule::Telephone);
    for (QLineEdit *edit : {in.birthDate, in.registrationDate})
        inputrules::attachDateMask(edit);
    inputrules::attachCapitals(in.observation);
}

} // namespace tavelo
