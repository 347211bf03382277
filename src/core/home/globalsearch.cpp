#include "core/home/globalsearch.h"

#include "core/data/database.h"
#include "core/data/filterexpression.h"

#include <QStringList>

namespace tavelo {

QString GlobalSearchExpression(SearchMode mode, const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QStringList studentFields
        = {QStringLiteral("NomPrénom"), QStringLiteral("NBadge"),    QStringLiteral("Adresse"),
           QStringLiteral("Ville"),     QStringLiteral("Téléphone"), QStringLiteral("E-mail")};
    static const QStringList teacherFields
        = {QStringLiteral("NomPrénom"), QStringLiteral("Adresse"), QStringLiteral("Ville"),
           QStringLiteral("TélMobile"), QStringLiteral("E-mail")};
    const QString value = FilterExpression::containsQuoted(text);
    QStringList conditions;
    for (const QString &field : mode == SearchMode::Students ? studentFields : teacherFields)
        conditions << field + QStringLiteral(" like ") + value;
    return conditions.join(QStringLiteral(" or "));
}

GlobalSearchResult RunGlobalSearch(Database &db, SearchMode mode, const QString &text)
{
    const bool students = mode == SearchMode::Students;
    Table &people = db[students ? tables::Etudiant : tables::Professeurs];
    Table &courses = db[students ? tables::PlanningCours : tables::ListeMatiere];
    if (text.isEmpty())
        people.ClearFilter();
    else
        people.SetFilter(GlobalSearchExpression(mode, text));
    // The first match's courses; with no match, a key no row holds.
    const QString key = people.RecordCount() > 0 ? people.text(u"Code") : QStringLiteral("0");
    courses.SetFilter(
        (students ? QStringLiteral("CodeEtudiant") : QStringLiteral("CodeProfesseurs"))
        + QStringLiteral(" like ") + FilterExpression::quoted(key));
    return {people.RecordCount() > 0, courses.RecordCount() > 0};
}

} // namespace tavelo
