#pragma once

#include <QDate>
#include <QString>

namespace tavelo::bench {

// The large school the benchmarks run on. The same numbers every time, so figures taken on
// different days compare.
struct StressSchoolSize
{
    int students = 100000;
    int enrolments = 250000;
    int payments = 1000000;
    int expenses = 50000;
    // False: the payments are stored in no date order, as in a school that imported its
    // history from CSV files or whose clerks typed late payments.
    bool paymentsByDate = true;
};

// Payments and expenses run over these three years, in date order, as a school appends them.
inline const QDate StressFirstDay{2023, 1, 1};
inline const QDate StressLastDay{2025, 12, 31};

// Bumped whenever the generator's output changes, so an old file is made again.
inline constexpr int StressSchoolVersion = 1;

// What the file says it was made as: the version, and the payments' order.
inline int stressSchoolMark(const StressSchoolSize &size)
{
    return StressSchoolVersion + (size.paymentsByDate ? 0 : 1000);
}

// The database file of the stress school in working folder `folder` (the same place the program
// looks for its database, so `tavelo --home folder` opens it).
QString stressDatabasePath(const QString &folder);

// True when the file exists, was finished by this version of the generator and holds the
// expected numbers of rows.
bool isStressSchoolReady(const QString &path, const StressSchoolSize &size, QString *why);

// Makes the stress school in `folder`: a new file from the schema, filled by prepared inserts,
// one transaction per table. Same seed, same rows. Replaces an unfinished or outdated file.
bool makeStressSchool(const QString &folder, const StressSchoolSize &size, QString *error);

// Makes the school only when `isStressSchoolReady` says no.
bool ensureStressSchool(const QString &folder, const StressSchoolSize &size, QString *error);

} // namespace tavelo::bench
