/*
 * Serves the payment entry screen. It finds students, lists the course lines a student can pay
 * for, prices a payment, decides whether saving is enabled, keeps the period at 28 days and
 * appends the payment row. SavePayment ties these together in order. It reads the student from
 * `Etudiant` and re-reads the chosen line through findPaidCourseLine, so the price comes from
 * `PlanningCours` as it stands at save time. It then checks the dates and session count, prices
 * the payment with ComputePaymentRemainder, and appends and posts one `Paiement` row. Row lookups
 * use Table::visit with a key condition, and a visitor that returns false stops at the first
 * match.
 */
#include "core/payments/paymententry.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/collation.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/payments/paymentmoney.h"
#include "core/payments/paymenttexts.h"

#include <algorithm>
#include <map>

namespace tavelo {

std::optional<Where> paymentStudentCondition(PaymentSearchMode mode, const QString &text)
{
    namespace E = fields::Etudiant;
    QStringView field;
    switch (mode) {
    case PaymentSearchMode::NameAndGivenName:
        field = E::NomPrenom;
        break;
    case PaymentSearchMode::Address:
        field = E::Adresse;
        break;
    case PaymentSearchMode::Telephone:
        field = E::Telephone;
        break;
    case PaymentSearchMode::Badge:
        field = E::NBadge;
        break;
    case PaymentSearchMode::Separator:
    case PaymentSearchMode::Subject:
    case PaymentSearchMode::Class:
        return std::nullopt;
    }
    // The text is checked after the switch, so an empty text gives no condition for every mode,
    // the same as a mode without a student column.
    if (text.isEmpty())
        return std::nullopt;
    return where::contains(field, text);
}

std::vector<PaymentCourse> paymentCourses(const Table &planning, qint64 studentKey, int courseCode,
                                          CourseOrder order)
{
    namespace P = fields::PlanningCours;
    std::vector<PaymentCourse> courses;
    const Where where
        = where::key(P::CodeCours, courseCode) && where::key(P::CodeEtudiant, studentKey);
    // Returning true from the visitor keeps it going over every matching row.
    planning.visit(where, [&](const RowRef &row) {
        PaymentCourse course{row.key(), row.text(P::Matiere), row.text(P::CodeBadge), {}};
        // Lines without a subject are never offered.
        if (course.subject.isEmpty())
            return true;
        // A repeated subject and class pair is dropped, so the key kept is that of the first line
        // visited.
        const bool known = std::any_of(courses.begin(), courses.end(), [&](const auto &c) {
            return c.subject == course.subject && c.classCode == course.classCode;
        });
        if (!known)
            courses.push_back(std::move(course));
        return true;
    });
    // Classes are counted per subject after duplicates are gone. For example, Maths in 3A and 3B
    // gives "Maths ( 3A )" and "Maths ( 3B )", while Physique only in 3A stays "Physique".
    std::map<QString, int> classesOfSubject;
    for (const PaymentCourse &course : courses)
        ++classesOfSubject[course.subject];
    for (PaymentCourse &course : courses) {
        course.text = classesOfSubject[course.subject] > 1
            ? course.subject + QStringLiteral(" ( ") + course.classCode + QStringLiteral(" )")
            : course.subject;
    }
    // stable_sort keeps visit order among equal subject and class pairs. TableOrder leaves the
    // whole list in visit order.
    if (order == CourseOrder::Sorted) {
        const QCollator collator = frenchCollator();
        std::stable_sort(courses.begin(), courses.end(), [&](const auto &a, const auto &b) {
            if (const int bySubject = collator.compare(a.subject, b.subject))
                return bySubject < 0;
            return collator.compare(a.classCode, b.classCode) < 0;
        });
    }
    return courses;
}

std::optional<CourseLine> findPaidCourseLine(const Table &planning, qint64 lineKey,
                                             qint64 studentKey, int courseCode,
                                             const QString &subject)
{
    namespace L = fields::PlanningCours;
    // A non-positive key or an empty subject finds nothing, without reading the table.
    if (lineKey <= 0 || subject.isEmpty())
        return std::nullopt;
    // All four conditions must hold. A line whose student, course type or subject has changed is
    // therefore not found, and the payment is refused.
    const Where where = where::key(L::Code, lineKey) && where::key(L::CodeEtudiant, studentKey)
        && where::key(L::CodeCours, courseCode) && where::equals(L::Matiere, subject);
    std::optional<CourseLine> line;
    planning.visit(where, [&](const RowRef &row) {
        line = CourseLine{row.key(),
                          Money::fromStored(row.value(L::Montant)),
                          row.text(L::Cours),
                          row.text(L::CodeBadge),
                          row.text(L::CodeMatiere),
                          row.text(L::Matiere)};
        // Returning false stops the visit after the first match.
        return false;
    });
    return line;
}

PaymentFigures ComputePaymentRemainder(Money sessionPrice, int sessions, Money paid)
{
    PaymentFigures figures;
    // For example, price 150 × 8 sessions with 1000 paid gives amount 1200, remainder 200 and
    // excess 0. With 1500 paid, the remainder is 0 and the excess is 300.
    figures.amount = sessionPrice * sessions;
    figures.remainder = atLeastZero(figures.amount - paid);
    figures.excess = atLeastZero(paid - figures.amount);
    return figures;
}

bool canSavePayment(const PaymentEntryState &state)
{
    return state.courseTypeChosen && state.subjectChosen && state.sessionsChosen
        && state.start.isValid() && state.end.isValid() && state.studentFound;
}

PaymentPeriod KeepPaymentPeriod(const PaymentPeriod &period, bool startChanged)
{
    // An invalid date returns the period unchanged. Otherwise the other date is moved 28 days
    // away, so a start on the 1st of a 31-day month gives an end on the 29th.
    if (startChanged) {
        if (!period.start.isValid())
            return period;
        return {period.start, period.start.addDays(PaymentPeriodDays)};
    }
    if (!period.end.isValid())
        return period;
    return {period.end.addDays(-PaymentPeriodDays), period.end};
}

SavedPayment SavePayment(Database &db, const PaymentInput &input)
{
    namespace E = fields::Etudiant;
    namespace L = fields::PlanningCours;
    namespace F = fields::Paiement;
    const Table &students = db[tables::Etudiant];
    const Table &planning = db[tables::PlanningCours];
    Table &payments = db[tables::Paiement];

    // What a payment copies of its student.
    struct PayingStudent
    {
        QVariant badge, fullName, name, givenName;
    };
    std::optional<PayingStudent> student;
    // The badge and names are copied at save time, so the payment row holds them as they read
    // then.
    students.visit(where::key(E::Code, input.studentKey), [&](const RowRef &row) {
        student = PayingStudent{row.value(E::NBadge), row.value(E::NomPrenom), row.value(E::Nom),
                                row.value(E::Prenom)};
        return false;
    });
    if (!student)
        return {Outcome::refused(paymenttexts::StudentGone), {}};
    const std::optional<CourseLine> line = findPaidCourseLine(
        planning, input.lineKey, input.studentKey, input.courseCode, input.subject);
    if (!line)
        return {Outcome::refused(paymenttexts::CourseGone), {}};
    if (!input.start.isValid() || !input.end.isValid() || !input.paymentDate.isValid())
        return {Outcome::refused(paymenttexts::IncompletePeriod), {}};
    // Only 1 to 50 sessions are accepted, checked before any pricing.
    if (input.sessions < 1 || input.sessions > 50)
        return {Outcome::refused(paymenttexts::InvalidSessions), {}};
    const PaymentFigures figures
        = ComputePaymentRemainder(line->sessionPrice, input.sessions, input.paid);

    // Append comes only after every check has passed, so a refusal writes nothing to `Paiement`.
    if (!payments.Append())
        return {Outcome::failed(payments.lastError()), figures};
    const QString observation = input.observation.trimmed();
    // The month and year are stored as text from the payment date. A payment date in March gives
    // "03" for the month and the four-digit year for the year.
    const FieldValues values = {
        {F::CodeEtudiant, input.studentKey},
        {F::Badge, student->badge},
        {F::NomPrenom, student->fullName},
        {F::Nom, student->name},
        {F::Prenom, student->givenName},
        {F::CodeCours, input.courseCode},
        {F::Cours, line->course},
        {F::CodeBadge, line->classCode},
        {F::CodeMatiere, line->subjectCode},
        {F::Matiere, line->subject},
        {F::DateDebut, input.start},
        {F::DateFin, input.end},
        {F::NSession, input.sessions},
        {F::Montant, figures.amount.toStored()},
        {F::Verse, input.paid.toStored()},
        {F::Reste, figures.remainder.toStored()},
        {F::Observation, observation.isEmpty() ? QVariant() : QVariant(observation)},
        {F::Etat, figures.remainder.isZero() ? vocabulary::Yes : vocabulary::No},
        {F::DatePaiement, input.paymentDate},
        {F::MoisPaiement, input.paymentDate.toString(QStringLiteral("MM"))},
        {F::AnneePaiement, input.paymentDate.toString(QStringLiteral("yyyy"))},
    };
    for (const auto &[field, value] : values)
        payments.setValue(field, value);
    if (!payments.Post()) {
        // The error is read before Cancel is called, and it is returned with the figures already
        // computed.
        const QString error = payments.lastError();
        payments.Cancel();
        return {Outcome::failed(error), figures};
    }
    // The new key is read from the posted row at the table definition's key index.
    return {Outcome::done(payments.value(payments.def().keyIndex()).toLongLong()), figures};
}

} // namespace tavelo
