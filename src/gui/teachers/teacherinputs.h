/*
 * Shared input wiring for the two teacher screens: one template attaches length limits and key
 * rules to a generated form's widgets, and the other reads those widgets back into a TeacherInput.
 * Both take any form type whose widgets carry these names, so the registration panel and the
 * teacher file call them over their own forms and stay alike.
 */
#pragma once

#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/teachers/teacherrules.h"
#include "gui/widgets/inputrules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

namespace tavelo {

// The teacher's inputs, laid out alike in the registration panel and in the teacher file (`Form`
// is either screen's generated form): their lengths and key rules, and what they hold.
template<typename Form> void attachTeacherInputRules(Form &ui)
{
    namespace F = fields::Professeurs;
    // Each pair ties an edit to a Professeurs field, and limitToField limits that edit by that
    // field.
    const std::pair<QLineEdit *, QStringView> limited[] = {
        {ui.nameEdit, F::Nom},        {ui.givenNameEdit, F::Prenom},
        {ui.addressEdit, F::Adresse}, {ui.telephoneEdit, F::TelMobile},
        {ui.emailEdit, F::Email},
    };
    for (const auto &[edit, field] : limited)
        inputrules::limitToField(edit, tables::Professeurs, field);
    // Name and given name are also limited together by the PlanningCours Professeur field, on top
    // of each edit's own Professeurs field.
    inputrules::limitFullName(ui.nameEdit, ui.givenNameEdit, tables::PlanningCours,
                              fields::PlanningCours::Professeur);
    for (QLineEdit *edit : {ui.nameEdit, ui.addressEdit})
        inputrules::attach(edit, KeyRule::Capitals);
    inputrules::attach(ui.givenNameEdit, KeyRule::GivenName);
    inputrules::attach(ui.telephoneEdit, KeyRule::Telephone);
    inputrules::attachDateMask(ui.recruitmentDateEdit);
    inputrules::attachCapitals(ui.observationEdit);
}

template<typename Form> TeacherInput readTeacherInputs(const Form &ui, const QByteArray &portrait)
{
    TeacherInput t;
    t.name = ui.nameEdit->text();
    t.givenName = ui.givenNameEdit->text();
    t.address = ui.addressEdit->text();
    t.province = ui.provinceList->currentText();
    t.telephone = ui.telephoneEdit->text();
    t.email = ui.emailEdit->text();
    // displayText gives the date as shown under its mask, separators included, and isFutureDate
    // reads the field the same way.
    t.recruitmentDate = ui.recruitmentDateEdit->displayText();
    t.observation = ui.observationEdit->toPlainText();
    // The portrait is not on the form: the caller passes in the bytes it keeps.
    t.portrait = portrait;
    return t;
}

} // namespace tavelo
