/*
 * Lists the program's backup archives in the working folder and in an optional second folder, and
 * reports how many students and payments an archive's database holds, without writing that
 * database to disk. listBackupArchives takes the file names from programArchives, dates each one
 * with archiveDay and sorts the whole list by day. countArchive opens the zip and finds the
 * database entry with findEntry. It reads that entry whole into a buffer and hands the buffer to
 * an in-memory SQLite connection, where countRows counts two tables. Every failure returns an
 * ArchiveCounts built by unreadable: both counts at -1, with the reason.
 */
#include "archivelist.h"

#include "core/backup/archive.h"
#include "core/backup/retention.h"
#include "core/backup/ziperrors.h"
#include "core/data/schema.h"
#include "core/startup/workfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <sqlite3.h>
#include <zip.h>

namespace tavelo {

namespace {

// Both counts keep their -1 defaults, so a caller may test either a count or the error.
ArchiveCounts unreadable(const QString &why)
{
    ArchiveCounts counts;
    counts.error = why;
    return counts;
}

// The entry's index, by name whatever the separators and letter case; -1 when absent.
zip_int64_t findEntry(zip_t *zip, const QString &wanted)
{
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        // Names are compared with backslashes turned into "/" and in any letter case, so an entry
        // written with Windows separators still matches. A name that libzip cannot give is
        // skipped.
        const char *raw = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (raw
            && QString::fromUtf8(raw).replace(u'\\', u'/').compare(wanted, Qt::CaseInsensitive)
                == 0)
            return i;
    }
    return -1;
}

// Gives -1, with `*error` set, when the statement cannot be prepared or yields no row. Finalizing
// a statement that was never prepared does nothing.
qint64 countRows(sqlite3 *db, QStringView table, QString *error)
{
    const QByteArray sql
        = QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        n = sqlite3_column_int64(statement, 0);
    else
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return n;
}

} // namespace

QList<ListedArchive> listBackupArchives(const WorkFolder &folder, const QString &secondPlace)
{
    QList<ListedArchive> all;
    const auto addFrom = [&all](const QString &place, bool second) {
        for (const QString &path : programArchives(place)) {
            const QFileInfo info(path);
            all.append({info.absoluteFilePath(), archiveDay(info.fileName()), info.size(), second});
        }
    };
    addFrom(folder.root(), false);
    // The second place is read only when it is set and is not the working folder under another
    // name, compared by canonical path. This keeps the same archives from being listed twice.
    const bool distinct = !secondPlace.isEmpty()
        && QFileInfo(secondPlace).canonicalFilePath()
            != QFileInfo(folder.root()).canonicalFilePath();
    if (distinct && QFileInfo(secondPlace).isDir())
        addFrom(secondPlace, true);
    // Sorts by day, newest first. The sort is stable, so on a tie the working folder's archives,
    // added first, stay before the second place's.
    std::stable_sort(all.begin(), all.end(),
                     [](const ListedArchive &a, const ListedArchive &b) { return a.day > b.day; });
    return all;
}

ArchiveCounts countArchive(const WorkFolder &folder, const QString &archivePath,
                           qint64 maxDatabaseBytes)
{
    int openError = 0;
    zip_t *zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                          &openError);
    if (!zip)
        return unreadable(zipErrorText(openError));
    const auto closeZip = qScopeGuard([zip] { zip_discard(zip); });
    const zip_int64_t index = findEntry(zip, databaseEntryName(folder));
    if (index < 0)
        return unreadable(QStringLiteral("pas de base de données"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return unreadable(zipErrorText(zip_get_error(zip)));
    // The size is checked before the buffer is allocated: a size above the limit (2 GiB by
    // default) would cost that much memory, and one under 512 bytes is smaller than a single
    // SQLite page, so it cannot be a database.
    if (stat.size > zip_uint64_t(maxDatabaseBytes) || stat.size < 512)
        return unreadable(QStringLiteral("taille impossible"));
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!entry)
        return unreadable(zipErrorText(zip_get_error(zip)));
    const zip_int64_t read = zip_fread(entry, data.data(), stat.size);
    const QString readError = read < 0 ? zipErrorText(zip_file_get_error(entry)) : QString();
    zip_fclose(entry);
    if (read != zip_int64_t(stat.size))
        return unreadable(readError.isEmpty() ? QStringLiteral("incomplète") : readError);
    // Read in memory, a file in WAL mode must say it is not: there is no -wal beside it.
    if (data.startsWith("SQLite format 3") && data.size() > 19) {
        // Bytes 18 and 19 are the file's write and read format versions, 2 for WAL. Set to 1, the
        // deserialized copy is handled in rollback-journal mode.
        data[18] = 1;
        data[19] = 1;
    }

    sqlite3 *db = nullptr;
    // sqlite3_open_v2 may hand back a connection even when it fails, so that connection is closed
    // here.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return unreadable(QStringLiteral("mémoire insuffisante"));
    }
    const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    // The bytes come from an archive file. Defensive mode stops writes that could corrupt the
    // database, and with the schema untrusted, its stored SQL cannot call functions that are not
    // marked innocuous.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The connection reads `data` in place, read-only. closeDb is declared after `data`, so it
    // runs first on return and the buffer outlives the connection.
    if (sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char *>(data.data()), data.size(),
                            data.size(), SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        return unreadable(QString::fromUtf8(sqlite3_errmsg(db)));
    ArchiveCounts counts;
    // Both counts share one error string, so a second failure overwrites the first.
    counts.students = countRows(db, tables::Etudiant, &counts.error);
    counts.payments = countRows(db, tables::Paiement, &counts.error);
    if (counts.students < 0 || counts.payments < 0)
        return unreadable(counts.error);
    return counts;
}

} // namespace tavelo
