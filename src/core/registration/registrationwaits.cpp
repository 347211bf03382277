/*
 * Names, in one French line, the first input that still keeps a registration from being saved. It
 * also tells whether the form holds anything typed. The checks in registrationWaitsFor are the
 * same as CheckRegistrationComplete's, and their order decides which single gap is shown.
 */
#include "core/registration/registrationwaits.h"

#include "core/data/fieldvalue.h"

#include <algorithm>

namespace tavelo {

namespace {

QString missing(const QString &what)
{
    return QStringLiteral("Il manque encore : %1.").arg(what);
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString registrationWaitsFor(const StudentInput &input, int draftLines)
{
    // Each check returns at once, so only the first gap in this order is named; with both name and
    // given name blank, the line names the name.
    if (blank(input.name))
        return missing(QStringLiteral("le nom"));
    if (blank(input.givenName))
        return missing(QStringLiteral("le prénom"));
    if (!parseDate(input.birthDate))
        return missing(QStringLiteral("une date de naissance valide"));
    if (blank(input.address))
        return missing(QStringLiteral("l'adresse"));
    if (blank(input.telephone))
        return missing(QStringLiteral("le numéro de téléphone"));
    if (input.category.isEmpty())
        return missing(QStringLiteral("la catégorie"));
    if (input.family.isEmpty())
        return missing(QStringLiteral("le cycle d'études"));
    if (!parseDate(input.registrationDate))
        return missing(QStringLiteral("une date d'inscription valide"));
    // Checked last, so the course list is asked for only once every student input is given.
    if (draftLines <= 0)
        return missing(QStringLiteral("un cours dans la liste des cours"));
    return {};
}

bool registrationHoldsInput(const StudentInput &input, int draftLines)
{
    // A course line or a picture is input enough, without looking at the texts.
    if (draftLines > 0 || !input.portrait.isEmpty())
        return true;
    // The category, family and school level lists, the province and the registration date are not
    // checked.
    for (const QString *text : {&input.name, &input.givenName, &input.birthPlace, &input.address,
                                &input.telephone, &input.email, &input.observation}) {
        if (!blank(*text))
            return true;
    }
    // A date half typed is typed all the same.
    return std::any_of(input.birthDate.begin(), input.birthDate.end(),
                       [](QChar c) { return c.isDigit(); });
}

} // namespace tavelo
