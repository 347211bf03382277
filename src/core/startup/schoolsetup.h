#pragma once

#include "core/session/passwords.h"

#include <QDate>
#include <QString>
#include <functional>

namespace tavelo {

class Database;
class WorkFolder;

// The steps of creating a school, in order.
enum class CreationStep { Folder, File, Settings, Year, Administrator, Contents, Sync, Move };

struct SchoolCreation
{
    // Fills the new school before it is moved into place (the demo school); false stops the
    // creation with `error`.
    std::function<bool(Database &db, QString *error)> fill;
    // Runs before each step; false fails the creation there, as a full disk or a power cut
    // would. For tests.
    std::function<bool(CreationStep step)> beforeStep;
};

// A new school database: the file with every table, the settings row, the current year, a first
// administrator (`Numéro` 1) and what `how.fill` adds. It is built in a temporary file beside
// the target and moved into place only when whole, never over a school that exists or appears
// meanwhile: an interruption at any moment leaves no school or a whole one. Files and the
// folders made for them are readable by their owner only.
bool createSchoolDatabase(const WorkFolder &folder, const QString &adminName,
                          const QString &adminPassword, const QDate &today, QString *error,
                          const SchoolCreation &how = {});

// The rules of an account name typed by a clerk: capitals, 1 to 20 characters.
QString normalizedAccountName(const QString &name);
bool isValidAccountName(const QString &name, QString *error);

// Refuses, saying what it is and what to do, while a journal of `databasePath` (-wal, -shm,
// -journal) is there without its database: SQLite would replay it into a new file of that name.
bool refuseLeftoverJournals(const QString &databasePath, QString *error);

// Puts the database file `from` at `to` unless something is there already; atomic either way.
bool moveIntoPlace(const QString &from, const QString &to, QString *error);

// Makes `path` and any missing folder above it, each readable by its owner only.
bool makePrivateFolders(const QString &path, QString *error);

} // namespace tavelo
