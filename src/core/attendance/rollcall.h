#pragma once

#include "core/attendance/marks.h"
#include "core/data/outcome.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace tavelo {

class Database;

namespace attendance {

// One student of a session and his mark.
struct RollCallLine
{
    qint64 enrolment = 0; // `PlanningCours`.`Code`
    qint64 student = 0;
    QString name;
    qint64 course = 0;
    qint64 subject = 0;
    QString subjectName;
    Mark mark = Mark::Present;
    // The mark as stored, and its row; none while the session was never taken for him.
    qint64 stored = 0;
    std::optional<Mark> storedMark;
};

// A session of a class on a date, as the roll call shows it.
struct RollCall
{
    QString classCode;
    QDate date;
    std::vector<RollCallLine> lines;

    // Some mark of the session is stored already: saving corrects it.
    bool taken() const;
    // Lines whose mark differs from what is stored, or that were never stored.
    int pending() const;
    // Some mark differs from what is stored, or from "présent" for a student never marked.
    bool changed() const;
};

// The class's students (its enrolments that are not archived), "présent" by default, with the
// marks stored for that date; a student marked then and no longer enrolled still shows. By name.
// The tables' filters, sorts and current rows stay as they are.
RollCall openRollCall(Database &db, const QString &classCode, const QDate &date);

// Writes every new mark and every corrected one in one transaction, naming the account; the
// corrections are journaled with it. Refused when a mark of the session was stored at another
// desk meanwhile (the session is then to be opened again).
Outcome saveRollCall(Database &db, const RollCall &call, const QString &account);

} // namespace attendance
} // namespace tavelo
