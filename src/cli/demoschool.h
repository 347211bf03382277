#pragma once

#include <QDate>
#include <QString>

namespace tavelo {

class Database;

// Fills a new school with believable data, as of `today`: subjects in both price lists,
// improvement levels, groups, about 60 students with their enrolments, teachers with their
// subjects, payments over the last months with some debts, expenses with categories and
// suppliers. The same `seed` gives the same school.
bool fillDemoSchool(Database &db, const QDate &today, QString *error, unsigned seed = 2016);

} // namespace tavelo
