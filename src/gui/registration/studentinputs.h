#pragma once

#include "core/data/fields.h"
#include "core/data/schema.h"
#include "gui/widgets/inputrules.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace tavelo {

// The student's inputs and course hours, laid out alike in the registration panel and in the
// student file (`Form` is either screen's generated form): their lengths, key rules and masks.
template<typename Form> void attachStudentInputRules(Form &ui)
{
    namespace E = fields::Etudiant;
    const std::pair<QLineEdit *, QStringView> limited[] = {
        {ui.nameEdit, E::Nom},
        {ui.givenNameEdit, E::Prenom},
        {ui.birthPlaceEdit, E::LieuNaissance},
        {ui.addressEdit, E::Adresse},
        {ui.telephoneEdit, E::Telephone},
        {ui.emailEdit, E::Email},
    };
    for (const auto &[edit, field] : limited)
        inputrules::limitToField(edit, tables::Etudiant, field);
    inputrules::limitFullName(ui.nameEdit, ui.givenNameEdit, tables::PlanningCours,
                              fields::PlanningCours::Etudiant);
    for (QLineEdit *edit : {ui.nameEdit, ui.addressEdit, ui.birthPlaceEdit})
        inputrules::attach(edit, KeyRule::Capitals);
    inputrules::attach(ui.givenNameEdit, KeyRule::GivenName);
    inputrules::attach(ui.telephoneEdit, KeyRule::Telephone);
    for (QLineEdit *edit : {ui.birthDateEdit, ui.registrationDateEdit})
        inputrules::attachDateMask(edit);
    for (QLineEdit *edit : {ui.supportHour1Edit, ui.supportHour2Edit, ui.improvementHour1Edit,
                            ui.improvementHour2Edit})
        inputrules::attachHourMask(edit);
    inputrules::attachCapitals(ui.observationEdit);
}

} // namespace tavelo
