/*
 * Writes a zip backup of the school's database and records the backup date in the settings table.
 * WriteBackupArchive snapshots the local database, or the server's school, to a temporary file
 * beside the target. It then compresses that file with libzip into a second temporary, syncs it,
 * runs the optional check, and renames it onto the target, so the target only ever appears
 * complete. checkBackupDestination refuses targets that would overwrite the program's own files or
 * land in its folders. Progress runs up to 0.1 during the snapshot and up to 1 during compression,
 * and beforeStep may stop the run before each step.
 */
#include "archive.h"

#include "core/backup/files.h"
#include "core/backup/ziperrors.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/startup/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <qplatformdefs.h>
#include <sys/stat.h>
#include <zip.h>

namespace tavelo {

namespace {

// Always returns false, so callers can write return fail(...).
bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

// Shared with both libzip callbacks: the progress callback sets stopped once the caller's progress
// returns false, and the cancel callback then aborts.
struct ZipProgress
{
    const CopyProgress *progress = nullptr;
    bool stopped = false;
};

// The snapshot is quick next to the compression: it takes the first tenth of the bar.
constexpr double SnapshotShare = 0.1;

void onZipProgress(zip_t *, double done, void *state)
{
    auto *p = static_cast<ZipProgress *>(state);
    // Maps libzip's 0..1 onto 0.1..1, so done 0.5 shows as 0.55; once stopped, nothing more is
    // reported.
    if (!p->stopped && *p->progress && !(*p->progress)(SnapshotShare + (1 - SnapshotShare) * done))
        p->stopped = true;
}

int onZipCancel(zip_t *, void *state)
{
    return static_cast<ZipProgress *>(state)->stopped ? 1 : 0;
}

} // namespace

QString backupArchiveName(const QDate &day)
{
    // Day, month and four-digit year with no separators, so two backups on the same day get the
    // same path.
    return QStringLiteral("DBTavelo_le_") + day.toString(QStringLiteral("ddMMyyyy"))
        + QStringLiteral(".zip");
}

QString backupArchivePath(const WorkFolder &folder, const QDate &day)
{
    return folder.root() + u'/' + backupArchiveName(day);
}

QString databaseEntryName(const WorkFolder &folder)
{
    // The database's path inside the archive, relative to the working folder's root.
    return QDir(folder.root()).relativeFilePath(folder.databasePath());
}

bool isBackupDue(const QDate &lastBackup, const QDate &today, int intervalDays)
{
    // A school never backed up is always due; otherwise it is due from lastBackup plus the
    // interval, so a last backup on the 1st with 7 days is due on the 8th.
    return !lastBackup.isValid() || today >= lastBackup.addDays(intervalDays);
}

QDate lastBackupDate(const Table &settings)
{
    // Reads DateSave from the row that an empty filter finds.
    return settings.findValue(Where(), fields::Parametres::DateSave).toDate();
}

bool recordBackupDate(Table &settings, const QDate &day, QString *error)
{
    // The settings row is located with an empty filter, so a table with no rows is refused.
    const std::optional<qint64> key = settings.findKey(Where());
    if (!key)
        return fail(error, QStringLiteral("La ligne des paramètres est absente."));
    if (!settings.updateRow(*key, {{fields::Parametres::DateSave, day}}))
        return fail(error, settings.lastError());
    return true;
}

namespace {

// The path with every link and ".." resolved, as far as it exists.
QString resolvedPath(const QString &path)
{
    // A target that does not exist yet is resolved through its parent, so a link in its folder is
    // still followed. When the parent is missing too, the cleaned absolute path is returned.
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? info.absoluteFilePath() : parent + u'/' + info.fileName();
}

bool sameFile(const QString &a, const QString &b)
{
    // Comparing device and inode catches hard links and paths that resolve differently but name
    // one file; it gives false if either file is missing.
    QT_STATBUF sa;
    QT_STATBUF sb;
    return QT_STAT(QFile::encodeName(a).constData(), &sa) == 0
        && QT_STAT(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

bool isInside(const QString &path, const QString &folder)
{
    const QString resolved = resolvedPath(folder);
    // The trailing slash keeps a sibling such as /data/school2 from counting as inside
    // /data/school.
    return path.startsWith(resolved + u'/');
}

} // namespace

QStringList findBackupArchives(const WorkFolder &folder)
{
    const QFileInfoList found
        = QDir(folder.root())
              .entryInfoList({QStringLiteral("DBTavelo_le_*.zip")}, QDir::Files, QDir::Time);
    QStringList paths;
    for (const QFileInfo &info : found)
        paths << info.absoluteFilePath();
    return paths;
}

bool checkBackupDestination(const WorkFolder &folder, const QString &archivePath, QString *error)
{
    const QString target = resolvedPath(archivePath);
    const QString database = folder.databasePath();
    const QString refused
        = QStringLiteral("La sauvegarde ne peut pas être écrite à la place de %1 : choisissez un "
                         "autre nom ou un autre dossier.");
    for (const QString &own :
         {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"),
          database + QStringLiteral("-journal"), folder.settingsPath()}) {
        // Covers the database, SQLite's side files and the settings file, compared both by
        // resolved path and by identity.
        if (target == resolvedPath(own) || sameFile(target, own))
            return fail(error, refused.arg(QDir::toNativeSeparators(own)));
    }
    const QString databaseFolder = QFileInfo(database).absolutePath();
    for (const QString &own : {databaseFolder, folder.reportsFolder(), folder.filesFolder()}) {
        // Refuses both a path inside one of these folders and the folder itself.
        if (isInside(target, own) || target == resolvedPath(own))
            return fail(error,
                        QStringLiteral("La sauvegarde ne peut pas être écrite dans le dossier %1 "
                                       "du programme : choisissez un autre dossier.")
                            .arg(QDir::toNativeSeparators(own)));
    }
    // The working folder is often the program's own: only archives may replace its files.
    if (QFileInfo(target).absolutePath() == resolvedPath(folder.root())
        && !target.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        return fail(error,
                    QStringLiteral("Dans le dossier du programme, une sauvegarde ne peut porter "
                                   "qu'un nom en .zip : %1")
                        .arg(QDir::toNativeSeparators(target)));
    // An existing directory is refused as the archive's name.
    if (QFileInfo(target).isDir())
        return fail(error,
                    QStringLiteral("%1 est un dossier : donnez le nom du fichier de l'archive.")
                        .arg(QDir::toNativeSeparators(target)));
    return true;
}

bool WriteBackupArchive(const WorkFolder &folder, const QString &archivePath, QString *error,
                        const BackupOptions &options)
{
    // Asks beforeStep, when one is set, whether to go on; a refusal becomes the interrupted error.
    auto step = [&](BackupStep s) {
        if (!options.beforeStep || options.beforeStep(s))
            return true;
        return fail(error,
                    QStringLiteral("La sauvegarde a été interrompue ; aucune archive n'a "
                                   "été écrite."));
    };
    const QString database = folder.databasePath();
    const DatabaseAddress address = folder.databaseAddress();
    // A server's database has no local file to check.
    if (!address.isServer() && !QFileInfo::exists(database))
        return fail(error, QStringLiteral("La base de données est introuvable : %1").arg(database));
    const QString target = QFileInfo(archivePath).absoluteFilePath();
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        return fail(error,
                    QStringLiteral("Le dossier de l'archive n'existe pas : %1")
                        .arg(QFileInfo(target).absolutePath()));
    }
    if (!checkBackupDestination(folder, target, error))
        return false;
    backupfiles::removeAbandonedTemporaries(QFileInfo(target).absolutePath());

    // The snapshot sits beside the archive, on the same disk, owner-only like the database.
    backupfiles::TemporaryFile snapshot(
        backupfiles::temporaryNameBeside(target + QStringLiteral(".mdb")));
    if (!step(BackupStep::Snapshot))
        return false;
    CopyProgress snapshotProgress;
    if (options.progress) {
        // Scales the snapshot's own 0..1 into the first tenth of the bar.
        snapshotProgress = [&](double done) {
            return options.progress(SnapshotShare * done);
        };
    }
    // A server's school is archived as the same file a school file gives: either restores
    // onto either engine.
    if (address.isServer()
            ? !snapshotServer(address.server, snapshot.path(), error, snapshotProgress)
            : !snapshotDatabase(database, snapshot.path(), error, snapshotProgress))
        return false;

    if (!step(BackupStep::Compress))
        return false;
    backupfiles::TemporaryFile archive(backupfiles::temporaryNameBeside(target));
    // libzip writes into a file of its own beside this one, with this one's permissions: made
    // owner-only first, no byte of the school is ever readable by others.
    if (!backupfiles::createPrivateFile(archive.path(), error))
        return false;
    int zipError = 0;
    // ZIP_TRUNCATE lets libzip open the empty private file just created instead of rejecting it as
    // an existing archive.
    zip_t *zip = zip_open(QFile::encodeName(archive.path()).constData(), ZIP_CREATE | ZIP_TRUNCATE,
                          &zipError);
    if (!zip) {
        const QString text = zipErrorText(zipError);
        return fail(error,
                    QStringLiteral("Impossible de créer l'archive %1 : %2").arg(target, text));
    }
    auto zipFailure = [&](zip_t *z) {
        const QString text = zipErrorText(zip_get_error(z));
        // Discarding frees the handle without writing anything.
        zip_discard(z);
        return fail(error,
                    QStringLiteral("Impossible d'écrire l'archive %1 : %2").arg(target, text));
    };
    zip_source_t *source
        = zip_source_file(zip, QFile::encodeName(snapshot.path()).constData(), 0, -1);
    if (!source)
        return zipFailure(zip);
    const QByteArray entry = databaseEntryName(folder).toUtf8();
    const zip_int64_t index = zip_file_add(zip, entry.constData(), source, ZIP_FL_ENC_UTF_8);
    // A failed zip_file_add leaves the source with the caller, so it is freed here.
    if (index < 0) {
        zip_source_free(source);
        return zipFailure(zip);
    }
    // A plain owner-only file, whoever unpacks it. libzip's own default level is 9: twice the
    // time of zip's 6 for a percent of size.
    if (zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | 0600) << 16)
            != 0
        || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0)
        return zipFailure(zip);
    // Registered last, so it reports only the compression, which runs inside zip_close.
    ZipProgress state{&options.progress};
    // Called at every half percent of progress.
    zip_register_progress_callback_with_state(zip, 0.005, onZipProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(zip, onZipCancel, nullptr, &state);
    // libzip writes the whole archive at close.
    if (zip_close(zip) != 0) {
        // A cancelled close fails and leaves the handle open, so it is discarded here.
        if (state.stopped) {
            zip_discard(zip);
            return fail(error,
                        QStringLiteral("La sauvegarde a été interrompue ; aucune archive "
                                       "n'a été écrite."));
        }
        return zipFailure(zip);
    }
    // A stop flagged at the very end may still let zip_close succeed; the archive is then not
    // moved into place.
    if (state.stopped) {
        return fail(error,
                    QStringLiteral("La sauvegarde a été interrompue ; aucune archive n'a "
                                   "été écrite."));
    }

    if (!step(BackupStep::Sync))
        return false;
    const QByteArray archiveName = QFile::encodeName(archive.path());
    // Sets owner-only mode again on the finished file and flushes it to disk before the check
    // reads it.
    if (::chmod(archiveName.constData(), 0600) != 0 || !backupfiles::syncPath(archive.path())) {
        return fail(error,
                    QStringLiteral("L'archive %1 n'a pas pu être écrite sur le disque : %2")
                        .arg(target, backupfiles::systemError()));
    }
    // The check reads the temporary, so a rejected archive never reaches the target path.
    if (options.check && !options.check(archive.path(), error))
        return false;
    if (!step(BackupStep::Move))
        return false;
    // Because the temporary sits in the target's folder, the rename replaces any archive of the
    // same name in one step.
    if (std::rename(archiveName.constData(), QFile::encodeName(target).constData()) != 0) {
        return fail(error,
                    QStringLiteral("Impossible de mettre l'archive en place (%1) : %2")
                        .arg(target, backupfiles::systemError()));
    }
    // From here the temporary is the target and must not be removed.
    archive.keep();
    // Flushes the folder so that the rename itself reaches the disk; the result is not checked.
    backupfiles::syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

} // namespace tavelo
