#include "core/catalogue/courseline.h"

#include "core/data/table.h"

namespace tavelo {

using vocabulary::CourseType;

QString ClassCode(CourseType type, bool aLaCarte, const QString &level, const QString &subjectCode,
                  const QString &group)
{
    const QString last = aLaCarte ? QStringLiteral("CARTE") : group;
    if (type == CourseType::Support)
        return level + u'.' + subjectCode + u'.' + last;
    return subjectCode + u'.' + level + u'.' + last;
}

double SessionPrice(CourseType type, bool aLaCarte, const QString &category,
                    const SubjectPrices &prices)
{
    if (type == CourseType::Support)
        return prices.support;
    if (aLaCarte)
        return prices.card;
    if (category == u"AD")
        return prices.adult;
    if (category == u"EN")
        return prices.child;
    if (category == u"ET")
        return prices.student;
    return 0;
}

PricedCourseLine PriceCourseLine(Table &supportSubjects, Table &improvementSubjects,
                                 const CourseLineChoice &choice)
{
    PricedCourseLine line;
    SubjectPrices prices;
    Table *list = nullptr;
    if (choice.type == CourseType::Support) {
        list = &supportSubjects;
        line.found = list->Locate(QStringLiteral("Matiere;NiveauScolaire"),
                                  {choice.subject, choice.level});
        if (line.found)
            prices.support = list->real(u"Montant");
    } else {
        list = &improvementSubjects;
        line.found = list->Locate(QStringLiteral("Matiere"), {choice.subject});
        if (line.found) {
            prices.adult = list->real(u"Adulte");
            prices.child = list->real(u"Enfant");
            prices.student = list->real(u"Etudiant");
            prices.card = list->real(u"Carte");
        }
    }
    if (!line.found)
        return line;
    line.subjectCode = list->text(u"SimpleMatiere");
    line.classCode
        = ClassCode(choice.type, choice.aLaCarte, choice.level, line.subjectCode, choice.group);
    line.sessionPrice = SessionPrice(choice.type, choice.aLaCarte, choice.category, prices);
    return line;
}

} // namespace tavelo
