#pragma once

#include "core/data/money.h"
#include "core/data/outcome.h"
#include "core/data/where.h"
#include "core/payments/paymentsearchmode.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavelo {

class Database;
class Table;

// The rules of the payment entry: the courses a student can pay for, the amount and the
// remainder, the enabling of "Enregistrer le paiement", the 28-day period and the save.

// The condition that finds students by a mode and a typed text; nothing for the separator
// line, a mode the entry lacks or no text.
std::optional<Where> paymentStudentCondition(PaymentSearchMode mode, const QString &text);

// One course line a student can pay for, as the subject list offers it.
struct PaymentCourse
{
    qint64 lineKey = 0;
    QString subject;
    QString classCode;
    // The subject alone, or "subject ( class )" when the student follows that subject in more
    // than one class, so that each class is offered once and paid as chosen.
    QString text;
};

enum class CourseOrder {
    Sorted, // the list filled as it gets the focus: by subject, then class
    TableOrder, // the list filled by a change of the course type
};

// The student's course lines of one course type (`CodeCours` 1 or 2); one entry per class and
// subject. The table's filter and current row stay as they are.
std::vector<PaymentCourse> paymentCourses(const Table &planning, qint64 studentKey, int courseCode,
                                          CourseOrder order);

// The course line a payment is for, read once from `PlanningCours`.
struct CourseLine
{
    qint64 key = 0;
    Money sessionPrice;
    QString course;
    QString classCode;
    QString subjectCode;
    QString subject;
};

// The line `lineKey`, provided it still is the student's course of that type and subject: the
// clerk chose it from a list that another desk may have changed since. The table's filter and
// current row stay as they are.
std::optional<CourseLine> findPaidCourseLine(const Table &planning, qint64 lineKey,
                                             qint64 studentKey, int courseCode,
                                             const QString &subject);

// A payment's amount (sessions × the session price) and what stays owed once `paid` is handed
// over, never below 0.
struct PaymentFigures
{
    Money amount;
    Money remainder;
    Money excess; // paid beyond the amount: accepted, but the clerk is told
};
PaymentFigures ComputePaymentRemainder(Money sessionPrice, int sessions, Money paid);

// What the enabling of "Enregistrer le paiement" looks at.
struct PaymentEntryState
{
    bool courseTypeChosen = false;
    bool subjectChosen = false;
    bool sessionsChosen = false;
    QDate start; // invalid while the date reads empty
    QDate end;
    bool studentFound = false;
};
bool canSavePayment(const PaymentEntryState &state);

// A period always lasts 28 days: a new start moves the end, a new end moves the start.
inline constexpr int PaymentPeriodDays = 28;
struct PaymentPeriod
{
    QDate start;
    QDate end;
};
PaymentPeriod KeepPaymentPeriod(const PaymentPeriod &period, bool startChanged);

// Everything "Enregistrer le paiement" stores.
struct PaymentInput
{
    qint64 studentKey = 0;
    int courseCode = 0;
    qint64 lineKey = 0; // the course line chosen in the subject list
    QString subject; // as the list offered it
    QDate start;
    QDate end;
    int sessions = 0;
    Money paid; // "Versement", read from what the clerk typed
    QString observation;
    QDate paymentDate;
};

// The outcome, with the key of the new payment, and the figures it was priced with.
struct SavedPayment
{
    Outcome outcome;
    PaymentFigures figures;
};

// Appends one `Paiement` row for the chosen course line, priced from that line as it stands
// now. A student or course line gone meanwhile, or one that no longer is that subject of that
// course type, is refused and nothing is written.
SavedPayment SavePayment(Database &db, const PaymentInput &input);

} // namespace tavelo
