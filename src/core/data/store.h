#pragma once

#include "column.h"
#include "databaseaddress.h"
#include "filterexpression.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace tavelo {

namespace detail {
struct EngineHandle;
}

// What a desk saw of a table: its log position when read, and the positions of its own writes
// since. A write given it refuses, writing nothing, a row another desk changed after that: never
// an update lost over someone else's.
struct SeenAt
{
    qint64 mark = -1;
    const std::vector<std::pair<qint64, qint64>> *own = nullptr;
};

class Store;

// Told of each row a watched table gains, changes or loses through Store::insert, insertMany,
// update, updateMany or remove, inside the write's own transaction: what the watcher writes
// lands with the write or not at all, and a refusal fails the write. Bulk writes (imports,
// derived tables rebuilt) are not told.
class WriteWatcher
{
public:
    enum class Kind { Insert, Update, Delete };
    struct Write
    {
        const TableDef *table = nullptr;
        Kind kind = Kind::Insert;
        qint64 key = 0;
        std::vector<QVariant> before; // the row as it stood: Update and Delete
        std::vector<QVariant> after; // the row as it stands now: Insert and Update
    };
    virtual ~WriteWatcher() = default;
    virtual bool watches(const TableDef &table, Kind kind) const = 0;
    virtual bool written(Store &store, const std::vector<Write> &writes, QString *error) = 0;
};

// The connection to the school's database file. Reads tables whole; inserts, updates and
// deletes rows by key, each write in its own transaction. Identifiers are quoted and values
// always bound. A failed write is rolled back and reported in words.
class Store
{
    struct CachedInsert;

public:
    Store();
    ~Store();
    Q_DISABLE_COPY_MOVE(Store)

    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing database file; never creates one, and refuses a file that is not a
    // database. `password` goes to the engine, which for a SQLite file has no use for it. A
    // read-only connection writes nothing to the file.
    bool open(const QString &path, const QString &password, QString *error,
              Access access = Access::ReadWrite);
    // The same for either engine. A server is reached with the libpq keywords of the address
    // (its password from ~/.pgpass, never from here); a read-only connection there runs every
    // transaction read-only.
    bool open(const DatabaseAddress &address, const QString &password, QString *error,
              Access access = Access::ReadWrite);
    // Makes a new database file, readable by its owner only, with every table of the schema.
    // Refuses to touch an existing file, even one that appears meanwhile.
    static bool create(const QString &path, QString *error);
    static bool isDatabaseFile(const QString &path);
    // What keeps a file from being opened. A file that is no database or a damaged one needs a
    // restore; the others go away once their cause is dealt with.
    enum class Problem { None, NotDatabase, Damaged, Other };
    // Why the file at `path` cannot be opened for `access`, in French with what to do (not a
    // database, damaged, locked by another program, read-only, full disk); empty when it can.
    static QString fileProblem(const QString &path, Access access, Problem *kind = nullptr);
    void close();
    bool isOpen() const;
    // The file's path; empty on a server.
    QString path() const { return m_path; }
    DatabaseAddress address() const { return m_address; }
    Engine engine() const { return m_engine; }
    // Whether any table of the schema or the change log is there already.
    bool holdsSchool(bool *holds, QString *error);
    // The 19 tables, then the program's own ones this database holds.
    std::vector<const TableDef *> schoolTables();
    bool hasTable(QStringView name) { return tableExists(name); }
    // Makes the tables of the schema and the program's own on a server, within the transaction
    // open; the log and its triggers come with trackChanges().
    bool createTables(QString *error);
    // Makes the program's own tables that are missing, in one transaction (a read-only
    // connection makes none); `present` receives the ones there now.
    bool addOwnTables(std::vector<const TableDef *> *present, QString *error);
    // The server role this connection logs in as can do anything on the whole server.
    bool isSuperuser();
    bool isReadOnly() const { return m_readOnly; }
    QSqlDatabase connection() const;

    bool checkTable(const TableDef &table, QString *error);
    // `mark` receives the change log position the rows were read at (see changelog.h), or -1
    // when the table's changes are not logged.
    bool readTable(const TableDef &table, std::vector<Column> &columns, QString *error,
                   qint64 *mark = nullptr);
    // Reads the rows of `table` that `filter` may match, fewer than the whole table when part
    // of it can be asked of the engine; the filter itself is still to be applied to them.
    bool readMatching(const TableDef &table, const FilterExpression &filter,
                      std::vector<Column> &columns, QString *error);
    // Hands every row of `table`, in key order, to `take` as a read would hold its values, and
    // keeps none: a list of any length is written for what the engine's own read costs. `take`
    // returns false to stop the read, which then fails.
    // With a filter, only the rows it keeps: picked by the engine when it can tell them
    // exactly, else read into memory and filtered there.
    using RowSink = std::function<bool(const std::vector<RawValue> &row)>;
    bool streamRows(const TableDef &table, const RowSink &take, QString *error,
                    const FilterExpression *filter = nullptr);
    struct TableRead
    {
        std::vector<Column> columns;
        QString error;
        qint64 mark = -1;
        // Read from the column snapshot beside the file: to be brought up to date from `mark`.
        bool fromSnapshot = false;
    };
    struct ReadOptions
    {
        // Take the tables from the column snapshot when it still holds (see columnsnapshot.h).
        bool useSnapshot = false;
        // Write a new snapshot when a table had to be read from the file (a read-write desk).
        bool writeSnapshot = false;
        // Set to stop reading: the reads not done end with an error.
        const std::atomic<bool> *cancel = nullptr;
    };
    // Reads several tables whole, on as many threads as the machine has cores (two at most are
    // worth it), each with a read connection of its own, so that it may run on a worker thread
    // while this store serves the GUI thread. `reads[i].error` is empty when table i was read;
    // `done` counts the tables read so far.
    static void readTablesAt(const DatabaseAddress &address,
                             const std::vector<const TableDef *> &tables,
                             const std::vector<bool> &logged, std::vector<TableRead> &reads,
                             std::atomic<int> *done, std::atomic<quint64> *rowsRead,
                             const ReadOptions &options);
    // Writes the column snapshot of tables read whole from the file at `path` (each at its log
    // mark), so that the next start reads them at the speed of the disk. Nothing is written for
    // a small school or when a table was read without the log.
    static void writeSnapshotAt(const DatabaseAddress &address,
                                const std::vector<const TableDef *> &tables,
                                const std::vector<const std::vector<Column> *> &columns,
                                const std::vector<qint64> &marks);

    // Change tracking, so that a refresh reads only the rows other desks changed. Adds the log
    // and its triggers where they are missing, in one transaction; a read-only or locked file
    // stays without them and its tables are then re-read whole.
    bool trackChanges(const std::vector<const TableDef *> &tables, QString *error);
    bool isLogged(const TableDef &table) const;
    // The last trackChanges() had to add the log or triggers: rows may have changed unlogged.
    bool trackingAdded() const { return m_trackingAdded; }
    // Moves on whenever the file may hold changes this connection has not seen: its own
    // commits and, on SQLite, any other connection's commit (data_version). An engine without
    // such a signal moves on at every call.
    quint64 generation();
    // The log positions of this connection's last write, first and last; empty for a table
    // whose changes are not logged.
    std::pair<qint64, qint64> lastWrite() const { return m_lastWrite; }
    // The rows of `table` changed after log position `since`, except the ones only this desk
    // changed (`own`, ranges of log positions): `columns` holds those still there, `gone` the
    // keys no longer there. `whole` asks for the table to be read whole instead (the log was
    // trimmed past `since`).
    struct Changes
    {
        std::vector<Column> columns;
        std::vector<qint64> gone;
        qint64 mark = -1;
        bool whole = false;
    };
    bool readChanges(const TableDef &table, qint64 since,
                     const std::vector<std::pair<qint64, qint64>> &own, Changes &changes,
                     QString *error);
    // Rows read from the tables by this store since it was made: what refreshes cost.
    quint64 rowsRead() const { return m_rowsRead.load(); }

    // `values` holds one value per field, in schema order, already of the field's type; the key
    // is assigned by the engine and returned.
    bool insert(const TableDef &table, const std::vector<QVariant> &values, qint64 *newKey,
                QString *error);
    // All rows in one transaction: all land, or none.
    bool insertMany(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                    std::vector<qint64> *newKeys, QString *error);
    // Both refuse, writing nothing, when the row is gone (another desk deleted it).
    bool update(const TableDef &table, qint64 key,
                const std::vector<std::pair<int, QVariant>> &changes, QString *error,
                const SeenAt &seen = {});
    bool remove(const TableDef &table, qint64 key, QString *error, const SeenAt &seen = {});
    // The same changes on every row of `keys`, in one transaction and one prepared statement;
    // refuses the whole write when one row is gone.
    bool updateMany(const TableDef &table, const std::vector<qint64> &keys,
                    const std::vector<std::pair<int, QVariant>> &changes, QString *error);

    // The watcher told of every later write (null for none); it outlives the store's use of it.
    void setWatcher(WriteWatcher *watcher) { m_watcher = watcher; }
    WriteWatcher *watcher() const { return m_watcher; }
    // One integer read within the transaction open, if any: `sql` is the program's own, its
    // values bound. Empty for no row or a null.
    std::optional<qint64> readInteger(const QString &sql, const QVariantList &binds,
                                      QString *error);

    // Rows added one at a time within one transaction, for imports too large to hold: nothing
    // lands unless commit() succeeds; dropping it unfinished rolls back.
    class BulkInsert
    {
    public:
        // Keep: rows come with their keys (a school moved between engines); the engine's key
        // sequence is then to be set after them (setKeySequence).
        enum class Keys { New, Keep };
        BulkInsert(Store &store, const TableDef &table, Keys keys = Keys::New);
        ~BulkInsert();
        Q_DISABLE_COPY_MOVE(BulkInsert)

        bool start(QString *error);
        // Deletes every row of the table within the same transaction, so that a derived table
        // is replaced whole or not at all.
        bool removeAll(QString *error);
        // Deletes the row of that key within the same transaction; refuses when it is gone.
        bool remove(qint64 key, QString *error);
        // `row` as for insertMany.
        bool add(const std::vector<QVariant> &row, QString *error, qint64 *newKey = nullptr);
        bool commit(QString *error);

    private:
        bool bindSqlite(const std::vector<QVariant> &row, QString *error);
        bool copyRow(const std::vector<QVariant> &row, QString *error);
        bool endCopy(QString *error);
        void finish();

        Store &m_store;
        const TableDef &m_table;
        Keys m_keys;
        qint64 m_added = 0;
        std::vector<int> m_bound;
        // The engine's own statement where the engine is SQLite: binding a value there costs
        // less than through a QVariant, and an import binds millions.
        sqlite3_stmt *m_statement = nullptr;
        // The store's kept statement, when m_statement is it.
        CachedInsert *m_cached = nullptr;
        std::unique_ptr<QSqlQuery> m_query;
        std::unique_ptr<QSqlQuery> m_delete;
        // Rows with their keys go to a server in COPY's text form, far faster than a statement
        // a row.
        bool m_copying = false;
        QByteArray m_copyBuffer;
        bool m_open = false;
    };

    // Reads made while it lives see one snapshot of the database (on a server, one
    // repeatable-read transaction): a copy of the school is the school as one moment saw it.
    class ReadSnapshot
    {
    public:
        explicit ReadSnapshot(Store &store);
        ~ReadSnapshot();
        Q_DISABLE_COPY_MOVE(ReadSnapshot)

    private:
        Store &m_store;
        bool m_held = false;
    };

    // On a server, within the transaction open: drops the tables of the schema, the program's
    // own and their triggers, keeping the change log, so that a school can be put in their place.
    bool dropTables(QString *error);
    // Within the transaction open, after every row was replaced: the log starts again after
    // one entry that names no row, so that every desk reads its tables whole.
    bool restartLog(QString *error);
    // After rows added with their keys: the next new key comes after the largest.
    bool setKeySequence(const TableDef &table, QString *error);
    // Runs a statement of the engine's own (a server's LOCK, a file's PRAGMA) within the
    // transaction open, if any.
    bool runStatement(const QString &sql, QString *error);

    // Several writes, of one table or several, in one transaction: the writes made while it is
    // open land together at commit() or not at all. A write that fails inside it fails the whole
    // transaction. The open tables do not see these rows until they are refreshed.
    class Transaction
    {
    public:
        explicit Transaction(Store &store);
        ~Transaction();
        Q_DISABLE_COPY_MOVE(Transaction)

        bool start(QString *error);
        bool commit(QString *error);

    private:
        Store &m_store;
        bool m_open = false;
    };

private:
    static bool readRowsFast(const detail::EngineHandle &db, const TableDef &table,
                             const QByteArray &sql, const QVariantList &binds,
                             std::vector<Column> &columns, QString *error,
                             std::atomic<quint64> *rowsRead,
                             const std::atomic<bool> *cancel = nullptr);
    static bool stepRows(const detail::EngineHandle &db, const TableDef &table,
                         const QByteArray &sql, const QVariantList &binds, const RowSink &take,
                         QString *error, std::atomic<quint64> *rowsRead,
                         const std::atomic<bool> *cancel = nullptr);
    static bool readTableFast(const detail::EngineHandle &db, const TableDef &table, bool logged,
                              std::vector<Column> &columns, QString *error, qint64 *mark,
                              std::atomic<quint64> *rowsRead,
                              const std::atomic<bool> *cancel = nullptr);
    bool readTableGeneric(const TableDef &table, std::vector<Column> &columns, QString *error);
    bool openServer(const QString &keywords, QString *error, Access access);
    bool tableExists(QStringView name);
    bool changedElsewhere(const TableDef &table, qint64 key, qint64 count, const SeenAt &seen);
    bool updateRows(const TableDef &table, const std::vector<qint64> &keys,
                    const std::vector<std::pair<int, QVariant>> &changes, QString *error,
                    const SeenAt &seen);
    bool watched(const TableDef &table, WriteWatcher::Kind kind) const;
    bool insertRows(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                    std::vector<qint64> *newKeys, QString *error);
    bool readRow(const TableDef &table, qint64 key, std::vector<QVariant> &row, QString *error);
    bool tellWatcher(const std::vector<WriteWatcher::Write> &writes, QString *error);
    bool begin(QString *error);
    bool commit(QString *error);
    void rollback();
    // Called inside a write's transaction, once its `count` log entries are in.
    void noteWrite(const TableDef &table, qint64 count);
    void loadLoggedTables();
    QStringList triggerNames();

    QString m_connectionName;
    QString m_path;
    DatabaseAddress m_address;
    Engine m_engine = Engine::File;
    bool m_readOnly = false;
    bool m_trackingAdded = false;
    std::vector<QString> m_logged; // tables whose writes the triggers log
    quint64 m_generation = 0;
    int m_dataVersion = -1;
    std::pair<qint64, qint64> m_lastWrite{-1, -1};
    std::atomic<quint64> m_rowsRead{0};
    // Writes within a Transaction open their own transaction at depth 2 and more.
    int m_depth = 0;
    bool m_failedInside = false;
    WriteWatcher *m_watcher = nullptr;
    bool m_watching = false;
    // One prepared INSERT a table, kept for the connection's life: a save of one row, and the
    // journal's rows beside it, then cost no statement compiled with its triggers each time.
    struct CachedInsert
    {
        sqlite3_stmt *statement = nullptr;
        bool inUse = false;
    };
    std::map<QString, CachedInsert> m_inserts;
};

QVariant toBindValue(const FieldDef &field, const QVariant &value, Engine engine = Engine::File);

} // namespace tavelo
