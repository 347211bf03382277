/*
 * Performs the store's writes: nested transactions, inserts through a reusable bulk path, updates
 * and deletions, each checked against the change log for writes by other stations and reported to
 * an optional watcher. begin, commit and rollback share a depth counter, so only the outermost
 * level touches the connection, and a rollback at an inner level only marks the whole transaction
 * as failed. BulkInsert picks one of three paths in start: a COPY stream on a server when keys are
 * kept, a cached SQLite statement on a file, or a prepared QSqlQuery otherwise. Watched writes
 * open an extra level so the watcher's own writes join the same transaction.
 */
#include "store.h"
#include "storeinternal.h"

#include <algorithm>

namespace tavelo {

using namespace detail;

namespace {

QString writeFailed(const QSqlError &e)
{
    return QStringLiteral("L'écriture dans la base de données a échoué : %1")
        .arg(databaseErrorText(e));
}

// A full disk or a locked file is said in plain words, whichever interface met it.
QString engineWriteFailed(sqlite3 *db, const QString &driverTail)
{
    // An extended error code that sqliteCauseText can put in plain words replaces SQLite's own
    // message; otherwise the SQLite message is used with driverTail appended.
    QString why = sqliteCauseText(sqlite3_extended_errcode(db));
    if (why.isEmpty())
        why = QString::fromUtf8(sqlite3_errmsg(db)) + driverTail;
    return QStringLiteral("L'écriture dans la base de données a échoué : %1").arg(why);
}

QString goneRow(const TableDef &table)
{
    return QStringLiteral("Cette ligne de « %1 » n'existe plus : un autre poste l'a supprimée.")
        .arg(table.name);
}

QString changedRow(const TableDef &table)
{
    return QStringLiteral("Cette ligne de « %1 » a été modifiée ou supprimée par un autre poste "
                          "depuis que vous l'avez lue : rien n'a été enregistré. Rechargez-la "
                          "pour voir ce qu'elle contient maintenant.")
        .arg(table.name);
}

} // namespace

QVariant toBindValue(const FieldDef &field, const QVariant &value, Engine engine)
{
    // A null is still bound with the field's type, so the driver sends a typed NULL; every type
    // not listed, booleans and integers included, uses int.
    if (!value.isValid() || value.isNull()) {
        switch (field.type) {
        case FieldType::Float:
            return QVariant(QMetaType::fromType<double>());
        case FieldType::Blob:
            return QVariant(QMetaType::fromType<QByteArray>());
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::DateTime:
            return QVariant(QMetaType::fromType<QString>());
        default:
            return QVariant(QMetaType::fromType<int>());
        }
    }
    switch (field.type) {
    case FieldType::DateTime:
        // Only the date is kept, as ISO text; any time of day is dropped by toDate.
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        // The server's BOOLEAN takes no number; the file holds 0 and 1.
        if (engine == Engine::Server)
            return value.toBool();
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

bool Store::begin(QString *error)
{
    m_lastWrite = {-1, -1};
    if (m_depth > 0) {
        // Once an inner level has rolled back, no further nested write may start, since the outer
        // transaction can only be undone.
        if (m_failedInside)
            return fail(error,
                        QStringLiteral("L'écriture dans la base de données a échoué : "
                                       "une écriture précédente a été refusée."));
        ++m_depth;
        return true;
    }
    QSqlDatabase db = connection();
    if (!db.transaction())
        return fail(error, writeFailed(db.lastError()));
    // Writers on a server take turns, as on a file: each sees every write committed before it,
    // the log's positions follow commit order, and two rebuilds of a derived table never mix.
    if (m_engine == Engine::Server) {
        QSqlQuery lock(db);
        // The server releases a transaction-level advisory lock at commit or rollback, so it needs
        // no unlock; on failure the query is finished before rolling back so no statement stays
        // active.
        if (!lock.exec(
                QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(changelog::WriteLock))) {
            const QString message = writeFailed(lock.lastError());
            lock.finish();
            db.rollback();
            return fail(error, message);
        }
    }
    // Only the outermost begin sets the depth to one and clears the failure mark.
    m_depth = 1;
    m_failedInside = false;
    return true;
}

bool Store::commit(QString *error)
{
    // Inner levels only count down; nothing is committed until the outermost level ends.
    if (m_depth > 1) {
        --m_depth;
        return true;
    }
    // The depth drops to zero before committing, so even a failed commit leaves no level open.
    m_depth = 0;
    QSqlDatabase db = connection();
    if (!db.commit()) {
        const QString message = writeFailed(db.lastError());
        db.rollback();
        return fail(error, message);
    }
    // Counts real commits only; inner commits and failed commits leave it unchanged.
    ++m_generation;
    return true;
}

void Store::rollback()
{
    // Inside a transaction of several writes, the whole of it goes when it ends.
    if (m_depth > 1) {
        // The inner level closes, but the failure mark makes Transaction::commit roll back and
        // makes begin refuse further nested writes.
        --m_depth;
        m_failedInside = true;
        return;
    }
    m_depth = 0;
    connection().rollback();
}

Store::Transaction::Transaction(Store &store)
    : m_store(store)
{
}

Store::Transaction::~Transaction()
{
    // A Transaction still open when it goes out of scope, through an early return or an exception,
    // rolls its level back.
    if (m_open)
        m_store.rollback();
}

bool Store::Transaction::start(QString *error)
{
    // A Transaction must be the outermost level; it refuses to start inside another write.
    if (m_store.m_depth > 0)
        return fail(error, QStringLiteral("Une écriture est déjà en cours."));
    m_open = m_store.begin(error);
    return m_open;
}

bool Store::Transaction::commit(QString *error)
{
    if (!m_open)
        return fail(error, QStringLiteral("Aucune écriture en cours."));
    // Marked closed first so the destructor does not roll back a second time.
    m_open = false;
    // An inner write that rolled back spoils the whole transaction, so it is rolled back here
    // instead of committed.
    if (m_store.m_failedInside) {
        m_store.rollback();
        return fail(error,
                    QStringLiteral("L'écriture dans la base de données a échoué : "
                                   "rien n'a été enregistré."));
    }
    return m_store.commit(error);
}

bool Store::insert(const TableDef &table, const std::vector<QVariant> &values, qint64 *newKey,
                   QString *error)
{
    std::vector<qint64> keys;
    // A single row goes through insertMany so watcher handling is the same; on success keys holds
    // exactly one key.
    if (!insertMany(table, {values}, &keys, error))
        return false;
    if (newKey)
        *newKey = keys.front();
    return true;
}

bool Store::watched(const TableDef &table, WriteWatcher::Kind kind) const
{
    return m_watcher && m_watcher->watches(table, kind);
}

bool Store::readRow(const TableDef &table, qint64 key, std::vector<QVariant> &row, QString *error)
{
    // Every field is read in the table's field order, so the row lines up with field indexes.
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(names.join(u','), quoteIdentifier(table.name), quoteIdentifier(table.key().name)));
    q.addBindValue(key);
    if (!q.exec())
        return fail(error, writeFailed(q.lastError()));
    if (!q.next())
        return fail(error, goneRow(table));
    // Null columns stay invalid QVariants; the others are converted back from their stored form to
    // the types the write paths accept.
    row.assign(table.fields.size(), QVariant());
    for (size_t i = 0; i < table.fields.size(); ++i) {
        QVariant v = q.value(int(i));
        if (v.isNull())
            continue;
        switch (table.fields[i].type) {
        case FieldType::DateTime:
            // Dates are stored as text whose first ten characters hold the ISO date, whatever
            // follows them.
            v = QDate::fromString(v.toString().left(10), Qt::ISODate);
            break;
        case FieldType::Boolean:
            v = v.toBool();
            break;
        case FieldType::Float:
            v = v.toDouble();
            break;
        case FieldType::AutoIncrement:
        case FieldType::Integer:
            v = v.toLongLong();
            break;
        default:
            break;
        }
        row[i] = v;
    }
    return true;
}

bool Store::tellWatcher(const std::vector<WriteWatcher::Write> &writes, QString *error)
{
    // What the watcher writes is not the caller's write: the caller notes its own log entries.
    const auto lastWrite = m_lastWrite;
    m_watching = true;
    // A watcher that returns true still fails here if one of its own writes rolled back an inner
    // level.
    const bool ok = m_watcher->written(*this, writes, error) && !m_failedInside;
    m_watching = false;
    m_lastWrite = lastWrite;
    // A failure that left no message gets a generic one.
    if (!ok && error && error->isEmpty())
        *error = QStringLiteral("L'écriture dans la base de données a échoué : rien n'a été "
                                "enregistré.");
    return ok;
}

std::optional<qint64> Store::readInteger(const QString &sql, const QVariantList &binds,
                                         QString *error)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(error, writeFailed(q.lastError()));
        return std::nullopt;
    }
    // No row and a null value both give nullopt without touching the error, so only the error text
    // tells these apart from a failed query.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

bool Store::insertMany(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                       std::vector<qint64> *newKeys, QString *error)
{
    if (watched(table, WriteWatcher::Kind::Insert) && !rows.empty()) {
        // One level above the rows' own, so that the watcher's writes join them.
        if (!begin(error))
            return false;
        std::vector<qint64> keys;
        if (!insertRows(table, rows, &keys, error)) {
            rollback();
            return false;
        }
        // Each write carries the inserted row with its new key placed in the key field, because
        // the caller's row need not hold the key.
        std::vector<WriteWatcher::Write> writes(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            writes[i].table = &table;
            writes[i].key = keys[i];
            writes[i].after = rows[i];
            writes[i].after[size_t(table.keyIndex())] = keys[i];
        }
        if (!tellWatcher(writes, error)) {
            rollback();
            return false;
        }
        // commit rolls back on its own failure, so nothing else is undone here.
        if (!commit(error))
            return false;
        if (newKeys)
            *newKeys = std::move(keys);
        return true;
    }
    // Unwatched or empty inserts go straight to the bulk path; an empty batch still opens and
    // commits a level there.
    return insertRows(table, rows, newKeys, error);
}

bool Store::insertRows(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                       std::vector<qint64> *newKeys, QString *error)
{
    BulkInsert bulk(*this, table);
    if (!bulk.start(error))
        return false;
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows) {
        // emplace_back gives add a slot for the new key; when a row fails, the BulkInsert
        // destructor rolls its level back and takes the earlier rows with it.
        if (!bulk.add(row, error, &keys.emplace_back()))
            return false;
    }
    if (!bulk.commit(error))
        return false;
    if (newKeys)
        *newKeys = std::move(keys);
    return true;
}

Store::BulkInsert::BulkInsert(Store &store, const TableDef &table, Keys keys)
    : m_store(store)
    , m_table(table)
    , m_keys(keys)
{
}

Store::BulkInsert::~BulkInsert()
{
    // Still open means commit was never reached, so the statement is released and the level rolled
    // back.
    if (m_open) {
        finish();
        m_store.rollback();
    }
}

void Store::BulkInsert::finish()
{
    // An unfinished copy is abandoned: its transaction rolls back.
    if (m_copying)
        endCopy(nullptr);
    // A cached statement is reset, unbound and handed back for the next BulkInsert with the same
    // SQL; a statement prepared privately is finalized.
    if (m_cached) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_cached->inUse = false;
        m_cached = nullptr;
    } else {
        sqlite3_finalize(m_statement);
    }
    m_statement = nullptr;
    if (m_query)
        m_query->finish();
    if (m_delete)
        m_delete->finish();
}

bool Store::BulkInsert::start(QString *error)
{
    QStringList names;
    QStringList marks;
    for (size_t i = 0; i < m_table.fields.size(); ++i) {
        // With Keys::New the key column is left out so the database assigns the key; m_bound maps
        // each placeholder, in order, to its field index.
        if (m_table.fields[i].isKey() && m_keys == Keys::New)
            continue;
        names << quoteIdentifier(m_table.fields[i].name);
        marks << QStringLiteral("?");
        m_bound.push_back(int(i));
    }
    // The transaction opens before any statement is prepared, and m_open is set at once, so any
    // later failure in start is rolled back by the destructor.
    if (!m_store.begin(error))
        return false;
    m_open = true;
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table.name), names.join(u','), marks.join(u','));
    // The server's own last value would be the log's: the new key comes back with the row.
    if (m_store.m_engine == Engine::Server)
        sql += QStringLiteral(" RETURNING %1").arg(quoteIdentifier(m_table.key().name));
    // Kept keys on a server stream through COPY, which returns no keys; add then takes each key
    // from the row itself.
    if (PGconn *server = serverHandle(m_store.connection()); server && m_keys == Keys::Keep) {
        const QByteArray copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                    .arg(quoteIdentifier(m_table.name), names.join(u','))
                                    .toUtf8();
        PGresult *result = PQexec(server, copy.constData());
        // COPY can be used only when the server answers with the copy-in state; any other result
        // carries the error text.
        m_copying = PQresultStatus(result) == PGRES_COPY_IN;
        const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (!m_copying)
            return fail(
                error,
                QStringLiteral("L'écriture dans la base de données a échoué : %1").arg(message));
        return true;
    }
    if (sqlite3 *db = sqliteHandle(m_store.connection())) {
        // Statements are cached by their SQL text; operator[] creates an empty slot on first use.
        CachedInsert &cached = m_store.m_inserts[sql];
        // A cached statement already held by another open BulkInsert cannot be shared, so a second
        // one is prepared.
        if (cached.statement && !cached.inUse) {
            cached.inUse = true;
            m_cached = &cached;
            m_statement = cached.statement;
            return true;
        }
        const QByteArray utf8 = sql.toUtf8();
        // A new statement fills the slot only when the slot was empty; when it is taken, this
        // statement stays private and finish finalizes it.
        if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_statement, nullptr)
                == SQLITE_OK
            && !cached.statement) {
            cached = {m_statement, true};
            m_cached = &cached;
            return true;
        }
        // A failed prepare leaves m_statement null.
        if (!m_statement)
            return fail(error,
                        QStringLiteral("L'écriture dans la base de données a échoué : %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(db))));
        return true;
    }
    // With neither COPY nor a SQLite handle, rows go through a prepared QSqlQuery.
    m_query = std::make_unique<QSqlQuery>(m_store.connection());
    if (!m_query->prepare(sql))
        return fail(error, writeFailed(m_query->lastError()));
    return true;
}

bool Store::BulkInsert::removeAll(QString *error)
{
    QSqlQuery q(m_store.connection());
    if (!q.exec(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(m_table.name))))
        return fail(error, writeFailed(q.lastError()));
    // Deleted rows add to m_added, so the count given to noteWrite covers removals as well as
    // inserts.
    m_added += q.numRowsAffected();
    return true;
}

bool Store::BulkInsert::remove(qint64 key, QString *error)
{
    // The delete statement is prepared once and reused for every remove on this BulkInsert.
    if (!m_delete) {
        m_delete = std::make_unique<QSqlQuery>(m_store.connection());
        if (!m_delete->prepare(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(quoteIdentifier(m_table.name), quoteIdentifier(m_table.key().name))))
            return fail(error, writeFailed(m_delete->lastError()));
    }
    m_delete->bindValue(0, key);
    if (!m_delete->exec())
        return fail(error, writeFailed(m_delete->lastError()));
    // Anything but exactly one affected row means the key no longer exists.
    if (m_delete->numRowsAffected() != 1)
        return fail(error, goneRow(m_table));
    ++m_added;
    return true;
}

bool Store::BulkInsert::bindSqlite(const std::vector<QVariant> &row, QString *error)
{
    sqlite3_stmt *st = m_statement;
    bool ok = true;
    // The loop stops at the first failed bind; placeholders are numbered from 1 while m_bound is
    // indexed from 0.
    for (size_t b = 0; b < m_bound.size() && ok; ++b) {
        const int at = int(b) + 1;
        const FieldDef &field = m_table.fields[size_t(m_bound[b])];
        const QVariant &value = row[size_t(m_bound[b])];
        if (!value.isValid() || value.isNull()) {
            ok = sqlite3_bind_null(st, at) == SQLITE_OK;
            continue;
        }
        switch (field.type) {
        case FieldType::DateTime: {
            // As Qt::ISODate writes it, without the locale machinery.
            const QDate day = value.toDate();
            const int year = day.year();
            // Years that do not fit in four digits fall back to Qt's formatting, which the
            // ten-character buffer below could not hold.
            if (year < 1 || year > 9999) {
                const QByteArray text = day.toString(Qt::ISODate).toUtf8();
                ok = sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT)
                    == SQLITE_OK;
                break;
            }
            // Each digit is written by hand, so year 987 gives 0987 and month 3 gives 03.
            char text[10];
            const int month = day.month();
            const int dayOfMonth = day.day();
            text[0] = char('0' + year / 1000);
            text[1] = char('0' + year / 100 % 10);
            text[2] = char('0' + year / 10 % 10);
            text[3] = char('0' + year % 10);
            text[4] = '-';
            text[5] = char('0' + month / 10);
            text[6] = char('0' + month % 10);
            text[7] = '-';
            text[8] = char('0' + dayOfMonth / 10);
            text[9] = char('0' + dayOfMonth % 10);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the stack buffer may go out of scope
            // after the call.
            ok = sqlite3_bind_text(st, at, text, 10, SQLITE_TRANSIENT) == SQLITE_OK;
            break;
        }
        case FieldType::Boolean:
            ok = sqlite3_bind_int(st, at, value.toBool() ? 1 : 0) == SQLITE_OK;
            break;
        case FieldType::Float:
            ok = sqlite3_bind_double(st, at, value.toDouble()) == SQLITE_OK;
            break;
        case FieldType::Text:
        case FieldType::Memo: {
            const QByteArray text = value.toString().toUtf8();
            ok = sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT)
                == SQLITE_OK;
            break;
        }
        case FieldType::Blob: {
            const QByteArray bytes = value.toByteArray();
            ok = sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT)
                == SQLITE_OK;
            break;
        }
        default:
            // Integers, keys and any other type are bound as 64-bit integers.
            ok = sqlite3_bind_int64(st, at, value.toLongLong()) == SQLITE_OK;
            break;
        }
    }
    if (ok)
        return true;
    return fail(error, engineWriteFailed(sqlite3_db_handle(st), QString()));
}

namespace {

// A text in COPY's text form: backslash, tab, newline and carriage return escaped.
void appendCopyText(QByteArray &line, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

bool Store::BulkInsert::copyRow(const std::vector<QVariant> &row, QString *error)
{
    // Fields are separated by tabs in m_bound order, which matches the column list given to COPY.
    for (size_t b = 0; b < m_bound.size(); ++b) {
        if (b > 0)
            m_copyBuffer += '\t';
        const FieldDef &field = m_table.fields[size_t(m_bound[b])];
        const QVariant &value = row[size_t(m_bound[b])];
        if (!value.isValid() || value.isNull()) {
            // In COPY's text form this marks a NULL.
            m_copyBuffer += "\\N";
            continue;
        }
        switch (field.type) {
        case FieldType::DateTime:
            m_copyBuffer += value.toDate().toString(Qt::ISODate).toLatin1();
            break;
        case FieldType::Boolean:
            m_copyBuffer += value.toBool() ? 't' : 'f';
            break;
        case FieldType::Float:
            // Seventeen significant digits let the server read back exactly the same double.
            m_copyBuffer += QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case FieldType::Text:
        case FieldType::Memo:
            appendCopyText(m_copyBuffer, value.toString().toUtf8());
            break;
        case FieldType::Blob:
            // Bytes go as a backslash-x prefix followed by hex; appendCopyText doubles the
            // backslash so the server receives the bytea hex form.
            appendCopyText(m_copyBuffer, "\\x" + value.toByteArray().toHex());
            break;
        default:
            m_copyBuffer += QByteArray::number(value.toLongLong());
            break;
        }
    }
    m_copyBuffer += '\n';
    // Rows build up until the buffer reaches 65536 bytes, then go out in one PQputCopyData call.
    if (m_copyBuffer.size() < (1 << 16))
        return true;
    PGconn *server = serverHandle(m_store.connection());
    const bool sent
        = PQputCopyData(server, m_copyBuffer.constData(), int(m_copyBuffer.size())) == 1;
    m_copyBuffer.clear();
    if (!sent)
        return fail(error,
                    QStringLiteral("L'écriture dans la base de données a échoué : %1")
                        .arg(QString::fromUtf8(PQerrorMessage(server)).trimmed()));
    return true;
}

bool Store::BulkInsert::endCopy(QString *error)
{
    // Returns true at once when no COPY is running, so finish and commit may both call it.
    if (!m_copying)
        return true;
    m_copying = false;
    PGconn *server = serverHandle(m_store.connection());
    bool ok = m_copyBuffer.isEmpty()
        || PQputCopyData(server, m_copyBuffer.constData(), int(m_copyBuffer.size())) == 1;
    m_copyBuffer.clear();
    // A null error pointer means abandon: a non-null message to PQputCopyEnd makes the server fail
    // the COPY, so none of its rows are kept.
    ok = PQputCopyEnd(server, error ? nullptr : "abandon") == 1 && ok;
    QString message;
    // Every pending result is drained before the connection can take another command; only the
    // first failure's text is kept.
    while (PGresult *result = PQgetResult(server)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    if (ok && message.isEmpty())
        return true;
    // When no result carried a message, the connection's own error text is used.
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(server)).trimmed();
    return fail(error,
                QStringLiteral("L'écriture dans la base de données a échoué : %1").arg(message));
}

bool Store::BulkInsert::add(const std::vector<QVariant> &row, QString *error, qint64 *newKey)
{
    // On COPY the key comes from the row itself, since kept keys are written as given.
    if (m_copying) {
        if (!copyRow(row, error))
            return false;
        if (newKey)
            *newKey = row[size_t(m_table.keyIndex())].toLongLong();
        ++m_added;
        return true;
    }
    if (m_statement) {
        if (!bindSqlite(row, error))
            return false;
        sqlite3 *db = sqlite3_db_handle(m_statement);
        if (sqlite3_step(m_statement) != SQLITE_DONE) {
            // Worded as the Qt driver words a failed step, so that refusals read as before.
            const QString message = engineWriteFailed(db, QStringLiteral(" Unable to fetch row"));
            // The statement is reset before returning so the cached statement can be stepped
            // again.
            sqlite3_reset(m_statement);
            return fail(error, message);
        }
        sqlite3_reset(m_statement);
        // The new key is the rowid of the row just inserted on this connection.
        if (newKey)
            *newKey = sqlite3_last_insert_rowid(db);
        ++m_added;
        return true;
    }
    const Engine engine = m_store.m_engine;
    for (size_t b = 0; b < m_bound.size(); ++b) {
        const auto field = size_t(m_bound[b]);
        // toBindValue turns nulls, dates and booleans into what this engine's driver expects.
        m_query->bindValue(int(b), toBindValue(m_table.fields[field], row[field], engine));
    }
    if (!m_query->exec())
        return fail(error, writeFailed(m_query->lastError()));
    // On a server the key comes from RETURNING, or is -1 when no row came back; on a file it is
    // the driver's last insert id.
    if (newKey && engine == Engine::Server)
        *newKey = m_query->next() ? m_query->value(0).toLongLong() : -1;
    else if (newKey)
        *newKey = m_query->lastInsertId().toLongLong();
    ++m_added;
    return true;
}

bool Store::BulkInsert::commit(QString *error)
{
    // A failed COPY end closes the level by rolling back, and nothing of the batch is noted.
    if (!endCopy(error)) {
        finish();
        m_open = false;
        m_store.rollback();
        return false;
    }
    finish();
    // noteWrite runs with the count of rows added and removed, before the level commits.
    m_store.noteWrite(m_table, m_added);
    m_open = false;
    return m_store.commit(error);
}

bool Store::setKeySequence(const TableDef &table, QString *error)
{
    if (m_engine == Engine::File)
        return true; // AUTOINCREMENT follows the largest key inserted by itself
    QSqlQuery q(connection());
    // The third argument tells whether the value counts as used: with the largest key 41 the next
    // key is 42, while on an empty table the sequence sits at 1 unused, so the next key is 1.
    q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                             "coalesce((SELECT max(%1) FROM %2), 1), "
                             "(SELECT max(%1) FROM %2) IS NOT NULL)")
                  .arg(quoteIdentifier(table.key().name), quoteIdentifier(table.name)));
    // pg_get_serial_sequence takes the table name quoted as SQL and the column name as written.
    q.addBindValue(quoteIdentifier(table.name));
    q.addBindValue(table.key().name.toString());
    if (!q.exec())
        return fail(error, writeFailed(q.lastError()));
    return true;
}

bool Store::update(const TableDef &table, qint64 key,
                   const std::vector<std::pair<int, QVariant>> &changes, QString *error,
                   const SeenAt &seen)
{
    return updateRows(table, {key}, changes, error, seen);
}

bool Store::updateMany(const TableDef &table, const std::vector<qint64> &keys,
                       const std::vector<std::pair<int, QVariant>> &changes, QString *error)
{
    // updateMany passes an empty SeenAt, so its rows are never checked for changes made elsewhere.
    return updateRows(table, keys, changes, error, {});
}

bool Store::changedElsewhere(const TableDef &table, qint64 key, qint64 count, const SeenAt &seen)
{
    // No conflict check without a mark of what was seen, or on a table the log does not cover.
    if (seen.mark < 0 || !isLogged(table))
        return false;
    const EngineHandle db = engineHandle(connection());
    // Writers take turns: this write's own entries are the newest.
    const qint64 before = logPosition(db) - count;
    bool elsewhere = false;
    // With seen.mark 100, the log at 120 and count 1, entries 101 to 119 for this row are
    // examined; any one outside every range in seen.own counts as a change made elsewhere.
    selectIntegers(
        db,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %1 > ? AND %1 <= ?")
            .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table),
                 quoteIdentifier(changelog::TableName), quoteIdentifier(changelog::Key)),
        {table.name.toString(), QVariant::fromValue(key), QVariant::fromValue(seen.mark),
         QVariant::fromValue(before)},
        1, [&](const std::vector<qint64> &values, const std::vector<bool> &) {
            const qint64 position = values[0];
            // Entries inside a range the caller recorded as its own writes do not count.
            const bool mine = seen.own
                && std::any_of(seen.own->begin(), seen.own->end(), [position](const auto &range) {
                                  return range.first <= position && position <= range.second;
                              });
            elsewhere = elsewhere || !mine;
        });
    return elsewhere;
}

bool Store::updateRows(const TableDef &table, const std::vector<qint64> &keys,
                       const std::vector<std::pair<int, QVariant>> &changes, QString *error,
                       const SeenAt &seen)
{
    // Nothing to change or no key gives success without opening a transaction.
    if (changes.empty() || keys.empty())
        return true;
    QStringList sets;
    for (const auto &change : changes)
        sets << quoteIdentifier(table.fields[size_t(change.first)].name) + QStringLiteral(" = ?");
    if (!begin(error))
        return false;
    std::vector<WriteWatcher::Write> writes;
    // Before-values are read inside the transaction and before the update, so the watcher sees
    // each row as it was.
    if (watched(table, WriteWatcher::Kind::Update)) {
        writes.resize(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            WriteWatcher::Write &w = writes[k];
            w.table = &table;
            w.kind = WriteWatcher::Kind::Update;
            w.key = keys[k];
            if (!readRow(table, keys[k], w.before, error)) {
                rollback();
                return false;
            }
            // after starts as a copy of before, with only the changed fields replaced.
            w.after = w.before;
            for (const auto &[field, value] : changes)
                w.after[size_t(field)] = value;
        }
    }
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(quoteIdentifier(table.name), sets.join(QStringLiteral(", ")),
                       quoteIdentifier(table.key().name)));
    // Change values are bound once; only the last placeholder, the key, is bound again for each
    // row.
    int i = 0;
    for (const auto &change : changes)
        q.bindValue(i++, toBindValue(table.fields[size_t(change.first)], change.second, m_engine));
    for (qint64 key : keys) {
        q.bindValue(i, key);
        if (!q.exec()) {
            const QString message = writeFailed(q.lastError());
            q.finish();
            rollback();
            return fail(error, message);
        }
        // Each key must match exactly one row; a missing key undoes the whole update.
        if (q.numRowsAffected() != 1) {
            q.finish();
            rollback();
            return fail(error, goneRow(table));
        }
    }
    q.finish();
    // Only a single-key update is checked against the log; the count 1 leaves out this update's
    // own, newest entry.
    if (keys.size() == 1 && changedElsewhere(table, keys.front(), 1, seen)) {
        rollback();
        return fail(error, changedRow(table));
    }
    noteWrite(table, qint64(keys.size()));
    if (!writes.empty() && !tellWatcher(writes, error)) {
        rollback();
        return false;
    }
    return commit(error);
}

bool Store::remove(const TableDef &table, qint64 key, QString *error, const SeenAt &seen)
{
    if (!begin(error))
        return false;
    std::vector<WriteWatcher::Write> writes;
    // The row is read before it is deleted, to give the watcher its before-value.
    if (watched(table, WriteWatcher::Kind::Delete)) {
        writes.resize(1);
        writes[0].table = &table;
        writes[0].kind = WriteWatcher::Kind::Delete;
        writes[0].key = key;
        if (!readRow(table, key, writes[0].before, error)) {
            rollback();
            return false;
        }
    }
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(quoteIdentifier(table.name), quoteIdentifier(table.key().name)));
    q.bindValue(0, key);
    if (!q.exec()) {
        const QString message = writeFailed(q.lastError());
        q.finish();
        rollback();
        return fail(error, message);
    }
    const int removed = q.numRowsAffected();
    q.finish();
    // Anything but one deleted row rolls back with the message that the row is gone.
    if (removed != 1) {
        rollback();
        return fail(error, goneRow(table));
    }
    // The check runs after the delete, so its own log entry is the newest and the count 1 leaves
    // it out.
    if (changedElsewhere(table, key, 1, seen)) {
        rollback();
        return fail(error, changedRow(table));
    }
    noteWrite(table, 1);
    if (!writes.empty() && !tellWatcher(writes, error)) {
        rollback();
        return false;
    }
    return commit(error);
}

} // namespace tavelo
