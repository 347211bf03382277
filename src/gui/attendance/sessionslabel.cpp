/*
 * Shows the sessions of a course line used against those its latest payment paid for, on a label
 * that stays hidden until a paid line is shown.
 */
#include "gui/attendance/sessionslabel.h"

#include "core/attendance/attendancerules.h"
#include "core/attendance/sessionuse.h"
#include "core/data/database.h"
#include "core/data/fieldvalue.h"

namespace tavelo {

SessionsLabel::SessionsLabel(Database &db, QWidget *parent)
    : QLabel(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("sessionsLabel"));
    setStyleSheet(QStringLiteral("font-weight: bold;"));
    hide();
}

void SessionsLabel::showLine(qint64 enrolment)
{
    // The enrolment leads to its course line through the course planning table; 0 or less skips
    // the lookup, and a line not found leaves the count as it was constructed.
    const std::optional<attendance::CourseLineOf> line = enrolment > 0
        ? attendance::courseLineOfEnrolment(m_db[tables::PlanningCours], enrolment)
        : std::nullopt;
    attendance::SessionCount count;
    if (line)
        count = attendance::sessionCount(m_db[tables::Paiement], m_db[tables::Presences], *line,
                                         attendance::attendanceRules(m_db).absenceCounts);
    // The label shows, and has text and a tooltip, only while count.payment is non-zero.
    setVisible(count.payment != 0);
    setText(count.payment ? attendance::sessionCountText(count) : QString());
    setToolTip(count.payment ? QStringLiteral("Séances comptées depuis le %1, début du dernier "
                                              "paiement de ce cours")
                                   .arg(formatDate(count.start))
                             : QString());
    // The whole stylesheet is set each time, so the red from a used-up line goes once another line
    // is shown.
    setStyleSheet(count.usedUp() ? QStringLiteral("font-weight: bold; color: #b3261e;")
                                 : QStringLiteral("font-weight: bold;"));
    setAccessibleName(text());
}

} // namespace tavelo
