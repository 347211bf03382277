/*
 * Opens, creates, checks and closes one database connection per Store, to a SQLite file or a
 * PostgreSQL server, through Qt SQL under a connection name unique to the store. Each open path
 * registers that named connection and sets the engine's options. On any failure it removes the
 * connection again, so a later open starts clean. On success it records the address, engine and
 * access, and resets the counters of what the connection has seen before reloading the logged
 * tables. Files are probed read-only through SQLite's own C API before Qt opens them, so a bad
 * file is reported in French before any write or long wait. The remaining methods work on the open
 * connection: finding tables, checking their fields, and dropping tables or trimming the change
 * log inside a transaction begun by the caller.
 */
#include "store.h"

#include "owntables.h"
#include "storeinternal.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavelo {

using namespace detail;

namespace {

// Each call gives a new name ("tavelo-0", "tavelo-1", ...), so two stores, or create()'s temporary
// connection, never share one QSqlDatabase registration; the atomic counter keeps the names
// distinct across threads.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tavelo-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Store::Store()
    : m_connectionName(nextConnectionName())
{
}

Store::~Store()
{
    // Removes the named connection from Qt's registry; close() does nothing when none was added.
    close();
}

QSqlDatabase Store::connection() const
{
    // Passing false returns the registered connection without trying to open it; for a name never
    // added or already removed, Qt returns an invalid QSqlDatabase.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Store::isOpen() const
{
    // contains() is asked first, so connection() is never looked up for a name that is not
    // registered.
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

bool Store::open(const DatabaseAddress &address, const QString &password, QString *error,
                 Access access)
{
    if (!address.isServer())
        return open(address.file, password, error, access);
    // Drops any earlier connection, because addDatabase below reuses the same name.
    close();
    if (!openServer(address.server, error, access))
        return false;
    m_address = address;
    m_engine = Engine::Server;
    m_readOnly = access == Access::ReadOnly;
    // The counters of what this connection has seen start over for the new database.
    m_generation = 0;
    m_dataVersion = -1;
    loadLoggedTables();
    return true;
}

bool Store::openServer(const QString &keywords, QString *error, Access access)
{
    // The keywords are checked before any driver is loaded, and a non-empty text is the reason
    // given.
    if (const QString problem = serverKeywordsProblem(keywords); !problem.isEmpty())
        return fail(error, problem);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(error,
                    QStringLiteral("Le pilote PostgreSQL de Qt est absent : installez le paquet "
                                   "libqt6sql6-psql."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    // connect_timeout=10 bounds each connection attempt at ten seconds instead of waiting on an
    // unreachable host.
    db.setConnectOptions(QStringLiteral("application_name=tavelo connect_timeout=10 ") + keywords);
    if (!db.open()) {
        const QString message = db.lastError().text().trimmed();
        // The local handle is reset before removeDatabase, since Qt warns and leaves queries
        // broken when a QSqlDatabase copy still refers to the connection being removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return fail(error,
                    QStringLiteral("Le serveur PostgreSQL de l'école ne répond pas ou refuse la "
                                   "connexion (%1). Vérifiez qu'il est démarré, que le réseau le "
                                   "joint et que ~/.pgpass donne le mot de passe, puis "
                                   "recommencez.\nDétail : %2")
                        .arg(keywords, message));
    }
    QString message;
    // Only a read-only connection needs setup: every transaction it begins later is then read-only
    // on the server.
    const bool ready = access == Access::ReadOnly
        ? execute(db, QStringLiteral("SET default_transaction_read_only = on"), &message)
        : true;
    if (!ready) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return fail(error, message);
    }
    return true;
}

bool Store::open(const QString &path, const QString &password, QString *error, Access access)
{
    close();
    if (!QFileInfo::exists(path))
        return fail(error, QStringLiteral("La base de données est introuvable : %1").arg(path));
    // SQLite would make any empty or foreign file into a new database on its first write; a
    // locked, read-only or full file is said now, not after the busy timeout or at the first
    // write.
    if (const QString problem = fileProblem(path, access); !problem.isEmpty())
        return fail(error, problem);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setPassword(password);
        // The busy timeout makes a statement wait up to 10000 ms for another desk's lock before
        // failing with a busy error.
        db.setConnectOptions(
            access == Access::ReadOnly
                ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString message = databaseErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error,
                        QStringLiteral("Impossible d'ouvrir la base de données : %1").arg(message));
        }
        // WAL lets a second desk read while one writes; FULL makes every commit survive a
        // power cut. A reader changes nothing, not even the journal mode.
        QString message;
        const bool ready = access == Access::ReadOnly
            ? execute(db, QStringLiteral("PRAGMA query_only=ON"), &message)
            : execute(db, QStringLiteral("PRAGMA journal_mode=WAL"), &message)
                && execute(db, QStringLiteral("PRAGMA synchronous=FULL"), &message)
                && execute(db, QStringLiteral("PRAGMA foreign_keys=OFF"), &message);
        if (!ready) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error, message);
        }
    }
    m_path = path;
    m_address = DatabaseAddress::ofFile(path);
    m_engine = Engine::File;
    m_readOnly = access == Access::ReadOnly;
    m_generation = 0;
    m_dataVersion = -1;
    loadLoggedTables();
    return true;
}

bool Store::isDatabaseFile(const QString &path)
{
    // Asked through SQLite, never through a descriptor of our own: closing any descriptor of a
    // file drops every lock this process holds on it, and another program closing the school
    // would then take the write-ahead log, and this desk's next writes, away with it. SQLite
    // keeps its own descriptors open while a connection of this process holds locks.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) // an empty file is an empty database to SQLite
        return false;
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    // Called whatever rc is, since sqlite3_open_v2 can hand back a connection even on failure, and
    // closing a null handle is harmless.
    sqlite3_close(db);
    // A file another program holds locked is still a database.
    return rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

QString Store::fileProblem(const QString &path, Access access, Problem *kind)
{
    // Lets every early return below write *kind without testing for null; it starts at Other for
    // the returns that name no other kind.
    Problem ignored;
    if (!kind)
        kind = &ignored;
    *kind = Problem::Other;
    const QString notDatabase
        = QStringLiteral("Ce fichier n'est pas une base de données Tavelo : %1").arg(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) {
        *kind = info.isFile() ? Problem::NotDatabase : Problem::Other;
        return info.isFile() ? notDatabase
                             : QStringLiteral("La base de données est introuvable : %1").arg(path);
    }
    // SQLite writes its -wal and -shm files beside the database.
    if (access == Access::ReadWrite
        && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
        return databaseReadOnlyText(path);
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // With extended codes, sqlite3_errstr names the exact cause; the switch masks rc with 0xff
        // to recover the primary code, e.g. SQLITE_BUSY_RECOVERY, 261 = 5 | (1 << 8), becomes
        // SQLITE_BUSY, 5.
        sqlite3_extended_result_codes(db, 1);
        // Long enough for another desk's commit, short enough not to look like a hang.
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    // sqlite3_errstr depends only on the code, so its text can be taken now and still be used
    // after the handle is closed.
    const QString engineText = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    switch (rc & 0xff) {
    case SQLITE_OK:
        *kind = Problem::None;
        return {};
    case SQLITE_NOTADB:
        *kind = Problem::NotDatabase;
        return notDatabase;
    case SQLITE_CORRUPT:
        *kind = Problem::Damaged;
        return QStringLiteral("La base de données est endommagée (%1) : restaurez une "
                              "sauvegarde.")
            .arg(path);
    default:
        break;
    }
    if (const QString cause = sqliteCauseText(rc); !cause.isEmpty())
        return cause;
    // Reading a database in WAL needs room for its -shm file.
    const QStorageInfo disk(info.absolutePath());
    // Less than 1 MiB (1 << 20 = 1048576 bytes) free in the file's folder counts as a full disk; a
    // folder whose storage cannot be queried skips this test.
    if (disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20))
        return diskFullText();
    return QStringLiteral("Impossible de lire la base de données %1 : %2").arg(path, engineText);
}

bool Store::create(const QString &path, QString *error)
{
    // Made here, owner-only and only if absent, so that SQLite and its -wal and -shm files (which
    // take the mode of the database) never open the school to other users of the machine.
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL fails with EEXIST when the file exists, even one made after any earlier check; 0600
    // gives read and write to the owner only, and the umask can only remove bits.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return fail(error, QStringLiteral("Une base de données existe déjà : %1").arg(path));
        return fail(error,
                    QStringLiteral("Impossible de créer la base de données %1 : %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    // A connection of its own, because create() is static and must not disturb the name of any
    // open store.
    const QString name = nextConnectionName();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = fail(error,
                      QStringLiteral("Impossible de créer la base de données : %1")
                          .arg(db.lastError().text()));
        } else {
            // The journal mode and sync level are set before the transaction opens, since SQLite
            // cannot change the journal mode inside a transaction.
            ok = execute(db, QStringLiteral("PRAGMA journal_mode=WAL"), error)
                && execute(db, QStringLiteral("PRAGMA synchronous=FULL"), error)
                && db.transaction();
            // After the first failure, ok stays false and the remaining statements are skipped, so
            // error keeps the first message.
            for (const TableDef &t : Schema::tables()) {
                if (ok)
                    ok = execute(db, Schema::createStatement(t), error);
            }
            for (const TableDef &t : Schema::ownTables()) {
                for (const QString &sql : owntables::createStatements(t, Engine::File)) {
                    if (ok)
                        ok = execute(db, sql, error);
                }
            }
            // The commit is attempted only when every statement succeeded; closing an unfinished
            // transaction rolls it back.
            ok = ok && db.commit();
            db.close();
        }
    }
    // Runs after the scope above has destroyed its local handle, so no copy of the connection
    // remains.
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        // The partial file and SQLite's side files are removed, so a second attempt at the same
        // path is not refused as already existing.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }
    return ok;
}

void Store::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // The kept prepared INSERTs belong to this connection and are finalized before it closes, so
    // none outlives it.
    for (auto &[sql, cached] : m_inserts)
        sqlite3_finalize(cached.statement);
    m_inserts.clear();
    {
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    // The engine and read-only flag keep their last values; the next open sets them again.
    m_path.clear();
    m_address = {};
    m_logged.clear();
}

bool Store::tableExists(QStringView name)
{
    if (m_engine == Engine::File)
        return connection().tables().contains(name.toString());
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    // to_regclass takes the quoted name, so case is kept, and returns NULL instead of an error for
    // a missing table.
    q.addBindValue(quoteIdentifier(name));
    return q.exec() && q.next() && q.value(0).toBool();
}

std::vector<const TableDef *> Store::schoolTables()
{
    std::vector<const TableDef *> tables;
    for (const TableDef &t : Schema::tables())
        tables.push_back(&t);
    for (const TableDef &t : Schema::ownTables()) {
        // The schema's tables are always listed; the program's own appear only when this database
        // already holds them.
        if (tableExists(t.name))
            tables.push_back(&t);
    }
    return tables;
}

bool Store::holdsSchool(bool *holds, QString *error)
{
    *holds = false;
    if (!isOpen())
        return fail(error, QStringLiteral("La base de données n'est pas ouverte."));
    for (const auto *list : {&Schema::tables(), &Schema::ownTables()}) {
        for (const TableDef &t : *list)
            *holds = *holds || tableExists(t.name);
    }
    *holds = *holds || tableExists(changelog::Table);
    return true;
}

bool Store::createTables(QString *error)
{
    QSqlDatabase db = connection();
    for (const TableDef &t : Schema::tables()) {
        // Stops at the first failure without undoing earlier tables; undoing them is left to the
        // caller's transaction.
        if (!detail::execute(db, Schema::createStatement(t, m_engine), error))
            return false;
    }
    for (const TableDef &t : Schema::ownTables()) {
        for (const QString &sql : owntables::createStatements(t, m_engine)) {
            if (!detail::execute(db, sql, error))
                return false;
        }
    }
    return true;
}

Store::ReadSnapshot::ReadSnapshot(Store &store)
    : m_store(store)
{
    // A snapshot is begun only when the connection yields an engine handle; m_held records it so
    // the destructor ends only what was begun.
    if (const EngineHandle db = engineHandle(store.connection()))
        m_held = beginSnapshot(db);
}

Store::ReadSnapshot::~ReadSnapshot()
{
    if (m_held)
        run(engineHandle(m_store.connection()), "COMMIT");
}

bool Store::dropTables(QString *error)
{
    for (const auto *list : {&Schema::tables(), &Schema::ownTables()}) {
        for (const TableDef &t : *list) {
            // IF EXISTS lets a school missing some tables be cleared; CASCADE also drops what
            // depends on each table.
            if (!runStatement(
                    QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(quoteIdentifier(t.name)),
                    error))
                return false;
        }
    }
    // The logged-table list is reloaded, since the triggers went with the dropped tables.
    loadLoggedTables();
    return true;
}

bool Store::restartLog(QString *error)
{
    // Without a change log there is nothing to restart, and this counts as success.
    if (!tableExists(changelog::Table))
        return true;
    const QString log = quoteIdentifier(changelog::Table);
    const QString position = quoteIdentifier(changelog::Position);
    // Adds a marker entry with an empty table name and no key, then deletes every entry below the
    // largest position: if positions 1 to 40 are kept and the marker takes 41, only 41 remains.
    return runStatement(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('', NULL)")
                            .arg(log, quoteIdentifier(changelog::TableName),
                                 quoteIdentifier(changelog::Key)),
                        error)
        && runStatement(QStringLiteral("DELETE FROM %1 WHERE %2 < (SELECT max(%2) FROM %1)")
                            .arg(log, position),
                        error);
}

bool Store::isSuperuser()
{
    // A file has no server roles, so it is never superuser.
    if (m_engine == Engine::File)
        return false;
    QSqlQuery q(connection());
    // A failed query or a missing role row also answers false.
    return q.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"))
        && q.next() && q.value(0).toBool();
}

bool Store::runStatement(const QString &sql, QString *error)
{
    QSqlDatabase db = connection();
    return detail::execute(db, sql, error);
}

bool Store::checkTable(const TableDef &table, QString *error)
{
    QSqlDatabase db = connection();
    // Qt's PostgreSQL driver folds a name to lower case unless it is quoted.
    const QSqlRecord record = db.record(m_engine == Engine::Server ? quoteIdentifier(table.name)
                                                                   : table.name.toString());
    // An empty record means the table is not there.
    if (record.isEmpty()) {
        return fail(
            error,
            QStringLiteral("La table « %1 » est absente de la base de données.").arg(table.name));
    }
    // Each schema field must appear by name; columns the schema does not name are not refused.
    for (const FieldDef &f : table.fields) {
        if (record.indexOf(f.name.toString()) < 0) {
            return fail(error,
                        QStringLiteral("Le champ « %1 » est absent de la table « %2 ».")
                            .arg(f.name, table.name));
        }
    }
    return true;
}

} // namespace tavelo
