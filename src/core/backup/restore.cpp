/*
 * Unpacks a backup archive into a private file beside the database, vets it as a school database,
 * and installs it. extract checks the zip and its database entry (names, links, encryption, size,
 * free space) and streams the entry into an owner-only file. checkDatabase then checks the file's
 * tables, fields, schema objects, values, integrity and administrator account, records its counts,
 * and strips triggers, views and WAL mode. extractRestoreArchive chains these two. RestorePlan
 * needs prepare() before install(): prepare extracts the archive and copies the current school
 * under a temporary name; install renames that copy and replaces the database or the server's
 * school. Otherwise the destructor removes both files.
 */
#include "restore.h"

#include "core/backup/archive.h"
#include "core/backup/files.h"
#include "core/backup/ziperrors.h"
#include "core/data/changelog.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/owntables.h"
#include "core/data/schema.h"
#include "core/data/schooltransfer.h"
#include "core/data/store.h"
#include "core/data/storeerrors.h"
#include "core/session/rights.h"
#include "core/startup/schoolsetup.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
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

// Shown whenever a step hook or a progress callback returns false; at each of those points the
// database in place has not been changed.
const QString Interrupted
    = QStringLiteral("La restauration a été interrompue ; la base de données actuelle n'a pas été "
                     "modifiée.");

// ZipArchive, ZipEntry and Descriptor each release their handle when they go out of scope, so
// every early return in extract closes the zip, the entry and the output file.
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
    // Refuses an absolute name ("/x", or a drive letter as in "C:x") and any name with a ".."
    // part, as in "a/../../x". The caller has already turned backslashes into "/".
    if (name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return true;
    const QStringList parts = name.split(u'/');
    return parts.contains(QStringLiteral(".."));
}

bool isLink(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read is treated as not a link.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // For an entry made on Unix, the high 16 bits of the external attributes hold the file mode.
    // Entries from other systems are never taken as links.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

struct Connection
{
    sqlite3 *db = nullptr;
    // sqlite3_close_v2 does nothing on a null handle, so a failed or skipped open needs no test.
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
    // Values bind to ?1, ?2 and so on, in order. SQLITE_TRANSIENT makes SQLite copy each value,
    // because `value` is destroyed at the end of each loop turn.
    for (int i = 0; i < bound.size(); ++i) {
        const QByteArray value = bound[i].toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    QVariant result;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        // Integers come back as qint64 and everything else as text, with a NULL giving an empty
        // string.
        result = sqlite3_column_type(statement, 0) == SQLITE_INTEGER
            ? QVariant(sqlite3_column_int64(statement, 0))
            : QVariant(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    } else if (rc == SQLITE_DONE) {
        // No row gives an empty string, not an error, so callers read an empty result as "absent".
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
    // Names are gathered first and dropped only after the reading statement is finalized, so the
    // schema never changes while sqlite_schema is still being read.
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
        // IF EXISTS is needed because a trigger on a view is dropped with the view, so a later
        // DROP TRIGGER for it finds nothing and must not fail.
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

// The text SQLite keeps for a CREATE statement, spaces evened out: "IF NOT EXISTS" is not kept.
QString normalizedSql(QString sql)
{
    // Example: "CREATE TABLE IF NOT EXISTS x", followed by a line break and two spaces before
    // "(a)", becomes "CREATE TABLE x (a)".
    sql.replace(QStringLiteral(" IF NOT EXISTS"), QString());
    return sql.simplified();
}

// The tables and indexes of the school as the program creates them, by name.
std::map<QString, QString> programObjects()
{
    // Keyed by object name: each table's CREATE text, each own table's indexes, and the two
    // change-log statements. The first statement is filed under the change-log table's name, the
    // second under that name with "Table" appended.
    std::map<QString, QString> objects;
    for (const TableDef &table : Schema::tables())
        objects[table.name.toString()] = normalizedSql(Schema::createStatement(table));
    for (const TableDef &table : Schema::ownTables()) {
        objects[table.name.toString()] = normalizedSql(Schema::createStatement(table));
        for (const auto &[name, sql] : owntables::indexes(table))
            objects[name] = normalizedSql(sql);
    }
    const QStringList log = changelog::createStatements();
    objects[changelog::Table.toString()] = normalizedSql(log.value(0));
    objects[changelog::Table.toString() + QStringLiteral("Table")] = normalizedSql(log.value(1));
    return objects;
}

// A table or index the program does not make (a CHECK, a UNIQUE index, a changed column) could
// refuse every write of the restored school: the program's tables and their indexes are its
// own, word for word.
bool checkObjects(sqlite3 *db, QString *error)
{
    const std::map<QString, QString> own = programObjects();
    sqlite3_stmt *statement = nullptr;
    // Objects whose names start with sqlite_ belong to SQLite itself and are skipped. The ESCAPE
    // makes "_" literal, since LIKE would otherwise read it as any single character.
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, sql, tbl_name FROM sqlite_schema WHERE type IN "
                           "('table', 'index') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &statement, nullptr)
        != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    QString refused;
    // Stops at the first refused object.
    while (refused.isEmpty() && sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [statement](int column) {
            return QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        // Tables of a later version of the program are left alone: only what touches the
        // tables known here could stop their writes.
        if (own.find(text(3)) == own.end())
            continue;
        const QString name = text(1);
        const auto it = own.find(name);
        // An object on a known table must be known by name and have the same normalized text, so
        // an added index, an extra CHECK or a changed column is refused.
        if (it == own.end() || it->second != normalizedSql(text(2))) {
            refused = (text(0) == u"index"
                           ? QStringLiteral("L'index « %1 » de la base de données de l'archive "
                                            "n'est pas celui du programme")
                           : QStringLiteral("La table « %1 » de la base de données de l'archive "
                                            "n'est pas celle du programme"))
                          .arg(excerpt(name))
                + QStringLiteral(" (contraintes ou champs ajoutés ou changés) : l'école "
                                 "restaurée pourrait refuser d'enregistrer ; l'archive est "
                                 "refusée.");
        }
    }
    sqlite3_finalize(statement);
    if (!refused.isEmpty())
        return fail(error, refused);
    return true;
}

// The condition a stored value of `field` meets, as the program writes them.
QString fitsField(const FieldDef &field)
{
    // Each condition is true for a NULL, so an empty field always fits.
    const QString f = quoteIdentifier(field.name);
    switch (field.type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        return QStringLiteral("typeof(%1) IN ('integer', 'null')").arg(f);
    case FieldType::Float:
        return QStringLiteral("typeof(%1) IN ('integer', 'real', 'null')").arg(f);
    case FieldType::Boolean:
        return QStringLiteral("(%1 IS NULL OR %1 IN (0, 1))").arg(f);
    case FieldType::DateTime:
        // A date must be text that begins with four, two and two digits joined by hyphens.
        // Anything after that, such as a time, is allowed.
        return QStringLiteral("(%1 IS NULL OR (typeof(%1) = 'text' AND %1 GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'))")
            .arg(f);
    case FieldType::Text:
        // Example: with a size of 50, a 50-character text fits and a 51-character one does not.
        // length() counts characters, not bytes.
        return QStringLiteral("(%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) <= %2))")
            .arg(f)
            .arg(field.size);
    case FieldType::Memo:
        return QStringLiteral("typeof(%1) IN ('text', 'null')").arg(f);
    case FieldType::Blob:
        return QStringLiteral("typeof(%1) IN ('blob', 'null')").arg(f);
    }
    // Reached only for a type not listed above, where the condition is always true.
    return QStringLiteral("1");
}

// Gives the words the refusal message puts after "ne contient pas", one phrase for each type that
// fitsField tests.
QString expectedValue(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        return QStringLiteral("un nombre entier");
    case FieldType::Float:
        return QStringLiteral("un montant");
    case FieldType::Boolean:
        return QStringLiteral("OUI ou NON");
    case FieldType::DateTime:
        return QStringLiteral("une date");
    case FieldType::Text:
        return QStringLiteral("un texte de %1 caractères au plus").arg(field.size);
    case FieldType::Memo:
        return QStringLiteral("un texte");
    case FieldType::Blob:
        return QStringLiteral("une image");
    }
    return {};
}

// Every value fits its field: a text where a number belongs, or a text far past its size, would
// stop the screens and reports that read it. One pass over each table.
bool checkValues(sqlite3 *db, QString *error)
{
    std::vector<const TableDef *> held;
    for (const TableDef &table : Schema::tables())
        held.push_back(&table);
    // The program's own tables, when the archive has them: an older one does not.
    for (const TableDef &table : Schema::ownTables()) {
        QString ignored;
        // queryValue gives an empty string when there is no row, so a non-empty name means the
        // table exists. A query error also reads as an absent table.
        if (!queryValue(db,
                        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                       "name = ?1"),
                        {table.name.toString()}, &ignored)
                 .toString()
                 .isEmpty())
            held.push_back(&table);
    }
    for (const TableDef *def : held) {
        const TableDef &table = *def;
        QStringList conditions;
        QStringList fits;
        // Each condition is used twice: ANDed into the WHERE clause, to find a first row that
        // breaks any of them, and as its own column, to name the field that row breaks.
        for (const FieldDef &field : table.fields) {
            conditions << fitsField(field);
            fits << QStringLiteral("(%1)").arg(fitsField(field));
        }
        // Example: a key Numero and fields A and B give "SELECT Numero, (cA),(cB) FROM T WHERE NOT
        // (cA AND cB) LIMIT 1", where cA and cB are the fitsField conditions and all names are
        // quoted.
        const QByteArray sql
            = QStringLiteral("SELECT %1, %2 FROM %3 WHERE NOT (%4) LIMIT 1")
                  .arg(quoteIdentifier(table.key().name), fits.join(u','),
                       quoteIdentifier(table.name), conditions.join(QStringLiteral(" AND ")))
                  .toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
            != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        QString refused;
        const int rc = sqlite3_step(statement);
        // An error while stepping means the table cannot be read through, so the file is reported
        // as damaged.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            refused = QStringLiteral("La base de données de l'archive est endommagée : %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(db)));
        } else if (rc == SQLITE_ROW) {
            for (int i = 0; i < int(table.fields.size()); ++i) {
                // Column 0 is the row's key, shown as its line in the message. Column i + 1 holds
                // field i's condition, and the first one that is false is named.
                if (sqlite3_column_int(statement, i + 1) == 0) {
                    const FieldDef &field = table.fields[size_t(i)];
                    refused = QStringLiteral("Dans la base de données de l'archive, le champ "
                                             "« %1 » de la table « %2 » (ligne %3) ne contient "
                                             "pas %4 ; l'archive est refusée.")
                                  .arg(field.name.toString(), table.name.toString())
                                  .arg(sqlite3_column_int64(statement, 0))
                                  .arg(expectedValue(field));
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
        if (!refused.isEmpty())
            return fail(error, refused);
    }
    return true;
}

// The school can be opened by someone with every right: else nobody could manage its accounts.
bool checkAdministrator(sqlite3 *db, QString *error)
{
    namespace F = fields::Utilisateurs;
    QString sqlError;
    // Counts the accounts whose Numero equals the full rights level and whose user name and
    // password are both non-empty.
    const QVariant administrators
        = queryValue(db,
                     QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %5 AND length(%3) > 0 AND "
                                    "length(%4) > 0")
                         .arg(quoteIdentifier(tables::Utilisateurs), quoteIdentifier(F::Numero),
                              quoteIdentifier(F::Utilisateur), quoteIdentifier(F::Passe),
                              QString::number(int(RightsLevel::Full))),
                     {}, &sqlError);
    // The SQL error is tested first, because a failed count would otherwise read as zero accounts.
    if (!sqlError.isEmpty())
        return fail(error, sqlError);
    if (administrators.toLongLong() == 0) {
        return fail(error,
                    QStringLiteral("La base de données de l'archive n'a aucun compte avec tous les "
                                   "droits (administrateur) : personne ne pourrait gérer l'école "
                                   "restaurée ; l'archive est refusée."));
    }
    return true;
}

// The extracted file as a school database: whole, every table and field, and nothing left that
// would run SQL of its own when the program writes.
bool checkDatabase(const QString &path, RestoredSchool *school, QString *error)
{
    const QString notDatabase
        = QStringLiteral("Le fichier contenu dans l'archive n'est pas une base de données Tavelo.");
    // The file is tested by Store::isDatabaseFile before any SQLite connection opens it.
    if (!Store::isDatabaseFile(path))
        return fail(error, notDatabase);
    Connection c;
    // Opened read-write because the last steps drop triggers and views and change the journal
    // mode. The file is the private extracted copy, not the school in use.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return fail(error, notDatabase + u' ' + c.error());
    // What SQLite advises for a file from elsewhere.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // cell_size_check makes SQLite check each b-tree cell's size as it reads, so a corrupt page is
    // reported as an error.
    sqlite3_exec(c.db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);

    QString sqlError;
    for (const TableDef &table : Schema::tables()) {
        // COLLATE NOCASE matches table and field names in any letter case, the way SQLite matches
        // identifiers.
        const QVariant present = queryValue(
            c.db,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                           "COLLATE NOCASE"),
            {table.name.toString()}, &sqlError);
        // A query error also leaves the name empty, and it is then reported as a missing table.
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
    // Before the engine's own check, which would name a value past its size only as a broken
    // constraint.
    if (!checkObjects(c.db, error) || !checkValues(c.db, error))
        return false;
    // integrity_check(1) stops at the first problem it finds; a sound file answers "ok".
    const QVariant integrity
        = queryValue(c.db, QStringLiteral("PRAGMA integrity_check(1)"), {}, &sqlError);
    if (!sqlError.isEmpty())
        return fail(error, notDatabase + u' ' + sqlError);
    if (integrity.toString() != u"ok") {
        return fail(error,
                    QStringLiteral("La base de données de l'archive est endommagée : %1")
                        .arg(integrity.toString().simplified()));
    }
    // This runs only on a file that passed the integrity check.
    if (!checkAdministrator(c.db, error))
        return false;
    // A failed count gives 0 and leaves its error in sqlError, and that error refuses the file
    // once the triggers and views are dropped.
    const auto count = [&](QStringView table) {
        return queryValue(c.db,
                          QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)), {},
                          &sqlError)
            .toLongLong();
    };
    school->students = count(tables::Etudiant);
    school->payments = count(tables::Paiement);
    // Dropped last, so that every check and count has read the file as it came.
    if (!dropForeignCode(c.db, &sqlError))
        return fail(error, notDatabase + u' ' + sqlError);
    // Out of WAL, so that the file alone is the whole database when it moves into place.
    sqlite3_exec(c.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (!sqlError.isEmpty())
        return fail(error, notDatabase + u' ' + sqlError);
    return true;
}

// A byte copy of a file SQLite cannot read, owner-only from its first byte.
bool copyPrivately(const QString &from, const QString &to)
{
    // The reason for a failure is not needed: the caller reports its own text and removes any
    // partial copy.
    QString ignored;
    if (!backupfiles::createPrivateFile(to, &ignored))
        return false;
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return false;
    }
    // Flushed through Qt, then fsynced by path, before the copy counts as made.
    return out.flush() && backupfiles::syncPath(to);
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
        // A file that is not a zip at all, or one that ZIP_CHECKCONS finds inconsistent, gets the
        // plain-language message. Other open errors are named.
        if (openError == ZIP_ER_NOZIP || openError == ZIP_ER_INCONS)
            return fail(error, QStringLiteral("Ce fichier n'est pas une archive zip valide."));
        return fail(
            error,
            QStringLiteral("Impossible de lire l'archive : %1").arg(zipErrorText(openError)));
    }
    const zip_int64_t entries = zip_get_num_entries(archive.zip, 0);
    // Also catches -1, which libzip returns when the count cannot be read.
    if (entries <= 0)
        return fail(error,
                    QStringLiteral("L'archive est vide : elle ne contient pas de base de "
                                   "données."));

    const QString wanted = databaseEntryName(folder);
    zip_int64_t found = -1;
    // Every entry is checked, not only the database, so one dangerous name or link anywhere
    // refuses the whole archive.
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
        // Entries that differ only in letter case or separators all match, and which one would be
        // restored is then unclear, so a second match refuses the archive.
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
    // The encryption method is tested only when libzip reports it as known.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return fail(error,
                    QStringLiteral("L'archive est protégée par un mot de passe ; elle ne "
                                   "peut pas être restaurée."));
    const qint64 size = qint64(stat.size);
    // Decided from the header, before any byte is written. The read loop below holds the entry to
    // this announced size.
    if (stat.size > zip_uint64_t(options.maxDatabaseBytes)) {
        return fail(error,
                    QStringLiteral("La base de données de l'archive est trop grande (%1 octets "
                                   "annoncés, %2 au plus) ; elle est refusée.")
                        .arg(stat.size)
                        .arg(options.maxDatabaseBytes));
    }
    // The entry's modification time becomes the archive's date in the success message; without it,
    // that message says the date is unknown.
    if (stat.valid & ZIP_STAT_MTIME)
        school->archived = QDateTime::fromSecsSinceEpoch(stat.mtime);
    // The restored file, the copy of the current one and some room for the engine.
    const QStorageInfo disk(QFileInfo(extracted).absolutePath());
    // Example: a 50 MB entry and a 40 MB current database need 50 + 40 + 16 = 106 MB free on the
    // extraction disk.
    const qint64 needed = size + QFileInfo(folder.databasePath()).size() + (qint64(16) << 20);
    // When the disk's state cannot be read, this test is skipped, and the writes below report a
    // full disk themselves.
    if (disk.isValid() && disk.bytesAvailable() < needed) {
        // Rounds up: 1 byte shows as 1 Mo, and 1 Mo plus one byte shows as 2 Mo.
        const auto megabytes = [](qint64 bytes) {
            return QString::number((bytes + (1 << 20) - 1) >> 20);
        };
        return fail(error,
                    QStringLiteral("Pas assez de place sur le disque pour restaurer : il faut "
                                   "%1 Mo libres, il en reste %2 Mo. Libérez de la place puis "
                                   "recommencez.")
                        .arg(megabytes(needed), megabytes(disk.bytesAvailable())));
    }

    ZipEntry entry;
    entry.file = zip_fopen_index(archive.zip, zip_uint64_t(found), 0);
    if (!entry.file) {
        return fail(error,
                    QStringLiteral("Impossible de lire la base de données dans l'archive : %1")
                        .arg(zipErrorText(zip_get_error(archive.zip))));
    }
    // createPrivateFile makes the file owner-only and closes it; the file is then opened again for
    // writing.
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
        // libzip reports a wrong CRC as a failed read, which ZIP_ER_CRC tells apart from other
        // read errors.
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
                            .arg(zipErrorText(zip_file_get_error(entry.file))));
        }
        if (n == 0)
            break;
        // Example: an entry announced at 1,000 bytes is refused as soon as 1,001 bytes have come
        // out, before the extra bytes reach the disk.
        total += n;
        // An entry that inflates past what it announced is a bomb, whatever its header says.
        if (total > size || total > options.maxDatabaseBytes) {
            return fail(error,
                        QStringLiteral("L'archive est endommagée : la base de données qu'elle "
                                       "contient ne correspond pas à sa taille annoncée ; "
                                       "l'archive est refusée."));
        }
        // ::write may take fewer bytes than asked, so the loop writes the rest, and it retries
        // when a signal interrupted the call.
        for (qint64 written = 0; written < n;) {
            const ssize_t w = ::write(out.fd, buffer.constData() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                // ENOSPC gets the program's disk-full text instead of the system's wording.
                return fail(error,
                            errno == ENOSPC ? diskFullText()
                                            : QStringLiteral("Impossible d'écrire %1 : %2")
                                                  .arg(extracted, backupfiles::systemError()));
            }
            written += w;
        }
        // Extraction fills the first 60% of the progress, so half the entry written reports 0.3.
        // The size > 0 test keeps the division defined.
        if (options.progress && size > 0 && !options.progress(0.6 * double(total) / double(size)))
            return fail(error, Interrupted);
    }
    // An entry that ends short of its announced size is refused here; one that ran long was
    // already stopped in the loop.
    if (total != size) {
        return fail(error,
                    QStringLiteral("L'archive est endommagée : la base de données est "
                                   "incomplète."));
    }
    // fsync runs before success is reported, because a full disk may show itself only at this
    // point.
    if (::fsync(out.fd) != 0) {
        if (errno == ENOSPC)
            return fail(error, diskFullText());
        return fail(error,
                    QStringLiteral("Impossible d'écrire %1 : %2")
                        .arg(extracted, backupfiles::systemError()));
    }
    return true;
}

} // namespace

bool extractRestoreArchive(const WorkFolder &folder, const QString &archivePath,
                           const QString &extracted, RestoredSchool *school, QString *error,
                           const RestoreOptions &options)
{
    // Removes the extracted file, and any journals, on every failed or interrupted return. keep()
    // at the end hands the file to the caller.
    backupfiles::TemporaryFile file(extracted);
    // With no hook set, every step goes ahead.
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
    // Reports 0.7 once the file is checked; prepare's copy of the current school fills the range
    // from 0.7 to 1.
    if (options.progress && !options.progress(0.7))
        return fail(error, Interrupted);
    file.keep();
    return true;
}

QString preRestoreCopyPath(const WorkFolder &folder, const QDateTime &now)
{
    // The copy sits beside the database and is named with the day and the time to the second, so
    // restores made at different times keep separate copies.
    return QFileInfo(folder.databasePath()).absolutePath()
        + QStringLiteral("/BDTavelo_avant_restauration_le_")
        + now.toString(QStringLiteral("ddMMyyyy_HHmmss")) + QStringLiteral(".mdb");
}

QString restoredText(const RestoredSchool &school, const QString &keptCopy)
{
    // An archive whose entry had no modification time shows "(date inconnue)".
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
    // Once a restore is installed, the old school's copy stays and the extracted file is already
    // gone. Otherwise, a TemporaryFile made and destroyed at once removes the extracted file and
    // its journals.
    if (m_installed)
        return;
    // Nothing restored: the copy of the current database has no reason to be.
    if (!m_extracted.isEmpty())
        backupfiles::TemporaryFile removeExtracted(m_extracted);
    // The kept copy is removed under whichever name it holds by then.
    if (!m_keptCopy.isEmpty())
        QFile::remove(m_keptCopy);
}

bool RestorePlan::prepare(const QDateTime &now, QString *error, const CopyProgress &progress)
{
    // A progress callback passed here replaces the one in the options, for this call only.
    RestoreOptions options = m_options;
    if (progress)
        options.progress = progress;
    const QString database = m_folder.databasePath();
    const QString dir = QFileInfo(database).absolutePath();
    if (!makePrivateFolders(dir, error))
        return false;
    // With no database file, leftover journals beside its name go to refuseLeftoverJournals, and a
    // refusal there stops the restore before anything is written.
    if (!QFileInfo::exists(database) && !refuseLeftoverJournals(database, error))
        return false;
    // Temporaries left by killed runs are cleared before a new one is made in the same folder.
    backupfiles::removeAbandonedTemporaries(dir);
    // The extracted file goes beside the database so that install's final rename stays within one
    // folder and one file system.
    m_extracted = backupfiles::temporaryNameBeside(database);
    if (!extractRestoreArchive(m_folder, m_archivePath, m_extracted, &m_school, error, options)) {
        // Cleared so that install() refuses and the destructor has nothing to remove;
        // extractRestoreArchive has already removed the file.
        m_extracted.clear();
        return false;
    }
    const DatabaseAddress address = m_folder.databaseAddress();
    // A file school with no database file has nothing to copy, so install then has no kept copy to
    // rename.
    if (!address.isServer() && !QFileInfo::exists(database))
        return true;
    if (options.beforeStep && !options.beforeStep(RestoreStep::KeepCopy))
        return fail(error, Interrupted);
    // Under a temporary name until the restore is installed: a restore killed before then
    // leaves no second school behind.
    m_keptCopyName = preRestoreCopyPath(m_folder, now);
    const QString copy = backupfiles::temporaryNameBeside(m_keptCopyName);
    CopyProgress copyProgress;
    // Maps the copy's progress onto the last 30%, so half copied reports 0.85.
    if (options.progress)
        copyProgress = [&options](double done) {
            return options.progress(0.7 + 0.3 * done);
        };
    QString snapshotError;
    // A server's school is taken by snapshotServer. A file school is taken by snapshotDatabase,
    // and when that fails, by a byte copy with copyPrivately; the snapshot's error is reported
    // only if that copy fails too, and its partial file is removed.
    if (address.isServer()) {
        // The server's school as it is now, kept as a file like a school file's copy.
        if (!snapshotServer(address.server, copy, &snapshotError, copyProgress))
            return fail(
                error,
                QStringLiteral("La copie de l'école du serveur n'a pas pu être faite (%1) ; "
                               "rien n'a été restauré. %2")
                    .arg(m_keptCopyName, snapshotError));
    } else if (!snapshotDatabase(database, copy, &snapshotError, copyProgress)) {
        // A file SQLite cannot read (the very reason for a restore, often) is kept as it is.
        if (!copyPrivately(database, copy)) {
            QFile::remove(copy);
            return fail(error,
                        QStringLiteral("La copie de la base de données actuelle n'a pas pu être "
                                       "faite (%1) ; rien n'a été restauré. %2")
                            .arg(m_keptCopyName, snapshotError));
        }
    }
    // Still the temporary name; install renames it to m_keptCopyName.
    m_keptCopy = copy;
    return true;
}

bool RestorePlan::installOnServer(const QString &keywords, QString *error)
{
    if (m_options.beforeStep && !m_options.beforeStep(RestoreStep::Move))
        return fail(error, Interrupted);
    {
        // The inner block closes both stores before the extracted file is removed below.
        Store restored;
        Store server;
        if (!restored.open(m_extracted, QString(), error, Store::Access::ReadOnly)
            || !server.open(DatabaseAddress::ofServer(keywords), QString(), error))
            return false;
        // One transaction on the server: the school there is replaced whole or not at all,
        // and every desk then reads its tables whole.
        if (!transferSchool(restored, server, TransferTarget::Replace, nullptr, error))
            return false;
    }
    // If this rename fails, the copy stays under its temporary name. The server's school is
    // already replaced at that point, so the restore still succeeds.
    if (!m_keptCopy.isEmpty()
        && std::rename(QFile::encodeName(m_keptCopy).constData(),
                       QFile::encodeName(m_keptCopyName).constData())
            == 0)
        m_keptCopy = m_keptCopyName;
    m_installed = true;
    // Removes the extracted file and its journals at once. Clearing m_extracted makes a second
    // install refuse.
    backupfiles::TemporaryFile removeExtracted(m_extracted);
    m_extracted.clear();
    return true;
}

bool RestorePlan::install(QString *error)
{
    // Empty when prepare() failed or was never called.
    if (m_extracted.isEmpty())
        return fail(error, Interrupted);
    if (const DatabaseAddress address = m_folder.databaseAddress(); address.isServer())
        return installOnServer(address.server, error);
    const QString database = m_folder.databasePath();
    // SQLite deletes a -wal file with the last connection that may write: one still there after
    // ours means another desk has the database open, and it would be replayed over the restored
    // file. (A reader, or a crash, leaves one that nobody holds; our connection clears it.)
    if (QFileInfo::exists(database)) {
        // If this open fails, the -wal test below decides.
        Connection settle;
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &settle.db,
                            SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK)
            sqlite3_exec(settle.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                         nullptr);
    }
    // The same refusal as in prepare, for a database file that has disappeared since then.
    if (!QFileInfo::exists(database) && !refuseLeftoverJournals(database, error))
        return false;
    if (QFileInfo::exists(database + QStringLiteral("-wal"))) {
        return fail(error,
                    QStringLiteral("La base de données est ouverte par un autre poste ou un autre "
                                   "programme : fermez-le puis recommencez. Rien n'a été "
                                   "restauré."));
    }
    if (m_options.beforeStep && !m_options.beforeStep(RestoreStep::Move))
        return fail(error, Interrupted);
    // The kept copy gets its dated name before the database is touched, so if this rename fails
    // nothing has changed.
    if (!m_keptCopy.isEmpty()) {
        if (std::rename(QFile::encodeName(m_keptCopy).constData(),
                        QFile::encodeName(m_keptCopyName).constData())
            != 0) {
            return fail(error,
                        QStringLiteral("Impossible de garder la copie de la base de données "
                                       "actuelle (%1) : %2 ; rien n'a été restauré.")
                            .arg(m_keptCopyName, backupfiles::systemError()));
        }
        m_keptCopy = m_keptCopyName;
    }
    // Removes the old file's -shm so that it is not paired with the restored file.
    QFile::remove(database + QStringLiteral("-shm"));
    // Within one folder, rename replaces the database file in one step.
    if (std::rename(QFile::encodeName(m_extracted).constData(),
                    QFile::encodeName(database).constData())
        != 0) {
        return fail(error,
                    QStringLiteral("Impossible de mettre la base de données restaurée en place : "
                                   "%1 ; la base de données actuelle n'a pas été modifiée.")
                        .arg(backupfiles::systemError()));
    }
    m_installed = true;
    // Flushes the folder so the rename reaches the disk. The result is not checked.
    backupfiles::syncPath(QFileInfo(database).absolutePath(), true);
    return true;
}

} // namespace tavelo
