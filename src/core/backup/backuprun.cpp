/*
 * Carries out one backup and reports what it did. runBackup gives WriteBackupArchive a check that
 * also runs verifyBackupArchive on the archive while it still has its temporary name, so a file
 * that fails the restore checks never replaces the day's archive. It then copies the archive to
 * the second place with copyToSecondPlace: written under a temporary name, read back, then
 * renamed. Last, it prunes with the retention rule each place that received a good archive.
 * Failures are recorded in the BackupReport, and only a failed first archive ends the run early.
 * secondPlaceNotice reports the second place's state for the home summary.
 */
#include "backuprun.h"

#include "core/backup/files.h"
#include "core/backup/retention.h"
#include "core/startup/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace tavelo {

namespace {

// Lets error paths write `return fail(error, text)`.
bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A byte copy into a new owner-only file, on the disk before it returns.
bool copyArchive(const QString &from, const QString &to, QString *error)
{
    // createPrivateFile refuses a name that is already taken, so a copy never writes into an
    // existing file, and the file is owner-only before any byte is in it.
    if (!backupfiles::createPrivateFile(to, error))
        return false;
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return fail(error, in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return fail(error, out.errorString());
    }
    // Flushed, closed, then fsynced, so the copy is on the disk before the caller renames it into
    // place.
    if (!out.flush())
        return fail(error, out.errorString());
    out.close();
    if (!backupfiles::syncPath(to))
        return fail(error, backupfiles::systemError());
    return true;
}

bool copyToSecondPlace(const WorkFolder &folder, const QString &archive, const QString &place,
                       QString *copy, QString *error)
{
    if (!checkSecondPlace(folder, place, error))
        return false;
    const QString target = QDir(place).filePath(QFileInfo(archive).fileName());
    // The temporary name is beside the target, so the final rename stays within one folder. The
    // TemporaryFile removes the partial copy on every failure below.
    backupfiles::TemporaryFile written(backupfiles::temporaryNameBeside(target));
    QString why;
    if (!copyArchive(archive, written.path(), &why)) {
        return fail(error,
                    QStringLiteral("La copie dans le second emplacement %1 a échoué : %2")
                        .arg(native(place), why));
    }
    // What the key or the network holds is read back, not what was sent to it.
    RestoredSchool school;
    if (!verifyBackupArchive(folder, written.path(), &school, &why)) {
        return fail(error,
                    QStringLiteral("La copie dans le second emplacement %1 est illisible : %2")
                        .arg(native(place), why));
    }
    // std::rename puts the checked copy under the archive's name, replacing any archive of that
    // name from the same day in one step.
    if (std::rename(QFile::encodeName(written.path()).constData(),
                    QFile::encodeName(target).constData())
        != 0) {
        return fail(error,
                    QStringLiteral("La copie dans le second emplacement %1 n'a pas pu être mise "
                                   "en place : %2")
                        .arg(native(place), backupfiles::systemError()));
    }
    // After the rename, the temporary name no longer exists; keep() stops the destructor from
    // removing anything under it.
    written.keep();
    // Flushes the folder entry so the rename itself reaches the disk. The result is not checked.
    backupfiles::syncPath(place, true);
    *copy = target;
    return true;
}

void prune(const QString &place, const RetentionRule &rule, BackupReport &report)
{
    QStringList removed;
    QString error;
    // Only the first prune error is kept. Removed names are turned into full paths in the report.
    if (!pruneArchives(place, rule, &removed, &error) && report.pruneError.isEmpty())
        report.pruneError = error;
    for (const QString &name : std::as_const(removed))
        report.removed << QDir(place).filePath(name);
}

} // namespace

bool verifyBackupArchive(const WorkFolder &folder, const QString &archivePath,
                         RestoredSchool *school, QString *error)
{
    // The extracted database is named beside the working folder's root. `unpacked` removes it and
    // its journals when this function returns, whether the check passed or not.
    const QString extracted
        = backupfiles::temporaryNameBeside(folder.root() + QStringLiteral("/vérification.mdb"));
    // The unpacked school goes whatever the outcome.
    backupfiles::TemporaryFile unpacked(extracted);
    return extractRestoreArchive(folder, archivePath, extracted, school, error);
}

bool checkSecondPlace(const WorkFolder &folder, const QString &place, QString *error)
{
    const QFileInfo info(place);
    if (!info.exists()) {
        return fail(error,
                    QStringLiteral("Le second emplacement des sauvegardes est introuvable : %1 "
                                   "(clé USB débranchée ou dossier réseau absent ?).")
                        .arg(native(place)));
    }
    if (!info.isDir()) {
        return fail(error,
                    QStringLiteral("Le second emplacement des sauvegardes n'est pas un dossier : "
                                   "%1.")
                        .arg(native(place)));
    }
    // Canonical paths are compared, so a link or ".." that leads to the working folder is refused
    // too.
    if (info.canonicalFilePath() == QFileInfo(folder.root()).canonicalFilePath()) {
        return fail(error,
                    QStringLiteral("Le second emplacement des sauvegardes est le dossier du "
                                   "programme lui-même : choisissez un autre disque, une clé USB "
                                   "ou un dossier réseau."));
    }
    return true;
}

BackupReport runBackup(const WorkFolder &folder, const QDate &day, const BackupPolicy &policy,
                       const BackupOptions &options)
{
    BackupReport report;
    report.archive = backupArchivePath(folder, day);
    report.secondPlace = policy.secondPlace;
    BackupOptions write = options;
    // The caller's own check runs first. This check then fills report.school, captured by
    // reference, from the archive that is still under its temporary name.
    write.check = [&](const QString &written, QString *error) {
        if (options.check && !options.check(written, error))
            return false;
        QString why;
        if (verifyBackupArchive(folder, written, &report.school, &why))
            return true;
        return fail(error,
                    QStringLiteral("L'archive écrite ne passe pas la vérification ; elle n'est "
                                   "pas gardée et la sauvegarde d'avant reste en place. %1")
                        .arg(why));
    };
    if (!WriteBackupArchive(folder, report.archive, &report.error, write))
        return report;
    report.written = true;
    // A second place that is missing or full only sets secondError. Its archives are pruned only
    // after a checked copy has landed there.
    if (!policy.secondPlace.isEmpty()
        && copyToSecondPlace(folder, report.archive, policy.secondPlace, &report.secondCopy,
                             &report.secondError))
        prune(policy.secondPlace, policy.keep, report);
    // The working folder is pruned after every successful write, whatever happened in the second
    // place.
    prune(folder.root(), policy.keep, report);
    return report;
}

QString secondPlaceNotice(const WorkFolder &folder, const BackupPolicy &policy, const QDate &today)
{
    if (policy.secondPlace.isEmpty())
        return {};
    QString error;
    if (!checkSecondPlace(folder, policy.secondPlace, &error))
        return error;
    const QStringList archives = programArchives(policy.secondPlace);
    if (archives.isEmpty()) {
        return QStringLiteral("Aucune sauvegarde n'a encore été copiée dans le second "
                              "emplacement %1.")
            .arg(native(policy.secondPlace));
    }
    // The first name that programArchives returns is taken as the latest copy.
    const QDate last = archiveDay(QFileInfo(archives.front()).fileName());
    // Example: with an interval of 15 days, a last copy 16 days old gives the notice, and one
    // exactly 15 days old does not.
    if (last.daysTo(today) > policy.intervalDays) {
        return QStringLiteral("La dernière sauvegarde du second emplacement %1 date du %2, il "
                              "y a %3 jours : branchez-le puis faites une sauvegarde.")
            .arg(native(policy.secondPlace), last.toString(QStringLiteral("dd/MM/yyyy")))
            .arg(last.daysTo(today));
    }
    return {};
}

} // namespace tavelo
