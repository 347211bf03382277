#pragma once

#include "core/backup/snapshot.h"

#include <QDate>
#include <QString>
#include <functional>

namespace tavelo {

class Table;
class WorkFolder;

inline constexpr int BackupIntervalDays = 15;

// "DBTavelo_le_" and the day as ddMMyyyy, ".zip": one archive a day, the later one replacing
// the earlier.
QString backupArchiveName(const QDate &day);
QString backupArchivePath(const WorkFolder &folder, const QDate &day);
// The database's name inside an archive: its path under the working folder, "/" between the
// folders as zip files write them.
QString databaseEntryName(const WorkFolder &folder);
// The automatic backup is due when none was ever made (`lastBackup` null) or the last one is at
// least `intervalDays` old.
bool isBackupDue(const QDate &lastBackup, const QDate &today,
                 int intervalDays = BackupIntervalDays);

// `DateSave` of the settings row: the day of the last backup written, null before the first.
QDate lastBackupDate(const Table &settings);
// Sets `DateSave` to `day`, only ever after an archive was written: a failed backup must not
// silence the next fifteen days.
bool recordBackupDate(Table &settings, const QDate &day, QString *error);

// Refuses, saying why, a backup destination that is or resolves to (through "..", a link or
// another name of the same file) the database or one of its journals, the settings file, a file
// of the program's folders, or a file of the working folder other than a zip archive: writing
// the archive there would put a zip in place of the school.
bool checkBackupDestination(const WorkFolder &folder, const QString &archivePath, QString *error);

// The backup archives of the working folder ("DBTavelo_le_*.zip"), the newest first.
QStringList findBackupArchives(const WorkFolder &folder);

// The steps of writing an archive, in order.
enum class BackupStep { Snapshot, Compress, Sync, Move };

struct BackupOptions
{
    // The share done (0 to 1); returning false stops the backup, which then writes nothing.
    CopyProgress progress;
    // Runs before each step; false fails the backup there, as a full disk would. For tests.
    std::function<bool(BackupStep step)> beforeStep;
    // Runs on the whole archive written, under its temporary name, before it is moved into
    // place: false (saying why) fails the backup and leaves the archive that was there before.
    std::function<bool(const QString &written, QString *error)> check;
};

// Writes the zip archive `archivePath` holding one entry, the database of `folder` under
// databaseEntryName(), taken as one consistent snapshot while the program may be writing. The
// archive is written under a temporary name and moved over `archivePath` only when whole: a
// failed or stopped backup leaves the archive that was there before. Runs on any thread.
bool WriteBackupArchive(const WorkFolder &folder, const QString &archivePath, QString *error,
                        const BackupOptions &options = {});

} // namespace tavelo
