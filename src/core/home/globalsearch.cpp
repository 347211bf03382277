/*
 * Drives the top bar's search. globalSearchExpression turns the text into one condition over the
 * searched fields of students or teachers. RunGlobalSearch sets that condition as the people
 * table's filter, then filters the linked courses or subjects table by the first visible person's
 * code. Both filters stay set afterwards.
 */
#include "core/home/globalsearch.h"

#include "core/data/database.h"
#include "core/data/fields.h"

#include <QStringList>

namespace tavelo {

Where globalSearchExpression(SearchMode mode, const QString &text)
{
    if (text.isEmpty())
        return {};
    namespace S = fields::Etudiant;
    namespace T = fields::Professeurs;
    static const QList<QStringView> studentFields
        = {S::NomPrenom, S::NBadge, S::Adresse, S::Ville, S::Telephone, S::Email};
    static const QList<QStringView> teacherFields
        = {T::NomPrenom, T::Adresse, T::Ville, T::TelMobile, T::Email};
    std::optional<Where> any;
    for (QStringView field : mode == SearchMode::Students ? studentFields : teacherFields) {
        const Where holds = where::contains(field, text);
        // The first field starts the condition, and each later one is joined with or, so a row
        // matches when any field contains the text. Both lists are non-empty, so any is set once
        // the loop ends.
        any = any ? *any || holds : holds;
    }
    return *any;
}

GlobalSearchResult RunGlobalSearch(Database &db, SearchMode mode, const QString &text)
{
    const bool students = mode == SearchMode::Students;
    Table &people = db[students ? tables::Etudiant : tables::Professeurs];
    Table &courses = db[students ? tables::PlanningCours : tables::ListeMatiere];
    if (text.isEmpty())
        people.ClearFilter();
    else
        people.SetFilter(globalSearchExpression(mode, text));
    // The first match's courses; with no match, a key no row holds.
    const QString key
        = people.RecordCount() > 0 ? people.text(fields::Etudiant::Code) : QStringLiteral("0");
    courses.SetFilter(where::like(students ? fields::PlanningCours::CodeEtudiant
                                           : fields::ListeMatiere::CodeProfesseurs,
                                  key));
    // Both flags are read after the filters are set, so they match what the panels will show.
    return {people.RecordCount() > 0, courses.RecordCount() > 0};
}

} // namespace tavelo
