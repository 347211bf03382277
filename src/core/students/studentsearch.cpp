/*
 * Builds the student list's search and filter controls and turns their choices into `Where`
 * filters on `Etudiant`, plus the filter of one student's `PlanningCours` lines. The search side
 * pairs a mode list, whose positions follow `StudentSearchMode`, with a per-character gate and a
 * filter built from the typed text. The filter side offers the category codes or the school levels
 * and matches one chosen value.
 */
#include "core/students/studentsearch.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/fields.h"
#include "core/data/keyrules.h"

namespace tavelo {

namespace E = fields::Etudiant;

QStringList studentSearchModeItems()
{
    const QString separator = QStringLiteral("- - - - - - - - - - -");
    // The position of each item is its `StudentSearchMode` value, so the separator sits at 3 and
    // again at 5; moving an item here without renumbering the enum would search the wrong field.
    return {QStringLiteral("NOM & PRÉNOM"), QStringLiteral("ADRESSE"),
            QStringLiteral("TÉLÉPHONE"),    separator,
            QStringLiteral("N° BADGE"),     separator,
            QStringLiteral("CATÉGORIE"),    QStringLiteral("N. SCOLAIRE")};
}

std::optional<Where> studentSearchExpression(StudentSearchMode mode, const QString &text)
{
    QStringView field;
    switch (mode) {
    case StudentSearchMode::NameAndGivenName:
        field = E::NomPrenom;
        break;
    case StudentSearchMode::Address:
        field = E::Adresse;
        break;
    case StudentSearchMode::Telephone:
        field = E::Telephone;
        break;
    case StudentSearchMode::Badge:
        field = E::NBadge;
        break;
    case StudentSearchMode::Category:
        field = E::Categorie;
        break;
    case StudentSearchMode::SchoolLevel:
        field = E::NiveauScolaire;
        break;
    // A separator returns before the empty-text test, so even an empty text on a separator leaves
    // the current filter alone rather than clearing it.
    case StudentSearchMode::FirstSeparator:
    case StudentSearchMode::SecondSeparator:
        return std::nullopt;
    }
    if (text.isEmpty())
        return Where();
    return where::contains(field, text);
}

bool acceptsSearchCharacter(StudentSearchMode mode, QChar typed)
{
    // The typed character is tested on its own against the key rule, with an empty current text;
    // it is accepted when the rule yields a value.
    if (mode == StudentSearchMode::Telephone)
        return applyKeyRule(KeyRule::Telephone, typed, {}, false).has_value();
    if (mode == StudentSearchMode::Badge)
        return applyKeyRule(KeyRule::BadgeSearch, typed, {}, false).has_value();
    return true;
}

QStringList studentFilterModeItems()
{
    return {QStringLiteral("CATÉGORIE"), QStringLiteral("N. SCOLAIRE")};
}

QStringList studentFilterValues(StudentFilterMode mode)
{
    if (mode == StudentFilterMode::SchoolLevel)
        return vocabulary::allLevels();
    // The category codes, in the order `vocabulary::categories()` gives them.
    QStringList codes;
    for (const vocabulary::Category &category : vocabulary::categories())
        codes << category.code;
    return codes;
}

Where studentFilterExpression(StudentFilterMode mode, const QString &value)
{
    // An empty value gives a default `Where`, which lifts the filter.
    if (value.isEmpty())
        return {};
    return where::like(mode == StudentFilterMode::Category ? E::Categorie : E::NiveauScolaire,
                       value);
}

Where studentCoursesExpression(qint64 studentKey)
{
    return where::like(fields::PlanningCours::CodeEtudiant, QString::number(studentKey));
}

} // namespace tavelo
