#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace tavelo {

struct Services;

// "Absents du jour" in the students' section, and "Présences . . ." in the student list's row
// menu.
void installAttendanceScreens(const Services &services);

// The roll call of that class's session, for the logged-in account.
void openRollCall(const Services &services, const QString &classCode, const QDate &date,
                  QWidget *parent);

} // namespace tavelo
