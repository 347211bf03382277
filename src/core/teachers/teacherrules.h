#pragma once

#include "core/data/where.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace tavelo {

// The teacher's inputs on the registration panel or the teacher file, as typed.
struct TeacherInput
{
    QString name; // "Nom"
    QString givenName; // "Prénom"
    QString address;
    QString province;
    QString telephone;
    QString email;
    QString recruitmentDate; // "  /  /    " when empty
    QString observation;
    QByteArray portrait; // BMP data, or empty
};

// The form every copy of a teacher's name takes: `Nom`, one blank, `Prénom`.
QString teacherFullName(const QString &name, const QString &givenName);

// "PRF0012": the teacher's key as the lists show it.
QString teacherCode(qint64 key);

// "Enregistrer le professeur": name, given name, address and telephone filled, a recruitment date,
// and at least one subject in the draft list.
bool isTeacherComplete(const TeacherInput &input, int draftSubjects);

// What a teacher row needs before it is stored: the same mandatory inputs and a real date.
// Empty when the input can be stored, else the French text that says what is missing.
QString teacherInputRefusal(const TeacherInput &input);

// The search modes of the teacher list, in the order "Par :" offers them.
enum class TeacherSearchMode {
    NameAndGivenName = 0,
    Address = 1,
    Telephone = 2,
    Separator = 3,
    Code = 4
};

// What a search text does to the teacher table's filter.
struct TeacherSearch
{
    enum class Action { Clear, Keep, Apply };
    Action action = Action::Clear;
    Where filter;
};
TeacherSearch teacherSearch(TeacherSearchMode mode, const QString &text);

// Whether a key typed into the search edit is taken in that mode.
bool acceptsTeacherSearchKey(TeacherSearchMode mode, QChar typed);

// The filter of one teacher's subject rows.
Where teacherSubjectsFilter(qint64 teacherKey);

} // namespace tavelo
