/*
 * Counts the sessions a student has used against what was paid, for one course line: a student,
 * course type, subject and class. sessionCount answers for one line by choosing its latest payment
 * and then scanning that line's marks. SessionUse reads every mark once up front into sorted day
 * lists, so many payments can be checked without rescanning. Both count only the marks that
 * usesSession accepts under the same absenceCounts flag.
 */
#include "core/attendance/sessionuse.h"

#include "core/attendance/marks.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/data/where.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace tavelo::attendance {

namespace {

namespace M = fields::Presences;
namespace Pay = fields::Paiement;
namespace Plan = fields::PlanningCours;

Where lineWhere(const CourseLineOf &line, QStringView student, QStringView course,
                QStringView subject, QStringView classCode)
{
    // The same four fields carry different names in each table; the three codes compare by key and
    // the class code by equals.
    return where::key(student, line.student) && where::key(course, line.course)
        && where::key(subject, line.subject) && where::equals(classCode, line.classCode);
}

qint64 integerOf(const RowRef &row, QStringView field)
{
    return row.value(field).toLongLong();
}

} // namespace

std::optional<CourseLineOf> courseLineOfEnrolment(const Table &planning, qint64 enrolment)
{
    std::optional<CourseLineOf> line;
    // Stops after the first matching row; a key that is gone leaves the optional empty.
    planning.visit(where::rowKey(planning.def(), enrolment), [&line](const RowRef &row) {
        line = CourseLineOf{integerOf(row, Plan::CodeEtudiant), integerOf(row, Plan::CodeCours),
                            integerOf(row, Plan::CodeMatiere), row.text(Plan::CodeBadge)};
        return false;
    });
    return line;
}

SessionCount sessionCount(const Table &payments, const Table &marks, const CourseLineOf &line,
                          bool absenceCounts)
{
    SessionCount count;
    // Starts below any real triple, so the first payment with a valid end date always replaces it.
    std::tuple<qint64, qint64, qint64> latest{LLONG_MIN, LLONG_MIN, LLONG_MIN};
    payments.visit(
        lineWhere(line, Pay::CodeEtudiant, Pay::CodeCours, Pay::CodeMatiere, Pay::CodeBadge),
        [&](const RowRef &row) {
            const QDate end = row.value(Pay::DateFin).toDate();
            if (!end.isValid())
                return true;
            const QDate paidOn = row.value(Pay::DatePaiement).toDate();
            const std::tuple<qint64, qint64, qint64> order{
                end.toJulianDay(), paidOn.isValid() ? paidOn.toJulianDay() : LLONG_MIN + 1,
                row.key()};
            if (order < latest)
                return true;
            latest = order;
            count.payment = row.key();
            count.paid = int(integerOf(row, Pay::NSession));
            count.start = row.value(Pay::DateDebut).toDate();
            count.end = end;
            return true;
        });
    // No payment with a valid end date: nothing is counted, and used stays 0.
    if (count.payment == 0)
        return count;
    Where counted = lineWhere(line, M::CodeEtudiant, M::CodeCours, M::CodeMatiere, M::Classe);
    // Without a start date every mark of the line counts; the end date never bounds the count.
    if (count.start.isValid())
        counted = counted && where::from(M::Date, count.start);
    marks.visit(counted, [&](const RowRef &row) {
        const std::optional<Mark> mark = markOf(row.text(M::Marque));
        if (mark && usesSession(*mark, absenceCounts))
            ++count.used;
        return true;
    });
    return count;
}

QString sessionCountText(const SessionCount &count)
{
    return QStringLiteral("Séances : %1 / %2").arg(count.used).arg(count.paid);
}

SessionUse::SessionUse(const Table &marks, bool absenceCounts)
{
    marks.visit(Where(), [&](const RowRef &row) {
        const std::optional<Mark> mark = markOf(row.text(M::Marque));
        const QDate day = row.value(M::Date).toDate();
        // Skips unknown words, marks that use no session and undated rows, so the lists hold only
        // days that use a session.
        if (!mark || !usesSession(*mark, absenceCounts) || !day.isValid())
            return true;
        m_days[keyOf({integerOf(row, M::CodeEtudiant), integerOf(row, M::CodeCours),
                      integerOf(row, M::CodeMatiere), row.text(M::Classe)})]
            .push_back(day.toJulianDay());
        return true;
    });
    // Sorted so that usedSince can binary-search each list.
    for (std::vector<qint64> &days : m_days)
        std::sort(days.begin(), days.end());
}

// Gives one string per line, for example "12|3|7|2a" for class "2A".
QString SessionUse::keyOf(const CourseLineOf &line)
{
    // Class codes compare ignoring letter case, as filters do.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(line.student)
        .arg(line.course)
        .arg(line.subject)
        .arg(line.classCode.toCaseFolded());
}

int SessionUse::usedSince(const CourseLineOf &line, const QDate &from) const
{
    const auto found = m_days.constFind(keyOf(line));
    if (found == m_days.cend())
        return 0;
    const qint64 first = from.isValid() ? from.toJulianDay() : LLONG_MIN;
    // Counts the days on or after from. With days 10, 12 and 15 and from set to 12, the lower
    // bound lands on 12, giving 2; an invalid from counts every day.
    return int(found->cend() - std::lower_bound(found->cbegin(), found->cend(), first));
}

bool SessionUse::paymentUsedUp(const RowRef &payment) const
{
    const qint64 paid = integerOf(payment, Pay::NSession);
    // A payment with no sessions paid, or a table with no counted marks at all, is never used up.
    if (paid <= 0 || m_days.isEmpty())
        return false;
    const CourseLineOf line{integerOf(payment, Pay::CodeEtudiant),
                            integerOf(payment, Pay::CodeCours),
                            integerOf(payment, Pay::CodeMatiere), payment.text(Pay::CodeBadge)};
    // Unlike sessionCount, this makes no choice among payments: the given payment's own start date
    // is used.
    return usedSince(line, payment.value(Pay::DateDebut).toDate()) >= paid;
}

} // namespace tavelo::attendance
