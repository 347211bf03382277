/*
 * Moves a school between a database file and a server database, in both directions, and creates a
 * new school on a server. Creating and moving to the server share fileToServer: it opens the file
 * read-only and the server read-write, checks the role, then transfers the school into the empty
 * server database. createSchoolOnServer first refuses a superuser role or a database that already
 * holds a school, then builds the school as a file in a temporary folder and copies it over.
 * moveSchoolToFile snapshots the server into a temporary file beside the target, optionally
 * tallies it, and then moves it into place.
 */
#include "schoolserver.h"

#include "core/backup/files.h"
#include "core/backup/snapshot.h"
#include "core/startup/workfolder.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace tavelo {

namespace {

// Writes the text only when error is non-null and always returns false, so callers can write
// return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool openServer(Store &server, const QString &keywords, Store::Access access, QString *error)
{
    return server.open(DatabaseAddress::ofServer(keywords), QString(), error, access);
}

bool fileToServer(const QString &file, const QString &keywords, bool allowSuperuser,
                  SchoolTally *tally, QString *error, const TransferProgress &progress)
{
    // The source is opened first and read-only, so a bad file is reported before the server is
    // touched, and the file itself is never changed.
    Store source;
    Store server;
    if (!source.open(file, QString(), error, Store::Access::ReadOnly)
        || !openServer(server, keywords, Store::Access::ReadWrite, error)
        || !checkServerRole(server, allowSuperuser, error))
        return false;
    // Reached only after both opens and the role check succeed.
    return transferSchool(source, server, TransferTarget::Empty, tally, error, progress);
}

} // namespace

bool checkServerRole(Store &store, bool allowSuperuser, QString *error)
{
    // Passes when the superuser role is allowed or the role is not a superuser; otherwise the
    // message explains how to fix it.
    if (allowSuperuser || !store.isSuperuser())
        return true;
    return fail(error,
                QStringLiteral("Ce rôle du serveur est un superutilisateur : les postes de l'école "
                               "ne doivent pas s'en servir. Créez un rôle propriétaire de la "
                               "base de l'école seulement (voir le README, « Plusieurs "
                               "postes »), ou ajoutez --allow-superuser si c'est voulu."));
}

bool createSchoolOnServer(const QString &keywords, const QString &adminName,
                          const QString &adminPassword, const QDate &today, bool allowSuperuser,
                          SchoolTally *tally, QString *error, const SchoolCreation &how)
{
    {
        // Said before the school is built: a refusal then costs nothing.
        Store server;
        bool holds = false;
        if (!openServer(server, keywords, Store::Access::ReadWrite, error)
            || !checkServerRole(server, allowSuperuser, error)
            || !server.holdsSchool(&holds, error))
            return false;
        // A database that already holds a school is refused before any temporary folder exists,
        // and it is left untouched.
        if (holds)
            return fail(error,
                        QStringLiteral("Cette base du serveur contient déjà une école : elle "
                                       "n'est pas modifiée."));
    }
    // QTemporaryDir deletes the folder and the built file when scratch goes out of scope, after
    // the copy, whether it succeeds or fails.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(error,
                    QStringLiteral("Impossible de créer un dossier temporaire : %1")
                        .arg(scratch.errorString()));
    // A WorkFolder rooted in the scratch folder, so createSchoolDatabase writes its file there.
    const WorkFolder building(scratch.path());
    if (!createSchoolDatabase(building, adminName, adminPassword, today, error, how))
        return false;
    // The role is checked again on a new connection. The progress callback is empty, so creation
    // reports no transfer progress.
    return fileToServer(building.databasePath(), keywords, allowSuperuser, tally, error, {});
}

bool moveSchoolToServer(const WorkFolder &folder, const QString &keywords, bool allowSuperuser,
                        SchoolTally *tally, QString *error, const TransferProgress &progress)
{
    const QString file = folder.databasePath();
    // Checked before any open, so a missing file is reported by its path.
    if (!QFileInfo::exists(file))
        return fail(error, QStringLiteral("La base de données est introuvable : %1").arg(file));
    return fileToServer(file, keywords, allowSuperuser, tally, error, progress);
}

bool moveSchoolToFile(const WorkFolder &folder, SchoolTally *tally, QString *error,
                      const TransferProgress &progress)
{
    const DatabaseAddress address = folder.databaseAddress();
    // Only a server address can be copied from: the folder's address must name one.
    if (!address.isServer())
        return fail(error,
                    QStringLiteral("Aucun serveur n'est nommé : donnez --server ou les clés "
                                   "Serveur… de tavelo.ini."));
    const QString path = folder.databasePath();
    // An existing file is refused and never overwritten.
    if (QFileInfo::exists(path))
        return fail(error,
                    QStringLiteral("Une base de données existe déjà : %1 ; elle n'est pas "
                                   "modifiée.")
                        .arg(path));
    const QString dir = QFileInfo(path).absolutePath();
    // Folders are made, and leftover journals refused, before anything is copied from the server.
    if (!makePrivateFolders(dir, error) || !refuseLeftoverJournals(path, error))
        return false;
    // The temporary lies in the target's folder, so the final move stays within one file system.
    backupfiles::TemporaryFile temporary(backupfiles::temporaryNameBeside(path));
    if (!snapshotServer(address.server, temporary.path(), error, progress))
        return false;
    // The tally is counted from the copy, opened read-only, before the move, so a counting failure
    // leaves nothing at the target.
    if (tally) {
        Store copy;
        if (!copy.open(temporary.path(), QString(), error, Store::Access::ReadOnly)
            || !tallySchool(copy, *tally, error))
            return false;
    }
    // Refuses if a file appeared at the target since the check above.
    if (!moveIntoPlace(temporary.path(), path, error))
        return false;
    // Reached only after the move succeeded.
    temporary.keep();
    return true;
}

} // namespace tavelo
