#pragma once

#include "core/data/outcome.h"
#include "core/teachers/teacherrules.h"
#include "core/teachers/teachersubjects.h"

namespace tavelo {

class Database;
class RowBuilder;

// The teacher's own fields of a `Professeurs` row (all but the key and the picture).
void setTeacherFields(RowBuilder &row, const TeacherInput &input);

// Writes the new teacher and one `ListeMatiere` row per draft subject in one transaction: all of
// it lands or none of it. The new teacher is the last row of `Professeurs`; the open tables then
// hold the new rows, their filters, sorts and current rows as they were.
Outcome SaveTeacher(Database &db, const TeacherInput &input, const DraftSubjectList &draft);

} // namespace tavelo
