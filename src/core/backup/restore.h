#pragma once

#include "core/backup/snapshot.h"
#include "core/startup/workfolder.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace tavelo {

// What a restore put back, for the clerk.
struct RestoredSchool
{
    QDateTime archived; // when the database was put in the archive
    qint64 students = 0;
    qint64 payments = 0;
};

// The steps of a restore, in order.
enum class RestoreStep { Extract, Check, KeepCopy, Move };

struct RestoreOptions
{
    // Beyond this the entry is refused unread: no school comes near it, a zip bomb does.
    qint64 maxDatabaseBytes = qint64(8) << 30;
    // The share done (0 to 1); returning false stops the restore, which then changes nothing.
    CopyProgress progress;
    // Runs before each step; false fails the restore there. For tests.
    std::function<bool(RestoreStep step)> beforeStep;
};

// Reads the database out of a zip archive chosen by the user into `extracted` (a new file,
// owner-only) and checks it: a zip file, the entry databaseEntryName() found by name ("\" taken
// for "/", as older archives wrote it), no dangerous name or link anywhere in the archive, the
// size limit, the CRC, then a database that passes `PRAGMA integrity_check` and holds every table
// and field of the schema; its triggers and views, if any, are dropped. A refusal says why in
// French and leaves no file. Runs on any thread.
bool extractRestoreArchive(const WorkFolder &folder, const QString &archivePath,
                           const QString &extracted, RestoredSchool *school, QString *error,
                           const RestoreOptions &options = {});

// A restore in two halves: prepare() does the slow work while the current database is still in
// use (the checked extraction and a dated copy of the current database beside it); install()
// moves the restored file into place, atomically, once every connection to the current
// database is closed. A plan dropped before install() succeeds leaves no file behind.
class RestorePlan
{
public:
    RestorePlan(const WorkFolder &folder, QString archivePath, RestoreOptions options = {});
    ~RestorePlan();
    RestorePlan(const RestorePlan &) = delete;
    RestorePlan &operator=(const RestorePlan &) = delete;

    // `now` names the copy of the current database; `progress`, when given, replaces the one of
    // the options.
    bool prepare(const QDateTime &now, QString *error, const CopyProgress &progress = {});
    bool install(QString *error);

    const RestoredSchool &school() const { return m_school; }
    // The copy of the database the restore replaces; empty when there was none.
    QString keptCopy() const { return m_keptCopy; }
    QString archivePath() const { return m_archivePath; }

private:
    bool installOnServer(const QString &keywords, QString *error);

    WorkFolder m_folder;
    QString m_archivePath;
    RestoreOptions m_options;
    QString m_extracted;
    QString m_keptCopy;
    QString m_keptCopyName; // where the copy goes once the restore is installed
    RestoredSchool m_school;
    bool m_installed = false;
};

// "BDTavelo_avant_restauration_le_ddMMyyyy_HHmmss.mdb" beside the database.
QString preRestoreCopyPath(const WorkFolder &folder, const QDateTime &now);

// The text a successful restore tells the clerk.
QString restoredText(const RestoredSchool &school, const QString &keptCopy);

} // namespace tavelo
