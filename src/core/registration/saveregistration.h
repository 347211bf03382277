#pragma once

#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"

#include <QString>
#include <QVariant>

namespace tavelo {

class Database;

class Table;

// The teacher a new enrolment takes: the first teacher-subject row of its subject and course
// type, or none ("RIEN !").
struct CourseTeacher
{
    QVariant key;
    QString name;
};
CourseTeacher findCourseTeacher(const Table &teacherSubjects, vocabulary::CourseType type,
                                qint64 subjectKey);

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
