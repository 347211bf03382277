#pragma once

#include "core/data/outcome.h"
#include "core/data/where.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tavelo {

class Database;
class RowRef;
class Table;

// A renewal notice: a course line whose paid time has run out, told by its latest payment.
struct RenewalNotice
{
    qint64 paymentKey = 0;
    QVariant student; // CodeEtudiant
    QString surname;
    QString givenName;
    QVariant courseCode;
    QVariant subjectCode;
    QString course;
    QString classCode;
    QString subject;
    QDate end;
    double amount = 0; // the payment's amount due, as the column "RESTE" has always shown
    QDate paidOn;
};

inline constexpr QStringView RenewalType = u"RENOUVELLEMENT";

// One notice per course line (student, course type, subject, class) whose latest payment's
// period ended on or before `today`, whatever the year, unless every enrolment of that line is
// archived or the line has no enrolment left. The latest payment is the one whose period ends
// last (then the later payment date, then the later key); payments without an end date tell
// nothing. Notices come in the order of those payments' dates. Class codes compare ignoring
// letter case, as filters do. Both tables are read in place: filters, sorts and current rows stay
// as the screens left them.
// With `usedUp`, a line is also due once its latest payment (the same one) has used all its
// paid sessions, before its period ends.
using SessionsUsedUp = std::function<bool(const RowRef &payment)>;
std::vector<RenewalNotice> computeRenewalNotices(const Table &payments, const Table &planning,
                                                 const QDate &today,
                                                 const SessionsUsedUp &usedUp = {});

// Brings `Notifications` to those notices in one transaction, writing only what changed: the
// notices no longer due are deleted, the new ones appended, the others left as they are (so the
// list's table order is no longer the payments' order; the panel shows it by end date). A failed
// write leaves `Notifications` as it was.
Outcome RebuildNotifications(Database &db, const QDate &today, const SessionsUsedUp &usedUp = {});

// The subject filter's last item, which shows every notice.
inline constexpr QStringView AllSubjects = u"TOUTES LES MATIERE . . .";

// The subject names of both price lists, in French order without repeats, then AllSubjects.
QStringList notificationSubjects(const Table &supportSubjects, const Table &improvementSubjects);

// The filter `Notifications` takes for a chosen subject: every row for none or AllSubjects.
Where subjectFilter(const QString &subject);

// What the panel shows of a notice's student.
struct NoticeStudent
{
    QString name;
    QByteArray portrait;
    QDate birthDate;
    QString birthPlace;
    QString address;
    QString telephone;
    QDate startDate;
    QString category;
    QString badge;
    QString schoolLevel;
    QString observation;
};

// The student of that key, read in place; none when no student holds it any longer.
std::optional<NoticeStudent> findNoticeStudent(const Table &students, const QVariant &key);

} // namespace tavelo
