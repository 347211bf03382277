#pragma once

#include "core/data/outcome.h"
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

// Writes the student and one enrolment per draft line in one transaction: all of it lands or
// none of it. Each enrolment takes the first teacher of its subject, or "RIEN !". The open
// tables `Etudiant` and `PlanningCours` then hold the new rows; their filters, sorts and
// current rows stay as they were. Done with the new student's key.
Outcome SaveRegistration(Database &db, const StudentInput &input, const DraftCourseList &draft);

} // namespace tavelo
