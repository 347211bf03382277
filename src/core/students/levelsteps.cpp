/*
 * Moves a course line's level one step along its scale and rewrites its class code to match, in a
 * single row update. stepSchoolLevel walks the ordered list of moving school levels, and
 * stepImprovementLevel reads a whole number and keeps it within 0 to 12. stepCourseLine reads the
 * line, picks the scale by course type and refuses any other type. For group and card bookings it
 * also looks up the subject code in the price list of that course type, so classCodeOf can build
 * the new code. Nothing is written until every piece is known.
 */
#include "core/students/levelsteps.h"

#include "core/catalogue/courseline.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/where.h"

#include <algorithm>

namespace tavelo {

namespace P = fields::PlanningCours;
using vocabulary::CourseType;

namespace {

// The school years that move, in order ("AP1" to "AU5"); the preschool levels never move.
const QStringList &movingLevels()
{
    return vocabulary::editingLevels();
}

// The subject code of a price-list row, or nothing when the row is gone.
std::optional<QString> subjectCode(const Table &subjects, const QVariant &subjectKey)
{
    if (subjectKey.isNull())
        return std::nullopt;
    const QVariant code = subjects.findValue(where::rowKey(subjects.def(), subjectKey.toLongLong()),
                                             fields::MatiereSoutiens::SimpleMatiere);
    if (!code.isValid())
        return std::nullopt;
    return code.toString();
}

} // namespace

QString stepSchoolLevel(const QString &level, LevelStep step)
{
    const QStringList &levels = movingLevels();
    // Exact match only: a preschool level or any other text gives -1 and comes back unchanged.
    const qsizetype at = levels.indexOf(level);
    if (at < 0)
        return level;
    const qsizetype to = step == LevelStep::Next ? at + 1 : at - 1;
    // At an end the target index leaves the list and the level stays: the first level with
    // Previous gives -1, the last with Next gives the list's size.
    return to >= 0 && to < levels.size() ? levels[to] : level;
}

QString stepImprovementLevel(const QString &level, LevelStep step, bool *whole)
{
    bool ok = false;
    // Trimmed first, so " 7 " reads as 7; "7.5" or an empty text fails and sets `whole` to false.
    const int number = level.trimmed().toInt(&ok);
    *whole = ok;
    if (!ok)
        return level;
    const int moved = step == LevelStep::Next ? number + 1 : number - 1;
    // At an end the clamp writes the same number back: 12 with Next gives 13, kept at 12; 0 with
    // Previous gives -1, kept at 0.
    return QString::number(std::clamp(moved, 0, 12));
}

Outcome stepCourseLine(Database &db, qint64 lineKey, LevelStep step)
{
    Table &lines = db[tables::PlanningCours];
    struct Line
    {
        int course = 0;
        QVariant subjectKey;
        QString schoolLevel;
        QString level;
        QString booking;
        QString group;
    };
    std::optional<Line> line;
    // The callback returns false, so the visit stops after the one row of that key.
    lines.visit(where::rowKey(lines.def(), lineKey), [&line](const RowRef &row) {
        line = Line{int(row.value(P::CodeCours).toLongLong()),
                    row.value(P::CodeMatiere),
                    row.text(P::NiveauScolaire),
                    row.text(P::Niveau),
                    row.text(P::Type),
                    row.text(P::Groupe)};
        return false;
    });
    // A line gone meanwhile: the refreshed list shows it, there is nothing to say.
    if (!line)
        return Outcome::refused();

    // Only support and improvement lines have a level scale; any other course type is refused with
    // no message.
    const bool support = line->course == int(CourseType::Support);
    if (!support && line->course != int(CourseType::Improvement))
        return Outcome::refused();

    FieldValues changes;
    QString newLevel;
    if (support) {
        newLevel = stepSchoolLevel(line->schoolLevel, step);
        // A support line keeps its school level and its level equal, so both take the new value.
        changes = {{P::NiveauScolaire, newLevel}, {P::Niveau, newLevel}};
    } else {
        bool whole = false;
        newLevel = stepImprovementLevel(line->level, step, &whole);
        if (!whole)
            return Outcome::refused(leveltexts::LevelNotWhole);
        changes = {{P::Niveau, newLevel}};
    }

    const bool group = line->booking == vocabulary::GroupBooking;
    // Only group and card bookings carry a class code; for any other booking the class code is
    // left as it is.
    if (group || line->booking == vocabulary::CardBooking) {
        const Table &subjects
            = db[support ? tables::MatiereSoutiens : tables::MatierePerfectionnement];
        const std::optional<QString> code = subjectCode(subjects, line->subjectKey);
        // Without its subject code the class code cannot follow the level: neither moves.
        if (!code)
            return Outcome::refused(leveltexts::SubjectGone);
        // The second argument is true for a card booking and false for a group.
        changes.emplace_back(P::CodeBadge,
                             classCodeOf(support ? CourseType::Support : CourseType::Improvement,
                                         !group, newLevel, *code, line->group));
    }
    // The level and the class code go in one update, so they move together or not at all.
    if (!lines.updateRow(lineKey, changes))
        return Outcome::failed(lines.lastError());
    return Outcome::done(lineKey);
}

} // namespace tavelo
