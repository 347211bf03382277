/*
 * Checks whether the registration panel's student inputs, and each course block's line inputs, are
 * complete enough for their buttons. It also tells whether a typed date is after today and writes
 * badge numbers. A date counts only when parseDate reads it, and an hour only when isHourGiven
 * accepts it.
 */
#include "core/registration/registrationrules.h"

#include "core/data/fieldvalue.h"
#include "core/registration/draftcourses.h"

namespace tavelo {

namespace {

bool isDate(QStringView text)
{
    return parseDate(text).has_value();
}

bool lineReady(const QString &level, const QString &subject, const QString &bookingType,
               const QString &day1, QStringView hour1)
{
    // The group is not checked, so a line with a blank group is ready.
    return !level.isEmpty() && !subject.isEmpty() && !bookingType.isEmpty() && !day1.isEmpty()
        && isHourGiven(hour1);
}

} // namespace

bool CheckRegistrationComplete(const StudentInput &input, int draftLines)
{
    // A half-typed date would be stored as no date at all: it counts as not given.
    // Spaces alone are no name, as in the student and teacher files.
    const auto given = [](const QString &s) {
        // Trimmed, so "   " counts as blank.
        return !s.trimmed().isEmpty();
    };
    // Category and family are list items and are checked untrimmed; draftLines must be at least 1.
    return given(input.name) && given(input.givenName) && given(input.address)
        && given(input.telephone) && draftLines > 0 && isDate(input.birthDate)
        && !input.category.isEmpty() && !input.family.isEmpty() && isDate(input.registrationDate);
}

bool CheckSupportLineReady(const QString &level, const QString &subject, const QString &bookingType,
                           const QString &day1, QStringView hour1)
{
    return lineReady(level, subject, bookingType, day1, hour1);
}

bool CheckImprovementLineReady(const QString &subject, const QString &improvementLevel,
                               const QString &bookingType, const QString &day1, QStringView hour1)
{
    // The improvement level takes the place of the level in the shared check.
    return lineReady(improvementLevel, subject, bookingType, day1, hour1);
}

bool isFutureDate(QStringView text, const QDate &today)
{
    const std::optional<QDate> date = parseDate(text);
    // Text that is not a date is never a future date, and today itself is not later than today.
    return date && *date > today;
}

QString badgeNumber(qint64 studentKey)
{
    // Width 4 pads with zeros only up to four digits: key 42 gives "0042", and 12345 stays
    // "12345".
    return QStringLiteral("%1").arg(studentKey, 4, 10, QLatin1Char('0'));
}

} // namespace tavelo
