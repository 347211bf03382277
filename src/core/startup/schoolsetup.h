#pragma once

#include <QDate>
#include <QString>

namespace tavelo {

class Database;
class WorkFolder;

// A new school database: the file with every table, the settings row, the current year and a
// first administrator (`Numéro` 1). Never overwrites an existing database.
bool CreateSchoolDatabase(const WorkFolder &folder, const QString &adminName,
                          const QString &adminPassword, const QDate &today, QString *error);

// The rules of an account name typed by a clerk: capitals, 1 to 20 characters.
QString normalizedAccountName(const QString &name);
bool isValidAccountName(const QString &name, QString *error);

} // namespace tavelo
