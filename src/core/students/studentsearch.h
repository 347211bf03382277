#pragma once

#include "core/data/where.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavelo {

// The search modes of the student list, in the order of its list; the two separator lines
// search nothing.
enum class StudentSearchMode {
    NameAndGivenName = 0,
    Address = 1,
    Telephone = 2,
    FirstSeparator = 3,
    Badge = 4,
    SecondSeparator = 5,
    Category = 6,
    SchoolLevel = 7,
};
QStringList studentSearchModeItems();

// The filter of `Etudiant` for a search text: the text as a "contains" value of the mode's
// field; every row (no filter) for an empty text; nothing for a separator line, whose filter
// stays as it is.
std::optional<Where> studentSearchExpression(StudentSearchMode mode, const QString &text);

// Whether a typed character may enter the search text in that mode: telephone characters in
// "TÉLÉPHONE", digits and the capitals of badge numbers in "N° BADGE", anything elsewhere.
bool acceptsSearchCharacter(StudentSearchMode mode, QChar typed);

// The filter modes "CATÉGORIE" and "N. SCOLAIRE", and their values.
enum class StudentFilterMode { Category = 0, SchoolLevel = 1 };
QStringList studentFilterModeItems();
QStringList studentFilterValues(StudentFilterMode mode);
// `Etudiant` exactly on the value, without wildcards; every row (no filter) for no value.
Where studentFilterExpression(StudentFilterMode mode, const QString &value);

// `PlanningCours` on one student; a student key of 0 (no student) matches no line.
Where studentCoursesExpression(qint64 studentKey);

} // namespace tavelo
