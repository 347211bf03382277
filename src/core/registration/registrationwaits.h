#pragma once

#include "core/registration/registrationrules.h"

#include <QString>

namespace tavelo {

// The first thing "Enregistrer l'étudiant" still waits for, as the one line shown under it
// ("Il manque encore : le prénom."); empty once the registration can be saved. A date that is
// not a date is named as such, so that the box's own message and this line agree.
QString registrationWaitsFor(const StudentInput &input, int draftLines);

// The form holds something the clerk typed or chose for this student: a text, a picture or a
// course line. The dates and lists a new form starts with do not count.
bool registrationHoldsInput(const StudentInput &input, int draftLines);

} // namespace tavelo
