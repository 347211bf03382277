#pragma once

#include "core/data/outcome.h"
#include "core/teachers/teacherrules.h"
#include "core/teachers/teachersubjects.h"

namespace tavelo {

class Database;

inline const QString TeacherGoneText
    = QStringLiteral("ATTENTION ! : Ce professeur n'existe plus . . .");

// "Enregistrer" of the teacher file: the teacher row of `key` with the inputs and the picture.
// A changed name reaches its copies in the same transaction: `Professeurs` of the teacher's
// `ListeMatiere` rows and `Professeur` of the enrolments taught by that teacher.
Outcome SaveTeacherFile(Database &db, qint64 key, const TeacherInput &input);

// Adds a subject to the teacher of `teacherKey`, unless the teacher has it already (refused with
// the grid's hint) or it is missing from its price list (refused without words). Done with the
// new `ListeMatiere` row's key.
Outcome addTeacherSubject(Database &db, qint64 teacherKey, const SubjectChoice &choice);

// A subject row that an enrolment of the same teacher, course type and subject uses.
bool isTeacherSubjectInUse(Database &db, qint64 subjectRowKey);

} // namespace tavelo
