/*
 * Prices one course line chosen by the clerk. priceCourseLine looks up the subject in the support
 * or the improvement price list and copies its key, name, code and prices. It then derives the
 * class code with classCodeOf and the session price with sessionPriceOf. When no row matches, it
 * returns with found false and nothing priced.
 */
#include "core/catalogue/courseline.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/data/where.h"

namespace tavelo {

using vocabulary::CourseType;

QString classCodeOf(CourseType type, bool aLaCarte, const QString &level,
                    const QString &subjectCode, const QString &group)
{
    // À la carte, the group is dropped and "CARTE" takes its place.
    const QString last = aLaCarte ? QStringLiteral("CARTE") : group;
    if (type == CourseType::Support)
        return level + u'.' + subjectCode + u'.' + last;
    return subjectCode + u'.' + level + u'.' + last;
}

double sessionPriceOf(CourseType type, bool aLaCarte, const QString &category,
                      const SubjectPrices &prices)
{
    // The support price ignores both à la carte and the category.
    if (type == CourseType::Support)
        return prices.support;
    if (aLaCarte)
        return prices.card;
    // Category codes are compared exactly, case included.
    if (category == u"AD")
        return prices.adult;
    if (category == u"EN")
        return prices.child;
    if (category == u"ET")
        return prices.student;
    // Any other category gets a price of 0.
    return 0;
}

PricedCourseLine priceCourseLine(const Table &supportSubjects, const Table &improvementSubjects,
                                 const CourseLineChoice &choice)
{
    PricedCourseLine line;
    SubjectPrices prices;
    // Pricing only looks: the price lists a screen shows keep their current rows.
    if (choice.type == CourseType::Support) {
        namespace F = fields::MatiereSoutiens;
        // Both the subject name and the school level must match. The callback returns false after
        // the first match, which ends the visit.
        supportSubjects.visit(where::equals(F::Matiere, choice.subject)
                                  && where::equals(F::NiveauScolaire, choice.level),
                              [&](const RowRef &row) {
                                  line.found = true;
                                  line.subjectKey = row.key();
                                  line.subjectName = row.text(F::Matiere);
                                  line.subjectCode = row.text(F::SimpleMatiere);
                                  prices.support = row.value(F::Montant).toDouble();
                                  return false;
                              });
    } else {
        namespace F = fields::MatierePerfectionnement;
        // An improvement subject is matched by name only. The level plays no part in the lookup.
        improvementSubjects.visit(where::equals(F::Matiere, choice.subject),
                                  [&](const RowRef &row) {
                                      line.found = true;
                                      line.subjectKey = row.key();
                                      line.subjectName = row.text(F::Matiere);
                                      line.subjectCode = row.text(F::SimpleMatiere);
                                      prices.adult = row.value(F::Adulte).toDouble();
                                      prices.child = row.value(F::Enfant).toDouble();
                                      prices.student = row.value(F::Etudiant).toDouble();
                                      prices.card = row.value(F::Carte).toDouble();
                                      return false;
                                  });
    }
    // Left unpriced, with an empty class code and a session price of 0.
    if (!line.found)
        return line;
    line.classCode
        = classCodeOf(choice.type, choice.aLaCarte, choice.level, line.subjectCode, choice.group);
    line.sessionPrice = sessionPriceOf(choice.type, choice.aLaCarte, choice.category, prices);
    return line;
}

} // namespace tavelo
