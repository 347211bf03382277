#pragma once

#include "core/data/outcome.h"
#include "core/teachers/teacherrules.h"

#include <QString>
#include <vector>

namespace tavelo {

class Database;
class Table;

// One entry of the course assignment's teacher list. Two teachers may share a name: the entry
// carries the teacher's code beside it and the key of that one teacher.
struct TeacherChoice
{
    qint64 key = 0;
    QString name; // `NomPrénom`
    QString label; // "BENALI Karim (PRF0012)"
};

// The teachers the table shows as filtered now, in its order, without empty names.
std::vector<TeacherChoice> teacherChoices(const Table &teachers);

// Sets the teacher of the enrolment of `enrolmentKey` to the teacher of `teacherKey`: its key in
// `CodeProfesseur`, its name in `Professeur`. Refuses, writing nothing, when either row is gone.
Outcome AssignTeacher(Database &db, qint64 enrolmentKey, qint64 teacherKey);

} // namespace tavelo
