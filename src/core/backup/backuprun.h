#pragma once

#include "core/backup/archive.h"
#include "core/backup/backupsettings.h"
#include "core/backup/restore.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavelo {

class WorkFolder;

// What one backup did, for the clerk and the journal.
struct BackupReport
{
    QString archive; // in the working folder
    // The archive was written and passed its check: the last good backup.
    bool written = false;
    QString error; // why it was not
    RestoredSchool school; // what the checked archive holds
    QString secondPlace; // empty when none is set
    QString secondCopy; // the copy written there, checked
    QString secondError; // why there is none
    QStringList removed; // older archives removed, by path
    QString pruneError;
};

// Opens an archive just written and checks it as a restore would: the zip's own consistency
// and the CRC of the database read whole, then `PRAGMA integrity_check` and the schema of the
// database inside, unpacked beside the working folder's database and removed after. `school`
// receives its counts.
bool verifyBackupArchive(const WorkFolder &folder, const QString &archivePath,
                         RestoredSchool *school, QString *error);

// The folder named in the settings as a place archives can be copied to: there, a folder, not
// the working folder itself. Says why not in French.
bool checkSecondPlace(const WorkFolder &folder, const QString &place, QString *error);

// A backup of `day`: the archive written into the working folder and checked before it takes
// the place of an earlier one of the day; then copied to the second place, if one is set, and
// checked there; then, in each place that now holds a good archive, the archives the policy no
// longer keeps removed. A missing or full second place never stops the first copy. Runs on any
// thread.
BackupReport runBackup(const WorkFolder &folder, const QDate &day, const BackupPolicy &policy,
                       const BackupOptions &options = {});

// The second place's state for the home summary: empty when all is well or none is set, else
// what the clerk should know (missing, no copy yet, last copy older than the interval).
QString secondPlaceNotice(const WorkFolder &folder, const BackupPolicy &policy, const QDate &today);

} // namespace tavelo
