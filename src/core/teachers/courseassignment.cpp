/*
 * Lists teachers for the course assignment and writes the chosen teacher into one enrolment.
 * `teacherChoices` reads the teacher table as it stands and labels each name with its `PRF` code
 * so that namesakes can be told apart. `AssignTeacher` checks that both rows exist, then copies
 * the teacher's key and name into the enrolment.
 */
#include "core/teachers/courseassignment.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"
#include "core/teachers/teacherfile.h"

namespace tavelo {

std::vector<TeacherChoice> teacherChoices(const Table &teachers)
{
    namespace F = fields::Professeurs;
    std::vector<TeacherChoice> choices;
    const int key = teachers.def().keyIndex();
    const int name = teachers.fieldIndex(F::NomPrenom);
    // Positions follow the table's current rows, so the list keeps its filter and order.
    for (int position = 0; position < teachers.RecordCount(); ++position) {
        TeacherChoice choice;
        choice.name = teachers.valueAt(position, name).toString();
        if (choice.name.isEmpty())
            continue;
        choice.key = teachers.valueAt(position, key).toLongLong();
        // With name "BENALI Karim" and key 12, this gives "BENALI Karim (PRF0012)".
        choice.label = QStringLiteral("%1 (%2)").arg(choice.name, teacherCode(choice.key));
        choices.push_back(std::move(choice));
    }
    return choices;
}

Outcome AssignTeacher(Database &db, qint64 enrolmentKey, qint64 teacherKey)
{
    namespace F = fields::Professeurs;
    namespace P = fields::PlanningCours;
    Table &teachers = db[tables::Professeurs];
    Table &enrolments = db[tables::PlanningCours];
    // The teacher is checked before the enrolment, so when both are gone the teacher message is
    // the one given.
    if (!teachers.hasKey(teacherKey))
        return Outcome::refused(TeacherGoneText);
    if (!enrolments.hasKey(enrolmentKey))
        return Outcome::refused(QStringLiteral("ATTENTION ! : Ce cours n'existe plus . . ."));
    // The name is read from the stored row of that key, not from the list entry, so the enrolment
    // takes the name as it is stored now.
    const QString name
        = teachers.findValue(where::key(F::Code, teacherKey), F::NomPrenom).toString();
    if (!enrolments.updateRow(enrolmentKey,
                              {{P::CodeProfesseur, teacherKey}, {P::Professeur, name}}))
        return Outcome::failed(enrolments.lastError());
    return Outcome::done(enrolmentKey);
}

} // namespace tavelo
