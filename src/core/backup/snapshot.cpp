/*
 * Makes standalone database copies for backups, either from a local SQLite file through the backup
 * API or from a server school through transferSchool. Both paths create the target first and wrap
 * it in a TemporaryFile. keep() is reached only after the whole copy succeeded, so each early
 * return leaves no partial file behind. The local path holds one read transaction across every
 * backup step, reports progress after each step, and closes and syncs the target before keeping
 * it.
 */
#include "snapshot.h"

#include "core/backup/files.h"
#include "core/data/schooltransfer.h"
#include "core/data/store.h"
#include "core/data/storeerrors.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace tavelo {

namespace {

// Owns one raw sqlite3 handle and closes it when it goes out of scope. Setting db to null first
// means the destructor closes nothing.
struct Connection
{
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    bool exec(const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// Stores the message and returns false, so each failure is a single return statement.
bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

} // namespace

bool snapshotDatabase(const QString &source, const QString &target, QString *error,
                      const CopyProgress &progress)
{
    // The source is checked before the target is created, so a bad source leaves no file.
    if (const QString problem = Store::fileProblem(source, Store::Access::ReadOnly);
        !problem.isEmpty())
        return fail(error, problem);
    if (!backupfiles::createPrivateFile(target, error))
        return false;
    // The connections close first (declared after), then a failed copy goes.
    backupfiles::TemporaryFile copy(target);

    Connection from;
    // Read-write so that it can read a -wal file another desk left; it writes nothing.
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK) {
        return fail(
            error, QStringLiteral("Impossible d'ouvrir la base de données : %1").arg(from.error()));
    }
    // Waits up to ten seconds on locks held by other connections before a statement reports busy.
    sqlite3_busy_timeout(from.db, 10000);
    // Makes any write through this connection fail, even though it was opened read-write.
    from.exec("PRAGMA query_only=ON");
    // One read transaction over every step: the steps see one state of the database, and other
    // desks' writes (which WAL lets through) neither show in the copy nor restart it.
    if (!from.exec("BEGIN") || !from.exec("SELECT count(*) FROM sqlite_schema")) {
        return fail(error,
                    QStringLiteral("Impossible de lire la base de données : %1").arg(from.error()));
    }

    Connection to;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK) {
        return fail(error,
                    QStringLiteral("Impossible d'écrire la copie %1 : %2").arg(target, to.error()));
    }
    sqlite3_backup *backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
        return fail(error,
                    QStringLiteral("Impossible de copier la base de données : %1").arg(to.error()));
    }
    int rc = SQLITE_OK;
    int pagesPerStep = 0;
    bool stopped = false;
    while (true) {
        // The first call copies one page, so the page count is known before the step size is set.
        rc = sqlite3_backup_step(backup, pagesPerStep > 0 ? pagesPerStep : 1);
        // A busy or locked source is retried every 20 ms rather than ending the copy.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            QThread::msleep(20);
            continue;
        }
        // SQLITE_OK means pages remain; SQLITE_DONE or any error leaves the loop with rc kept for
        // the checks below.
        if (rc != SQLITE_OK)
            break;
        const int total = sqlite3_backup_pagecount(backup);
        if (pagesPerStep == 0)
            pagesPerStep = std::max(256, total / 200);
        // With 1000 pages total and 250 remaining, the callback gets 0.75.
        if (progress && !progress(double(total - sqlite3_backup_remaining(backup)) / total)) {
            stopped = true;
            break;
        }
    }
    sqlite3_backup_finish(backup);
    // Ends the read transaction whatever the outcome, before any return.
    from.exec("COMMIT");
    if (stopped)
        return fail(error, QStringLiteral("La copie a été interrompue."));
    if (rc != SQLITE_DONE) {
        // Prefers the program's own wording for the code, then SQLite's generic text.
        const QString cause = sqliteCauseText(rc);
        return fail(error,
                    QStringLiteral("Impossible de copier la base de données : %1")
                        .arg(cause.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : cause));
    }
    // Closing explicitly surfaces a failed final write, and the sync puts the file on disk before
    // it is kept.
    if (sqlite3_close_v2(to.db) != SQLITE_OK || !backupfiles::syncPath(target)) {
        // The destructor then does not close the handle a second time.
        to.db = nullptr;
        return fail(
            error, QStringLiteral("La copie %1 n'a pas pu être écrite sur le disque.").arg(target));
    }
    to.db = nullptr;
    copy.keep();
    return true;
}

bool snapshotServer(const QString &keywords, const QString &target, QString *error,
                    const CopyProgress &progress)
{
    // Creates the empty target file that the transfer fills.
    if (!Store::create(target, error))
        return false;
    // Declared first, so that it goes after the connections close.
    backupfiles::TemporaryFile made(target);
    Store server;
    Store file;
    // Opens the server read-only and the file read-write, then transfers into the empty file. The
    // first step that fails leaves its message in `error`.
    if (!server.open(DatabaseAddress::ofServer(keywords), QString(), error, Store::Access::ReadOnly)
        || !file.open(target, QString(), error)
        || !transferSchool(server, file, TransferTarget::Empty, nullptr, error, progress))
        return false;
    // Everything into the file itself: the file alone is the school.
    file.runStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), nullptr);
    // Closed before keep(), so the kept file is complete.
    file.close();
    made.keep();
    return true;
}

} // namespace tavelo
