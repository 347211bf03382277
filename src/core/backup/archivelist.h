#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tavelo {

class WorkFolder;

// One archive the restore offers.
struct ListedArchive
{
    QString path;
    QDate day; // from its name
    qint64 bytes = 0;
    bool inSecondPlace = false;
};

// The program's archives of the working folder and of the second place (empty for none),
// newest first, the working folder's before the second place's of the same day. Files of other
// names are left out.
QList<ListedArchive> listBackupArchives(const WorkFolder &folder, const QString &secondPlace);

// What an archive holds, for the list; -1 and an error when it cannot be read.
struct ArchiveCounts
{
    qint64 students = -1;
    qint64 payments = -1;
    QString error;
};

// Counts the students and payments of the database inside an archive, unpacked in memory
// only: nothing of the school is written to the disk. Runs on any thread.
ArchiveCounts countArchive(const WorkFolder &folder, const QString &archivePath,
                           qint64 maxDatabaseBytes = qint64(2) << 30);

} // namespace tavelo
