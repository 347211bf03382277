/*
 * Creates a new school database file and provides the checks and file steps shared with the server
 * transfers. createSchoolDatabase refuses an existing file or leftover journals, validates the
 * administrator name and password, and makes private folders. It then builds the school under a
 * temporary name beside the target: settings, the current year, the administrator, then optional
 * contents. The file is checkpointed, synced and moved into place without replacing anything.
 * Every stage first asks how.beforeStep, and any failure or refusal lets TemporarySchool delete
 * the partial file and its journals.
 */
#include "schoolsetup.h"

#include "core/backup/files.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/session/passwords.h"
#include "core/session/rights.h"
#include "core/startup/workfolder.h"
#include "core/startup/yearlist.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelo {

namespace {

// Reads errno when called, so it must come right after the failing system call.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncPath(const QString &path, int flags)
{
    // O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only fsync's result is returned, and the descriptor is closed either way.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The temporary file and its journals, removed unless the school was moved into place.
struct TemporarySchool
{
    QString path;
    // After a successful move the temporary name no longer exists, so only journals, if any, are
    // removed; otherwise the partial file goes too.
    ~TemporarySchool()
    {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    }
};

} // namespace

bool moveIntoPlace(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing an existing target.
    int status
        = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // EINVAL or ENOSYS means this rename flag is unavailable here; other errors go straight to the
    // message.
    if (status != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link refuses an existing name just as well.
        status = ::link(source.constData(), target.constData());
        // The source name is removed only once the link exists under the target name.
        if (status == 0)
            ::unlink(source.constData());
    }
    if (status == 0)
        return true;
    *error = errno == EEXIST
        ? QStringLiteral("Une base de données existe déjà : %1 ; elle n'est pas modifiée.").arg(to)
        : QStringLiteral("Impossible de mettre la base de données en place (%1) : %2")
              .arg(to, systemError());
    return false;
}

QString normalizedAccountName(const QString &name)
{
    // Trimmed first, for example "  jean " gives "JEAN", and "élise" gives "éLISE" because é is
    // left alone.
    QString upper = name.trimmed();
    // Only a to z become capitals, as the accounts screen types them.
    for (QChar &c : upper) {
        // In UTF-16, a to z lie exactly 32 above A to Z.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

bool isValidAccountName(const QString &name, QString *error)
{
    if (name.isEmpty()) {
        *error = QStringLiteral("Le nom d'utilisateur est vide.");
        return false;
    }
    // size() counts UTF-16 code units; callers pass the name already normalized.
    if (name.size() > 20) {
        *error = QStringLiteral("Le nom d'utilisateur dépasse 20 caractères.");
        return false;
    }
    return true;
}

bool refuseLeftoverJournals(const QString &databasePath, QString *error)
{
    for (const QString &suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString journal = databasePath + suffix;
        // exists() follows links, so isSymLink is also needed to catch a link whose target is
        // gone.
        if (QFileInfo(journal).exists() || QFileInfo(journal).isSymLink()) {
            *error = QStringLiteral(
                         "Le fichier %1 est un reste du journal d'une ancienne base de données "
                         "(la base elle-même a disparu) : une nouvelle base ne peut pas être "
                         "créée à côté, elle le reprendrait. Si l'ancienne base a été déplacée, "
                         "remettez-la à sa place ; sinon, déplacez ou supprimez ce fichier, puis "
                         "recommencez.")
                         .arg(QDir::toNativeSeparators(journal));
            return false;
        }
    }
    return true;
}

bool makePrivateFolders(const QString &path, QString *error)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Walks up to the first existing folder, prepending as it goes, so the outermost missing
    // folder comes first. For example, with /home/u present, /home/u/a/b gives /home/u/a and then
    // /home/u/a/b.
    for (QString at = clean; !QFileInfo(at).isDir(); at = QFileInfo(at).path()) {
        missing.prepend(at);
        // At the root the parent is the path itself, which ends the walk.
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        // The mode is still reduced by the umask. EEXIST is tolerated for a folder made in the
        // meantime, and folders that already exist keep their modes.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
            *error = QStringLiteral("Impossible de créer le dossier %1 : %2")
                         .arg(folder, systemError());
            return false;
        }
    }
    return true;
}

bool createSchoolDatabase(const WorkFolder &folder, const QString &adminName,
                          const QString &adminPassword, const QDate &today, QString *error,
                          const SchoolCreation &how)
{
    const QString path = folder.databasePath();
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("Une base de données existe déjà : %1 ; elle n'est pas modifiée.")
                     .arg(path);
        return false;
    }
    if (!refuseLeftoverJournals(path, error))
        return false;
    // Normalized before it is validated, so the 20-character limit applies to the trimmed name.
    const QString name = normalizedAccountName(adminName);
    if (!isValidAccountName(name, error))
        return false;
    // The limit is 1 to 29 UTF-16 code units.
    if (adminPassword.isEmpty() || adminPassword.size() > 29) {
        *error = QStringLiteral("Le mot de passe doit avoir de 1 à 29 caractères.");
        return false;
    }
    // With no beforeStep, every step goes on. A false answer stops creation with its own message,
    // and TemporarySchool removes anything already written.
    auto step = [&](CreationStep s) {
        if (!how.beforeStep || how.beforeStep(s))
            return true;
        *error = QStringLiteral("La création de l'école a été interrompue ; rien n'a été gardé.");
        return false;
    };
    const QString dir = QFileInfo(path).absolutePath();
    if (!step(CreationStep::Folder) || !makePrivateFolders(dir, error))
        return false;

    // Runs before a new temporary name is chosen in the same folder.
    backupfiles::removeAbandonedTemporaries(dir);
    // Declared outside the inner block, so the database is closed before the destructor deletes
    // the files.
    TemporarySchool temporary;
    temporary.path = backupfiles::temporaryNameBeside(path);
    if (!step(CreationStep::File) || !Store::create(temporary.path, error))
        return false;
    {
        // Scoped so the connection is closed before the journal check, the sync and the move.
        Database db;
        if (!db.open(temporary.path, folder.databasePassword(), error))
            return false;
        auto failedIn = [&](Table &t) {
            *error = t.lastError();
            return false;
        };
        Table &settings = db[tables::Parametres];
        if (!step(CreationStep::Settings))
            return false;
        // One settings row is posted with only default values.
        if (!settings.Append() || !settings.Post())
            return failedIn(settings);
        if (!step(CreationStep::Year))
            return false;
        if (!appendCurrentYear(db[tables::Annee], today))
            return failedIn(db[tables::Annee]);
        Table &users = db[tables::Utilisateurs];
        if (!step(CreationStep::Administrator))
            return false;
        const QString hash = HashPassword(adminPassword);
        // An empty hash means hashing failed, and no administrator is written without one.
        if (hash.isEmpty()) {
            *error = PasswordHashFailure;
            return false;
        }
        namespace F = fields::Utilisateurs;
        // The account type is the stored text for the Full level, and Numero stores that level as
        // a number.
        if (!users.Append() || !users.setValue(F::Utilisateur, name)
            || !users.setValue(F::Passe, hash)
            || !users.setValue(F::Type, accountTypes().at(accountTypeIndex(RightsLevel::Full)))
            || !users.setValue(F::Numero, int(RightsLevel::Full)) || !users.Post())
            return failedIn(users);
        // fill is optional. When it fails, it sets error itself.
        if (!step(CreationStep::Contents) || (how.fill && !how.fill(db, error)))
            return false;
        if (!step(CreationStep::Sync))
            return false;
        // Everything into the file itself, so that the file alone is the whole school.
        QSqlQuery checkpoint(db.store().connection());
        // TRUNCATE copies the whole write-ahead log into the file and empties the log.
        if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))) {
            *error = QStringLiteral("Erreur de la base de données : %1")
                         .arg(checkpoint.lastError().text());
            return false;
        }
        // Releases the statement before the database closes at the end of the block.
        checkpoint.finish();
    }
    const QFileInfo journal(temporary.path + QStringLiteral("-wal"));
    // A non-empty log after closing means the file alone would not hold the whole school.
    if ((journal.exists() && journal.size() > 0) || !syncPath(temporary.path, O_RDONLY)) {
        *error = QStringLiteral("La base de données n'a pas pu être écrite sur le disque : %1")
                     .arg(temporary.path);
        return false;
    }
    // Move is the last step at which a cancel still leaves nothing in place.
    if (!step(CreationStep::Move) || !moveIntoPlace(temporary.path, path, error))
        return false;
    // The new name survives a power cut only once the folder is written too.
    syncPath(dir, O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace tavelo
