#pragma once

#include "core/attendance/marks.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tavelo {

class Database;
class Table;

namespace attendance {

// A student missing from a session of the day, with the telephone to call.
struct Absentee
{
    qint64 student = 0;
    QString name;
    QString telephone;
    QString classCode;
    QString subject;
    Mark mark = Mark::Absent;
};

// The day's absentees, by name then class: unexcused absences, and the excused ones too when
// asked. The telephone is the student's file's, else the one copied at enrolment.
std::vector<Absentee> absenteesOn(Database &db, const QDate &day, bool withExcused);

// One session of a student's history.
struct AttendanceEntry
{
    qint64 key = 0;
    QDate date;
    QString classCode;
    QString subject;
    Mark mark = Mark::Present;
};

// Every mark of a student, newest first.
std::vector<AttendanceEntry> attendanceHistory(const Table &marks, qint64 student);

// How many of each mark a history holds, in the order of AllMarks.
std::array<int, 4> tallyMarks(const std::vector<AttendanceEntry> &history);
// "12 présent(s) · 2 absent(s) · 1 excusé(s) · 0 retard(s)"
QString tallyText(const std::array<int, 4> &tally);

} // namespace attendance
} // namespace tavelo
