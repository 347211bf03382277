#pragma once

#include "core/catalogue/vocabulary.h"

#include <QString>

namespace tavelo {

class Table;

// What the clerk chose for one course line.
struct CourseLineChoice
{
    vocabulary::CourseType type = vocabulary::CourseType::Support;
    QString level; // school level code, or improvement level
    QString subject; // subject name
    QString group; // ignored à la carte
    bool aLaCarte = false;
    QString category; // student category code
};

// The class code: level.subject.group for support, subject.level.group for improvement, with
// "CARTE" in place of the group for a course à la carte.
QString classCodeOf(vocabulary::CourseType type, bool aLaCarte, const QString &level,
                    const QString &subjectCode, const QString &group);

// The price of one session from the subject's price-list row: support by level and subject,
// whatever the category; improvement à la carte from `Carte`; improvement in a group from the
// category's column, 0 for a category without one.
struct SubjectPrices
{
    double support = 0; // `MatiereSoutiens`.`Montant`
    double adult = 0;
    double child = 0;
    double student = 0;
    double card = 0;
};
double sessionPriceOf(vocabulary::CourseType type, bool aLaCarte, const QString &category,
                      const SubjectPrices &prices);

struct PricedCourseLine
{
    bool found = false; // the subject is in its price list
    qint64 subjectKey = 0; // the price-list row's `Code`
    QString subjectName; // its `Matiere`, as stored
    QString subjectCode;
    QString classCode;
    double sessionPrice = 0;
};

// Finds the subject in its price list, leaving that table's filter and current row alone, and
// prices the line. A subject missing from the list is reported, never priced from
// whatever row happened to be current.
PricedCourseLine priceCourseLine(const Table &supportSubjects, const Table &improvementSubjects,
                                 const CourseLineChoice &choice);

} // namespace tavelo
