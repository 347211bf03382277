/*
 * Reads a set of tables from a file or server database, taking each from a column snapshot file
 * when the change log shows the snapshot is current, and writes a fresh snapshot when some table
 * had to be read from the database. readTablesAt first opens one connection to check the snapshot
 * and size each table. It then hands tables out largest first to at most two workers, which share
 * an atomic index and fill distinct entries of reads. A snapshot is stamped by an anchor row in
 * the change log: writeAnchor inserts that row with a random token, and snapshotHolds later finds
 * the row at the stamped position and compares the token.
 */
#include "columnsnapshot.h"
#include "fields.h"
#include "store.h"
#include "storeinternal.h"

#include <QRandomGenerator>
#include <algorithm>
#include <thread>

namespace tavelo {

using namespace detail;

namespace {

// Whether the snapshot's anchor is still in the log as written, and not so far behind that
// bringing its tables up to date would cost more than reading them.
bool snapshotHolds(EngineHandle db, const ColumnSnapshot::Stamp &stamp)
{
    // The anchor may trail the log's newest position by at most this many entries: with the anchor
    // at 1000 and the newest entry at 40000 the gap is 39000, and the snapshot holds.
    constexpr qint64 MostBehind = 50000;
    bool holds = false;
    // The row at the stamped position must be an anchor entry whose key equals the token, while
    // the subquery gives the newest position in the whole log. If no row sits at that position,
    // the callback never runs and holds stays false.
    selectIntegers(db,
                   QStringLiteral("SELECT CASE WHEN %1 = ? THEN 1 ELSE 0 END, %2, "
                                  "(SELECT max(%3) FROM %4) FROM %4 WHERE %3 = ?")
                       .arg(quoteIdentifier(changelog::TableName), quoteIdentifier(changelog::Key),
                            quoteIdentifier(changelog::Position),
                            quoteIdentifier(changelog::Table)),
                   {ColumnSnapshot::Anchor.toString(), QVariant::fromValue(stamp.position)}, 3,
                   [&](const std::vector<qint64> &values, const std::vector<bool> &nulls) {
                       // A null key or a different token means the entry at that position is not
                       // this snapshot's anchor.
                       holds = values[0] == 1 && !nulls[1] && values[1] == stamp.token
                           && values[2] - stamp.position <= MostBehind;
                   });
    return holds;
}

// Adds the anchor of a new snapshot to the log, after every table in it was read.
bool writeAnchor(const DatabaseAddress &address, ColumnSnapshot::Stamp &stamp)
{
    // Opens its own connection, read-write on a file, because the connections used for reading are
    // opened read-only.
    EngineHandle db;
    if (address.isServer()) {
        db.server = connectServer(address.server, nullptr);
    } else if (sqlite3_open_v2(address.file.toUtf8().constData(), &db.file,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
               == SQLITE_OK) {
        sqlite3_busy_timeout(db.file, 2000);
    }
    // Shifting the 64 random bits right by one clears the sign bit, so the token is never negative
    // as a qint64.
    stamp.token = qint64(QRandomGenerator::system()->generate64() >> 1);
    // On a server the entry takes its turn among the writers, as every write of the log does.
    const QString lock
        = QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(changelog::WriteLock);
    // On a file the lock query is skipped; on a server the transaction-level advisory lock is held
    // until COMMIT or ROLLBACK.
    bool ok = db && run(db, "BEGIN")
        && (db.file || selectIntegers(db, lock, {}, 0, [](const auto &, const auto &) {}));
    qint64 position = -1;
    // The position the log gives the anchor row comes back through RETURNING; a position of zero
    // or less counts as a failure and leads to a rollback.
    ok = ok
        && selectIntegers(
             db,
             QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) RETURNING %4")
                 .arg(quoteIdentifier(changelog::Table), quoteIdentifier(changelog::TableName),
                      quoteIdentifier(changelog::Key), quoteIdentifier(changelog::Position)),
             {ColumnSnapshot::Anchor.toString(), QVariant::fromValue(stamp.token)}, 1,
             [&](const std::vector<qint64> &values, const std::vector<bool> &) {
                 position = values[0];
             })
        && position > 0 && run(db, "COMMIT");
    if (!ok && db)
        run(db, "ROLLBACK");
    // Set even on failure, when it stays -1; writeSnapshotAt only saves the stamp when true is
    // returned.
    stamp.position = position;
    // Called for both engines, since sqlite3_close does nothing with a null handle.
    sqlite3_close(db.file);
    if (db.server)
        PQfinish(db.server);
    return ok;
}

// Credentials stay in the database alone.
bool snapshotKeeps(const TableDef &table)
{
    return table.name != tables::Utilisateurs;
}

} // namespace

void Store::readTablesAt(const DatabaseAddress &address,
                         const std::vector<const TableDef *> &tables,
                         const std::vector<bool> &logged, std::vector<TableRead> &reads,
                         std::atomic<int> *done, std::atomic<quint64> *rowsRead,
                         const ReadOptions &options)
{
    // Each table's result lands at its own index, so the vector is sized before any worker runs
    // and no two threads write the same element.
    reads.clear();
    reads.resize(tables.size());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most two workers, and never more than the cores or the tables: 5 tables on 8 cores give
    // 2, one table gives 1, and an empty list still gives 1.
    const unsigned workers = std::min({2u, cores, unsigned(std::max<size_t>(tables.size(), 1))});
    const QString path = address.file;
    const QByteArray file = path.toUtf8();
    // Reading connections are read-only and wait longer on a busy file; the error text is filled
    // only when the caller passes somewhere to put it.
    auto connect = [&](EngineHandle &db, QString *error) {
        if (address.isServer()) {
            db.server = connectServer(address.server, error);
            return db.server != nullptr;
        }
        const bool opened = sqlite3_open_v2(file.constData(), &db.file,
                                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK;
        if (opened)
            sqlite3_busy_timeout(db.file, 10000);
        else if (error)
            *error = engineMessage(db);
        return opened;
    };
    auto disconnect = [](EngineHandle &db) {
        sqlite3_close(db.file);
        if (db.server)
            PQfinish(db.server);
        db = {};
    };
    // A snapshot is only as good as the log that vouches for it: every table must be logged.
    const QString snapshotFile = address.snapshotFile();
    // An empty snapshot path, or any table that is not logged, turns off both reading and writing
    // a snapshot.
    const bool allLogged = !snapshotFile.isEmpty()
        && std::all_of(logged.begin(), logged.end(), [](bool l) { return l; });
    ColumnSnapshot snapshot;
    std::vector<const ColumnSnapshot::Entry *> saved(tables.size(), nullptr);
    // Biggest tables first, so that the threads end together.
    std::vector<std::pair<qint64, size_t>> order;
    {
        // This first connection only decides whether the snapshot may be used and estimates each
        // table's size; it is closed before the workers start.
        EngineHandle db;
        const bool opened = connect(db, nullptr);
        const bool useSnapshot = opened && options.useSnapshot && allLogged
            && snapshot.open(snapshotFile) && snapshotHolds(db, snapshot.stamp());
        for (size_t i = 0; i < tables.size(); ++i) {
            // A table gets a snapshot entry only when the snapshot holds and keeps that table; a
            // null entry means the table is read from the database.
            if (useSnapshot && snapshotKeeps(*tables[i]))
                saved[i] = snapshot.entry(*tables[i]);
            // The size is the snapshot's row count, or else the table's largest key, which needs
            // no scan of the rows; it stays 0 when the connection failed.
            qint64 rows = 0;
            if (saved[i])
                rows = qint64(saved[i]->rows);
            else if (opened)
                selectIntegers(db,
                               QStringLiteral("SELECT max(%1) FROM %2")
                                   .arg(quoteIdentifier(tables[i]->key().name),
                                        quoteIdentifier(tables[i]->name)),
                               {}, 1, [&rows](const std::vector<qint64> &values, const auto &) {
                                   rows = values[0];
                               });
            order.emplace_back(rows, i);
        }
        disconnect(db);
    }
    // Descending by size, with ties going to the higher index first.
    std::sort(order.begin(), order.end(), std::greater<>());
    // Shared cursor into order: each fetch_add hands one table to exactly one worker.
    std::atomic<size_t> next{0};
    auto work = [&] {
        EngineHandle db;
        QString connectError;
        bool tried = false;
        bool opened = false;
        for (size_t n; (n = next.fetch_add(1)) < order.size();) {
            const size_t i = order[n].second;
            TableRead &read = reads[i];
            // If the saved entry fails to load, the table falls through to a normal read from the
            // database.
            if (saved[i] && snapshot.load(*saved[i], *tables[i], read.columns)) {
                read.mark = saved[i]->mark;
                read.fromSnapshot = true;
                if (done)
                    done->fetch_add(1);
                continue;
            }
            // A worker opens its connection once, and only when a table needs the database, so a
            // worker that serves only snapshot tables never connects.
            if (!tried) {
                opened = connect(db, &connectError);
                tried = true;
            }
            emptyColumns(*tables[i], read.columns);
            // Once the connection has failed, every later table of this worker gets the same
            // connection error.
            if (!opened) {
                read.error = QStringLiteral("Impossible d'ouvrir la base de données : %1")
                                 .arg(connectError);
            } else if (!readTableFast(db, *tables[i], logged[i], read.columns, &read.error,
                                      &read.mark, rowsRead, options.cancel)
                       && read.error.isEmpty()) {
                // Covers a read that failed without leaving its own message.
                read.error
                    = QStringLiteral("Lecture de la table « %1 » impossible.").arg(tables[i]->name);
            }
            // done counts finished tables whether they succeeded or not, so it reaches the table
            // count in every case.
            if (done)
                done->fetch_add(1);
        }
        disconnect(db);
    };
    std::vector<std::thread> threads;
    // The calling thread is the last worker, so only workers minus one threads are started.
    for (unsigned t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();

    // A new snapshot when a table had to be read from the file and the school is big enough for
    // it to matter.
    if (!options.writeSnapshot || !allLogged || (options.cancel && options.cancel->load()))
        return;
    bool fromFile = false;
    std::vector<const std::vector<Column> *> columns;
    std::vector<qint64> marks;
    for (size_t i = 0; i < tables.size(); ++i) {
        // Any failed read cancels the write, because the snapshot must cover every table.
        if (!reads[i].error.isEmpty())
            return;
        // Only kept tables count: a table left out of snapshots always comes from the database and
        // does not by itself call for a new snapshot.
        fromFile = fromFile || (snapshotKeeps(*tables[i]) && !reads[i].fromSnapshot);
        columns.push_back(&reads[i].columns);
        marks.push_back(reads[i].mark);
    }
    if (fromFile)
        writeSnapshotAt(address, tables, columns, marks);
}

void Store::writeSnapshotAt(const DatabaseAddress &address,
                            const std::vector<const TableDef *> &tables,
                            const std::vector<const std::vector<Column> *> &columns,
                            const std::vector<qint64> &marks)
{
    quint64 rows = 0;
    std::vector<const TableDef *> keptTables;
    std::vector<const std::vector<Column> *> keptColumns;
    std::vector<qint64> keptMarks;
    for (size_t i = 0; i < tables.size(); ++i) {
        // A negative mark on any table abandons the whole snapshot, even when that table would not
        // be kept.
        if (marks[i] < 0)
            return;
        if (!snapshotKeeps(*tables[i]))
            continue;
        // Rows are counted by the length of the first column, over kept tables only; a table with
        // no columns adds nothing.
        rows += columns[i]->empty() ? 0 : columns[i]->front().size();
        keptTables.push_back(tables[i]);
        keptColumns.push_back(columns[i]);
        keptMarks.push_back(marks[i]);
    }
    if (rows < ColumnSnapshot::MinimumRows.load())
        return;
    ColumnSnapshot::Stamp stamp;
    // The anchor goes into the log first; if it cannot be written, no snapshot file is saved.
    if (!address.snapshotFile().isEmpty() && writeAnchor(address, stamp))
        ColumnSnapshot::save(address.snapshotFile(), stamp, keptTables, keptColumns, keptMarks);
}

} // namespace tavelo
