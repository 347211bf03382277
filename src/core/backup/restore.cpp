#include "restore.h"

#include "core/backup/archive.h"
#include "core/backup/files.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/store.h"
#include "core/startup/schoolsetup.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace tavelo {

namespace {

bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

const QString Interrupted
    = QStringLiteral("La restauration a été interrompue ; la base de données actuelle n'a pas été "
                     "modifiée.");

struct ZipArchive
{
    zip_t *zip = nullptr;
    ~ZipArchive()
    {
        if (zip)
            zip_discard(zip);
    }
};

struct ZipEntry
{
    zip_file_t *file = nullptr;
    ~ZipEntry()
    {
        if (file)
            zip_fclose(file);
    }
};

struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A name that would leave the folder it is unpacked in, were anyone to unpack it by its name.
bool isDangerousName(const QString &name)
{
    if (name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return true;
    const QStringList parts = name.split(u'/');
    return parts.contains(QStringLiteral(".."));
}

bool isLink(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

struct Connection
{
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// The first column of the first row, or an invalid value with `*error` set.
QVariant queryValue(sqlite3 *db, const QString &sql, const QStringList &bound, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return {};
    }
    for (int i = 0; i < bound.size(); ++i) {
        const QByteArray value = bound[i].toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    QVariant result;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        result = sqlite3_column_type(statement, 0) == SQLITE_INTEGER
            ? QVariant(sqlite3_column_int64(statement, 0))
            : QVariant(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    } else if (rc == SQLITE_DONE) {
        result = QString();
    } else {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return result;
}

// Triggers and views are no part of a school's data: none that came in an archive may ever run
// here. The program puts its own change-log triggers back when it opens the file.
bool dropForeignCode(sqlite3 *db, QString *error)
{
    std::vector<std::pair<QString, QString>> objects;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                           -1, &statement, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        objects.emplace_back(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
    }
    sqlite3_finalize(statement);
    for (const auto &[type, name] : objects) {
        const QByteArray drop = (type == u"view" ? QStringLiteral("DROP VIEW IF EXISTS %1")
                                                 : QStringLiteral("DROP TRIGGER IF EXISTS %1"))
                                    .arg(quoteIdentifier(name))
                                    .toUtf8();
        if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

// The extracted file as a school database: whole, every table and field, and nothing left that
// would run SQL of its own when the program writes.
bool checkDatabase(const QString &path, RestoredSchool *school, QString *error)
{
    const QString notDatabase
        = QStringLiteral("Le fichier contenu dans l'archive n'est pas une base de données Tavelo.");
    if (!Store::isDatabaseFile(path))
        return fail(error, notDatabase);
    Connection c;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return fail(error, notDatabase + u' ' + c.error());
    // What SQLite advises for a file from elsewhere.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(c.db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);

    QString sqlError;
    const QVariant integrity
        = queryValue(c.db, QStringLiteral("PRAGMA integrity_check(1)"), {}, &sqlError);
    if (!sqlError.isEmpty())
        return fail(error, notDatabase + u' ' + sqlError);
    if (integrity.toString() != u"ok") {
        return fail(error,
                    QStringLiteral("La base de données de l'archive est endommagée : %1")
                        .arg(integrity.toString().simplified()));
    }
    for (const TableDef &table : Schema::tables()) {
        const QVariant present = queryValue(
            c.db,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                           "COLLATE NOCASE"),
            {table.name.toString()}, &sqlError);
        if (present.toString().isEmpty()) {
            return fail(error,
                        QStringLiteral("La table « %1 » est absente de la base de données de "
                                       "l'archive.")
                            .arg(table.name));
        }
        for (const FieldDef &field : table.fields) {
            const QVariant column = queryValue(
                c.db,
                QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE name = ?2 COLLATE "
                               "NOCASE"),
                {table.name.toString(), field.name.toString()}, &sqlError);
            if (column.toString().isEmpty()) {
                return fail(error,
                            QStringLiteral("Le champ « %1 » est absent de la table « %2 » dans la "
                                           "base de données de l'archive.")
                                .arg(field.name, table.name));
            }
        }
    }
    const auto count = [&](QStringView table) {
        return queryValue(c.db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)), {},
                          &sqlError)
            .toLongLong();
    };
    school->students = count(tables::Etudiant);
    school->payments = count(tables::Paiement);
    if (!dropForeignCode(c.db, &sqlError))
        return fail(error, notDatabase + u' ' + sqlError);
    // Out of WAL, so that the file alone is the whole database when it moves into place.
    sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (!sqlError.isEmpty())
        return fail(error, notDatabase + u' ' + sqlError);
    return true;
}

QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

bool extract(const WorkFolder &folder, const QString &archivePath, const QString &extracted,
             RestoredSchool *school, QString *error, const RestoreOptions &options)
{
    const QFileInfo info(archivePath);
    if (!info.exists())
        return fail(error, QStringLiteral("L'archive est introuvable : %1").arg(archivePath));
    // The name is followed: what counts is the file the clerk pointed at, not the link.
    if (!info.isFile())
        return fail(error, QStringLiteral("Ce n'est pas un fichier : %1").arg(archivePath));

    int openError = 0;
    ZipArchive archive;
    archive.zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                           &openError);
    if (!archive.zip) {
        if (openError == ZIP_ER_NOZIP || openError == ZIP_ER_INCONS)
            return fail(error, QStringLiteral("Ce fichier n'est pas une archive zip valide."));
        return fail(
            error,
            QStringLiteral("Impossible de lire l'archive : %1").arg(zipErrorText(openError)));
    }
    const zip_int64_t entries = zip_get_num_entries(archive.zip, 0);
    if (entries <= 0)
        return fail(error,
                    QStringLiteral("L'archive est vide : elle ne contient pas de base de "
                                   "données."));

    const QString wanted = databaseEntryName(folder);
    zip_int64_t found = -1;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *raw = zip_get_name(archive.zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            return fail(error, QStringLiteral("L'archive est endommagée."));
        // Older installations wrote Windows separators.
        const QString name = QString::fromUtf8(raw).replace(u'\\', u'/');
        if (isDangerousName(name)) {
            return fail(error,
                        QStringLiteral("L'archive contient un nom de fichier dangereux : « %1 » ; "
                                       "elle est refusée.")
                            .arg(name));
        }
        if (isLink(archive.zip, zip_uint64_t(i))) {
            return fail(error,
                        QStringLiteral("L'archive contient un lien symbolique : « %1 » ; elle est "
                                       "refusée.")
                            .arg(name));
        }
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            if (found >= 0) {
                return fail(error,
                            QStringLiteral("L'archive contient deux fois la base de "
                                           "données ; elle est refusée."));
            }
            found = i;
        }
    }
    if (found < 0) {
        return fail(
            error,
            QStringLiteral("L'archive ne contient pas la base de données « %1 ».").arg(wanted));
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.zip, zip_uint64_t(found), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return fail(error, QStringLiteral("L'archive est endommagée."));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return fail(error,
                    QStringLiteral("L'archive est protégée par un mot de passe ; elle ne "
                                   "peut pas être restaurée."));
    const qint64 size = qint64(stat.size);
    if (stat.size > zip_uint64_t(options.maxDatabaseBytes)) {
        return fail(error,
                    QStringLiteral("La base de données de l'archive est trop grande (%1 octets "
                                   "annoncés, %2 au plus) ; elle est refusée.")
                        .arg(stat.size)
                        .arg(options.maxDatabaseBytes));
    }
    if (stat.valid & ZIP_STAT_MTIME)
        school->archived = QDateTime::fromSecsSinceEpoch(stat.mtime);
    const QStorageInfo disk(QFileInfo(extracted).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < size + (qint64(16) << 20)) {
        return fail(
            error,
            QStringLiteral("Pas assez de place sur le disque pour restaurer %1 octets.").arg(size));
    }

    ZipEntry entry;
    entry.file = zip_fopen_index(archive.zip, zip_uint64_t(found), 0);
    if (!entry.file) {
        return fail(error,
                    QStringLiteral("Impossible de lire la base de données dans l'archive : %1")
                        .arg(QString::fromLocal8Bit(zip_strerror(archive.zip))));
    }
    if (!backupfiles::createPrivateFile(extracted, error))
        return false;
    Descriptor out;
    out.fd = ::open(QFile::encodeName(extracted).constData(), O_WRONLY | O_CLOEXEC);
    if (out.fd < 0)
        return fail(error,
                    QStringLiteral("Impossible d'écrire %1 : %2")
                        .arg(extracted, backupfiles::systemError()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const zip_int64_t n = zip_fread(entry.file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(entry.file));
            if (code == ZIP_ER_CRC) {
                return fail(error,
                            QStringLiteral("L'archive est endommagée : la somme de contrôle "
                                           "(CRC) de la base de données est fausse."));
            }
            return fail(error,
                        QStringLiteral("L'archive est endommagée : %1")
                            .arg(QString::fromLocal8Bit(zip_file_strerror(entry.file))));
        }
        if (n == 0)
            break;
        total += n;
        // An entry that inflates past what it announced is a bomb, whatever its header says.
        if (total > size || total > options.maxDatabaseBytes) {
            return fail(error,
                        QStringLiteral("La base de données de l'archive dépasse la taille "
                                       "annoncée ; l'archive est refusée."));
        }
        for (qint64 written = 0; written < n;) {
            const ssize_t w = ::write(out.fd, buffer.constData() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return fail(error,
                            QStringLiteral("Impossible d'écrire %1 : %2")
                                .arg(extracted, backupfiles::systemError()));
            }
            written += w;
        }
        if (options.progress && size > 0 && !options.progress(0.6 * double(total) / double(size)))
            return fail(error, Interrupted);
    }
    if (total != size) {
        return fail(error,
                    QStringLiteral("L'archive est endommagée : la base de données est "
                                   "incomplète."));
    }
    if (::fsync(out.fd) != 0) {
        return fail(error,
                    QStringLiteral("Impossible d'écrire %1 : %2")
                        .arg(extracted, backupfiles::systemError()));
    }
    return true;
}

} // namespace

bool ExtractRestoreArchive(const WorkFolder &folder, const QString &archivePath,
                           const QString &extracted, RestoredSchool *school, QString *error,
                           const RestoreOptions &options)
{
    backupfiles::TemporaryFile file(extracted);
    auto step = [&](RestoreStep s) {
        return !options.beforeStep || options.beforeStep(s);
    };
    if (!step(RestoreStep::Extract))
        return fail(error, Interrupted);
    if (!extract(folder, archivePath, extracted, school, error, options))
        return false;
    if (!step(RestoreStep::Check))
        return fail(error, Interrupted);
    if (!checkDatabase(extracted, school, error))
        return false;
    if (options.progress && !options.progress(0.7))
        return fail(error, Interrupted);
    file.keep();
    return true;
}

QString preRestoreCopyPath(const WorkFolder &folder, const QDateTime &now)
{
    return QFileInfo(folder.databasePath()).absolutePath()
        + QStringLiteral("/BDTavelo_avant_restauration_le_")
        + now.toString(QStringLiteral("ddMMyyyy_HHmmss")) + QStringLiteral(".mdb");
}

QString restoredText(const RestoredSchool &school, const QString &keptCopy)
{
    const QString when = school.archived.isValid()
        ? school.archived.toString(QStringLiteral("dd/MM/yyyy à HH:mm"))
        : QStringLiteral("(date inconnue)");
    QString text = QStringLiteral("Restauration réussie : la sauvegarde du %1 a été restaurée "
                                  "(%2 étudiant(s), %3 paiement(s)).")
                       .arg(when)
                       .arg(school.students)
                       .arg(school.payments);
    if (!keptCopy.isEmpty()) {
        text += QStringLiteral("\nL'ancienne base de données est gardée sous le nom %1")
                    .arg(keptCopy);
    }
    return text;
}

RestorePlan::RestorePlan(const WorkFolder &folder, QString archivePath, RestoreOptions options)
    : m_folder(folder)
    , m_archivePath(std::move(archivePath))
    , m_options(std::move(options))
{
}

RestorePlan::~RestorePlan()
{
    if (m_installed)
        return;
    // Nothing restored: the copy of the current database has no reason to be.
    if (!m_extracted.isEmpty())
        backupfiles::TemporaryFile removeExtracted(m_extracted);
    if (!m_keptCopy.isEmpty())
        QFile::remove(m_keptCopy);
}

bool RestorePlan::prepare(const QDateTime &now, QString *error, const CopyProgress &progress)
{
    RestoreOptions options = m_options;
    if (progress)
        options.progress = progress;
    const QString database = m_folder.databasePath();
    const QString dir = QFileInfo(database).absolutePath();
    if (!makePrivateFolders(dir, error))
        return false;
    m_extracted = backupfiles::temporaryNameBeside(database);
    if (!ExtractRestoreArchive(m_folder, m_archivePath, m_extracted, &m_school, error, options)) {
        m_extracted.clear();
        return false;
    }
    if (!QFileInfo::exists(database))
        return true;
    if (options.beforeStep && !options.beforeStep(RestoreStep::KeepCopy))
        return fail(error, Interrupted);
    const QString copy = preRestoreCopyPath(m_folder, now);
    CopyProgress copyProgress;
    if (options.progress)
        copyProgress = [&options](double done) {
            return options.progress(0.7 + 0.3 * done);
        };
    QString snapshotError;
    if (!SnapshotDatabase(database, copy, &snapshotError, copyProgress)) {
        // A file SQLite cannot read (the very reason for a restore, often) is kept as it is.
        if (!QFile::copy(database, copy)) {
            return fail(error,
                        QStringLiteral("La copie de la base de données actuelle n'a pas pu être "
                                       "faite (%1) ; rien n'a été restauré. %2")
                            .arg(copy, snapshotError));
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    m_keptCopy = copy;
    return true;
}

bool RestorePlan::install(QString *error)
{
    if (m_extracted.isEmpty())
        return fail(error, Interrupted);
    const QString database = m_folder.databasePath();
    // SQLite deletes a -wal file with the last connection that may write: one still there after
    // ours means another desk has the database open, and it would be replayed over the restored
    // file. (A reader, or a crash, leaves one that nobody holds; our connection clears it.)
    if (QFileInfo::exists(database)) {
        Connection settle;
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &settle.db,
                            SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK)
            sqlite3_exec(settle.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                         nullptr);
    }
    if (QFileInfo::exists(database + QStringLiteral("-wal"))) {
        return fail(error,
                    QStringLiteral("La base de données est ouverte par un autre poste ou un autre "
                                   "programme : fermez-le puis recommencez. Rien n'a été "
                                   "restauré."));
    }
    if (m_options.beforeStep && !m_options.beforeStep(RestoreStep::Move))
        return fail(error, Interrupted);
    QFile::remove(database + QStringLiteral("-shm"));
    if (std::rename(QFile::encodeName(m_extracted).constData(),
                    QFile::encodeName(database).constData())
        != 0) {
        return fail(error,
                    QStringLiteral("Impossible de mettre la base de données restaurée en place : "
                                   "%1 ; la base de données actuelle n'a pas été modifiée.")
                        .arg(backupfiles::systemError()));
    }
    m_installed = true;
    backupfiles::syncPath(QFileInfo(database).absolutePath(), true);
    return true;
}

} // namespace tavelo
