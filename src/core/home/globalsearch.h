#pragma once

#include "core/data/where.h"

#include <QString>

namespace tavelo {

class Database;

enum class SearchMode { Students = 0, Teachers = 1 };

// The filter of the top bar's search box: the text as a "contains" value in every searched field,
// joined by " or ". Empty for an empty text.
Where globalSearchExpression(SearchMode mode, const QString &text);

// What the search left visible, for the list panels to show or hide their grids.
struct GlobalSearchResult
{
    bool people = false; // students or teachers
    bool courses = false; // the first one's courses or subjects
};

// Narrows the shared table of the mode (`Etudiant` or `Professeurs`) to the text, or lifts its
// filter for an empty text, then narrows the courses (`PlanningCours`) or subjects
// (`ListeMatiere`) to the first match. The other mode's filter stays.
GlobalSearchResult RunGlobalSearch(Database &db, SearchMode mode, const QString &text);

} // namespace tavelo
