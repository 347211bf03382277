/*
 * Keeps a change log in the database through per-table triggers and reads from it what changed
 * after a remembered position. triggerNames feeds loadLoggedTables, which fills m_logged with the
 * tables carrying all three triggers; isLogged consults that list. trackChanges creates the log
 * and any missing triggers, trims old entries, then reloads the list. noteWrite records the log
 * range of the store's own last write, and readChanges later skips positions in such ranges while
 * rereading, within one snapshot, only the rows whose keys were logged. generation gives a counter
 * that moves when the data may have changed.
 */
#include "owntables.h"
#include "store.h"
#include "storeinternal.h"

#include <algorithm>
#include <iterator>

namespace tavelo {

using namespace detail;

// Asks the engine's catalogue for trigger names: PostgreSQL's pg_trigger without its internal
// triggers on a server, sqlite_master otherwise. A failed query yields an empty list, so every
// table then looks untriggered.
QStringList Store::triggerNames()
{
    QSqlQuery q(connection());
    if (!q.exec(m_engine == Engine::Server
                    ? QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal")
                    : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        return {};
    QStringList triggers;
    while (q.next())
        triggers << q.value(0).toString();
    return triggers;
}

void Store::loadLoggedTables()
{
    // Cleared first, so that a missing log table leaves no table logged and a reload drops tables
    // whose triggers have gone.
    m_logged.clear();
    // Which tables carry all three triggers: a table without them is refreshed whole.
    const QStringList triggers = triggerNames();
    // Without the log table, triggers alone are not enough to count a table as logged.
    if (!tableExists(changelog::Table))
        return;
    for (const auto *list : {&Schema::tables(), &Schema::ownTables()}) {
        for (const TableDef &t : *list) {
            bool all = true;
            // A table counts only when a trigger of each of the three kinds exists. With one
            // missing, some of its changes would reach no log entry.
            for (QStringView kind : {u"ajout", u"modification", u"suppression"})
                all = all && triggers.contains(changelog::triggerName(t, kind));
            if (all)
                m_logged.push_back(t.name.toString());
        }
    }
}

// Creates the store's own tables that are missing and reinstates guard triggers where any is
// absent, all in one transaction. On return `present` lists the tables that exist. On a closed or
// read-only store, or with nothing to run, it returns true and `present` holds only the tables
// that were found.
bool Store::addOwnTables(std::vector<const TableDef *> *present, QString *error)
{
    present->clear();
    QStringList statements;
    std::vector<const TableDef *> missing;
    const QStringList triggers = triggerNames();
    for (const TableDef &t : Schema::ownTables()) {
        if (!tableExists(t.name)) {
            missing.push_back(&t);
            statements << owntables::createStatements(t, m_engine);
            continue;
        }
        present->push_back(&t);
        // A restore drops every trigger that came in the archive, the guard's too.
        const QStringList guard = owntables::guardTriggers(t, m_engine);
        // A single missing guard trigger is enough to rerun all of that table's guard statements.
        if (std::any_of(guard.begin(), guard.end(),
                        [&triggers](const QString &name) { return !triggers.contains(name); }))
            statements << owntables::guardStatements(t, m_engine);
    }
    if (statements.isEmpty() || !isOpen() || m_readOnly)
        return true;
    if (!begin(error))
        return false;
    QSqlDatabase db = connection();
    for (const QString &sql : std::as_const(statements)) {
        if (!execute(db, sql, error)) {
            // Rolling back leaves no table half-created, and `present` then lists only the tables
            // that existed before.
            rollback();
            return false;
        }
    }
    if (!commit(error))
        return false;
    // The created tables are appended only after the commit has succeeded.
    present->insert(present->end(), missing.begin(), missing.end());
    return true;
}

bool Store::isLogged(const TableDef &table) const
{
    return std::find(m_logged.begin(), m_logged.end(), table.name) != m_logged.end();
}

// Makes sure that the log table exists and that each table of `tables` not yet logged gets its
// triggers. It also trims the log, all in one transaction. m_trackingAdded is set before anything
// runs and tells whether log or trigger statements were queued.
bool Store::trackChanges(const std::vector<const TableDef *> &tables, QString *error)
{
    m_trackingAdded = false;
    if (!isOpen() || m_readOnly)
        return true;
    QSqlDatabase db = connection();
    const bool server = m_engine == Engine::Server;
    bool logExists = tableExists(changelog::Table);
    qint64 trimTo = -1;
    if (logExists) {
        QSqlQuery q(db);
        // Example with Kept = 1000: a minimum of 1 and a maximum of 1500 span 1499, so trimTo is
        // 500 and positions 1..500 are deleted, leaving 501..1500. An empty log returns a null
        // minimum and trims nothing.
        if (q.exec(
                QStringLiteral("SELECT min(%1), max(%1) FROM %2")
                    .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table)))
            && q.next() && !q.value(0).isNull()
            && q.value(1).toLongLong() - q.value(0).toLongLong() >= changelog::Kept)
            trimTo = q.value(1).toLongLong() - changelog::Kept;
    }
    QStringList statements;
    if (!logExists)
        statements << (server ? changelog::serverCreateStatements()
                              : changelog::createStatements());
    for (const TableDef *t : tables) {
        if (!isLogged(*t))
            statements << (server ? changelog::serverTriggerStatements(*t)
                                  : changelog::triggerStatements(*t));
    }
    // Set before the trim is queued, so trimming alone does not count as tracking added.
    m_trackingAdded = !statements.isEmpty();
    if (trimTo >= 0) {
        statements << QStringLiteral("DELETE FROM %1 WHERE %2 <= %3")
                          .arg(quoteIdentifier(changelog::Table),
                               quoteIdentifier(changelog::Position))
                          .arg(trimTo);
    }
    if (statements.isEmpty())
        return true;
    if (!begin(error))
        return false;
    for (const QString &sql : statements) {
        if (!execute(db, sql, error)) {
            rollback();
            return false;
        }
    }
    if (!commit(error))
        return false;
    // Reloaded from the catalogue rather than assumed, so m_logged reflects the triggers that now
    // exist.
    loadLoggedTables();
    return true;
}

quint64 Store::generation()
{
    sqlite3 *db = m_engine == Engine::File ? sqliteHandle(connection()) : nullptr;
    if (!db)
        return ++m_generation;
    sqlite3_stmt *statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    // A failed read leaves version at -1 and always bumps the counter, so an unknown state is
    // never taken for no change.
    if (version < 0 || version != m_dataVersion)
        ++m_generation;
    m_dataVersion = version;
    return m_generation;
}

// Records the log positions that a write producing `count` entries just added, so that readChanges
// can skip them as the store's own. It has to run before another writer can append. Example: a
// newest position of 120 with a count of 3 gives the range 118..120.
void Store::noteWrite(const TableDef &table, qint64 count)
{
    // Reset first, so a write that cannot be noted leaves no stale range from an earlier one.
    m_lastWrite = {-1, -1};
    const EngineHandle db = engineHandle(connection());
    // The watcher's own writes are nobody's to note: a save then costs no log reads for them.
    if (!db || !isLogged(table) || count <= 0 || m_watching)
        return;
    // Within the write's transaction its entries are the newest ones.
    const qint64 last = logPosition(db);
    // An empty log gives 0 and a failed query gives -1, and neither yields a range.
    if (last > 0)
        m_lastWrite = {last - count + 1, last};
}

// Fills `changes` with the current rows of `table` whose keys were logged after `since`, ignoring
// entries inside the `own` ranges. Keys that were logged but are now absent go to `gone`, and
// `mark` becomes the newest position seen. It asks for a whole refresh instead when there is no
// handle, the table isn't logged, `since` is negative, or the log was trimmed past `since`.
bool Store::readChanges(const TableDef &table, qint64 since,
                        const std::vector<std::pair<qint64, qint64>> &own, Changes &changes,
                        QString *error)
{
    changes = Changes();
    const EngineHandle db = engineHandle(connection());
    if (!db || !isLogged(table) || since < 0) {
        changes.whole = true;
        return true;
    }
    // The log and the rows from one snapshot.
    const bool snapshot = beginSnapshot(db);
    auto failed = [&] {
        const QString message = QStringLiteral("Lecture de la table « %1 » impossible : %2")
                                    .arg(table.name, engineMessage(db));
        if (snapshot)
            run(db, "ROLLBACK");
        return fail(error, message);
    };
    // A file read that cannot open its snapshot fails. A server already inside a transaction reads
    // within it instead.
    if (!snapshot && db.file)
        return failed();
    const qint64 oldest = oldestLogPosition(db);
    // Example: with since 40 and oldest 45, positions 41..44 were trimmed, so changes may be
    // missing and the table is reread whole. With oldest 41 it continues. An empty log gives -1,
    // which never forces this.
    if (oldest > since + 1) {
        if (snapshot)
            run(db, "COMMIT");
        changes.whole = true;
        return true;
    }
    // Starts at `since`, so when no new entry exists the mark stays where it was.
    changes.mark = since;
    std::vector<qint64> keys;
    const bool listed = selectIntegers(
        db,
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %1 > ?")
            .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Key),
                 quoteIdentifier(changelog::Table), quoteIdentifier(changelog::TableName)),
        {table.name.toString(), QVariant::fromValue(since)}, 2,
        [&](const std::vector<qint64> &values, const std::vector<bool> &nulls) {
            const qint64 position = values[0];
            // Own entries still advance the mark, so they are not looked at again next time.
            changes.mark = std::max(changes.mark, position);
            const bool mine = std::any_of(own.begin(), own.end(), [position](const auto &range) {
                return range.first <= position && position <= range.second;
            });
            if (!mine && !nulls[1])
                keys.push_back(values[1]);
        });
    if (!listed)
        return failed();
    // Sorted and deduplicated: a key changed many times is read once, and set_difference below
    // needs sorted input.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    emptyColumns(table, changes.columns);
    // A few hundred keys a statement keeps well under any engine's parameter limit.
    constexpr size_t Chunk = 500;
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    // Example: 1234 keys give three statements, with 500, 500 and 234 parameters.
    for (size_t from = 0; from < keys.size(); from += Chunk) {
        QVariantList chunk;
        QStringList marks;
        for (size_t i = from; i < std::min(keys.size(), from + Chunk); ++i) {
            chunk << QVariant::fromValue(keys[i]);
            marks << QStringLiteral("?");
        }
        // Ordered by key, and the chunks come in ascending key order, so the key column ends up
        // sorted for set_difference.
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY %3")
                                   .arg(names.join(u','), quoteIdentifier(table.name),
                                        quoteIdentifier(table.key().name), marks.join(u','))
                                   .toUtf8();
        if (!readRowsFast(db, table, sql, chunk, changes.columns, error, &m_rowsRead)) {
            if (snapshot)
                run(db, "ROLLBACK");
            return false;
        }
    }
    if (snapshot)
        run(db, "COMMIT");
    const std::vector<int64_t> &found = changes.columns[size_t(table.keyIndex())].integers();
    // Keys logged but not found among the rows read are the ones whose rows no longer exist.
    std::set_difference(keys.begin(), keys.end(), found.begin(), found.end(),
                        std::back_inserter(changes.gone));
    return true;
}

} // namespace tavelo
