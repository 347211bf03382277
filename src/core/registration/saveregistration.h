#pragma once

#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"

#include <QString>

namespace tavelo {

class Database;

struct SaveOutcome
{
    bool saved = false;
    qint64 studentKey = 0;
    QString error; // why nothing was written, in words
};

// Writes the student and one enrolment per draft line in one transaction: all of it lands or
// none of it. Each enrolment takes the first teacher of its subject, or "RIEN !". The open
// tables `Etudiant` and `PlanningCours` then hold the new rows; their filters, sorts and
// current rows stay as they were.
SaveOutcome SaveRegistration(Database &db, const StudentInput &input, const DraftCourseList &draft);

} // namespace tavelo
