#pragma once

#include "core/data/where.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tavelo {

class Database;
class Table;

// One row of the class register: a class code and what its enrolments say of it.
struct ClassRegisterRow
{
    QString classe; // as stored: see registerClassCode
    QString code; // the enrolments' own class code
    int students = 0;
    QString teacher;
    QVariant statusCode; // null for a line without status
    QString status;
    QString day1;
    QString day2;
};

// The register `Classes` holds one row per class code met in the enrolments picked by
// `courseFilter` (a filter on `PlanningCours`; empty for all), in the order the codes first
// occur in table order. Each row counts the enrolments of its code over the whole table, and
// takes teacher, status and, with `copyDays`, the two days from the first of them in table
// order. Codes that differ only in letter case are one class, as filters compare them; lines
// without a class code belong to no class. Reads the enrolments in place: the filter, sort and
// current row of `PlanningCours` stay as the screens left them.
std::vector<ClassRegisterRow> computeClassRegister(const Table &planning, const Where &courseFilter,
                                                   bool copyDays, QString *error = nullptr);

// Writes that register to `Classes` in one transaction, unless `Classes` holds exactly it
// already. False, with the reason, when the course filter is malformed or the write failed;
// `Classes` is then as it was.
bool RebuildClassRegister(Database &db, const Where &courseFilter, bool copyDays,
                          QString *error = nullptr);

// `Classes.Classe` holds 30 characters, a class code up to 60, and a file's tables are never
// altered. A longer code is stored as its first 24 characters, "…" and five letters or digits
// drawn from the whole code, so that two long codes sharing their start stay two classes (the
// odds that two of them draw the same five are about one in sixty million); a code of 30
// characters or fewer is stored as it is.
QString registerClassCode(const QString &code);

// The whole class code of a register row, as its enrolments hold it: a code cut to fit
// `Classes.Classe` is found again among the enrolments; any other is returned as it is.
QString enrolmentClassCode(const Table &planning, const QString &registerClasse);

// Whether an enrolment's class code is the class of a register row.
bool isClassOf(const QString &enrolmentCode, const QString &registerClasse);

// A waiting class ("En attente", status 2) with five enrolments or more should be made active.
inline constexpr int CrowdedClass = 5;

// The class codes of the crowded waiting classes of the register, in its table order. Reads
// `Classes` in place, whatever its filter.
QStringList crowdedWaitingClasses(const Table &classes);

} // namespace tavelo
