#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tavelo {

class RowRef;
class Table;

namespace attendance {

// What a payment is for: one student's course type, subject and class.
struct CourseLineOf
{
    qint64 student = 0;
    qint64 course = 0;
    qint64 subject = 0;
    QString classCode;
};

// The enrolment of that key as a course line; none when it is gone.
std::optional<CourseLineOf> courseLineOfEnrolment(const Table &planning, qint64 enrolment);

// The sessions of a line used against its latest payment.
struct SessionCount
{
    qint64 payment = 0; // none: the line has no payment with a period
    int paid = 0; // "N° SESSION"
    int used = 0;
    QDate start;
    QDate end;

    bool usedUp() const { return payment != 0 && paid > 0 && used >= paid; }
};

// The latest payment is the one whose period ends last (then paid later, then the larger key),
// as the renewal notices choose it; its sessions are counted from the first day of its period.
// Tables are read in place.
SessionCount sessionCount(const Table &payments, const Table &marks, const CourseLineOf &line,
                          bool absenceCounts);

// "Séances : 6 / 8"
QString sessionCountText(const SessionCount &count);

// Every line's used sessions, read once from the marks: for rules over many payments.
class SessionUse
{
public:
    SessionUse(const Table &marks, bool absenceCounts);
    int usedSince(const CourseLineOf &line, const QDate &from) const;
    // Whether that payment's sessions are all used, marks counted from its period's start.
    bool paymentUsedUp(const RowRef &payment) const;

private:
    static QString keyOf(const CourseLineOf &line);
    QHash<QString, std::vector<qint64>> m_days; // sorted Julian days, by line
};

} // namespace attendance
} // namespace tavelo
