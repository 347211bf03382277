#pragma once

#include "core/data/outcome.h"

#include <QString>

namespace tavelo {

class Database;

enum class LevelStep { Next, Previous };

// The school level one step up or down: "AP5" to "AM1", "AM4" to "AS1", "AS3" to "AU1" and back.
// The preschool levels, the ends of the scale and any other text stay as they are.
QString stepSchoolLevel(const QString &level, LevelStep step);

// An improvement level one step up or down within 0 to 12, as decimal text; nothing when the
// text is not a whole number.
QString stepImprovementLevel(const QString &level, LevelStep step, bool *whole);

namespace leveltexts {
inline const QString LevelNotWhole = QStringLiteral(
    "ATTENTION ! : Le niveau de ce cours n'est pas un nombre entier, il reste inchangé . . .");
inline const QString SubjectGone = QStringLiteral(
    "ATTENTION ! : La matiere de ce cours n'existe plus dans la liste des prix, le niveau reste "
    "inchangé . . .");
} // namespace leveltexts

// "Passer au prochain niveau . . ." and "Retour au niveau précédent . . ." on the course line of
// that key: its level and class code move together in one write, or nothing moves. A line whose
// subject left its price list, or whose improvement level is no whole number, stays whole and
// the outcome says why. A level at an end of its scale is written as it is: done.
Outcome stepCourseLine(Database &db, qint64 lineKey, LevelStep step);
inline Outcome PromoteCourseLine(Database &db, qint64 lineKey)
{
    return stepCourseLine(db, lineKey, LevelStep::Next);
}
inline Outcome ReturnCourseLine(Database &db, qint64 lineKey)
{
    return stepCourseLine(db, lineKey, LevelStep::Previous);
}

} // namespace tavelo
