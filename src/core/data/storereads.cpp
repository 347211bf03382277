/*
 * Reads tables into columns or hands their rows one by one to a sink. The fast path uses the raw
 * engine handle: readTable calls readTableFast, then readRowsFast, then stepRows, which prepares,
 * binds and steps SQLite statements itself, converting values with readValue, and passes
 * PostgreSQL to serverStepRows. Without a raw handle, readTableGeneric goes through QSqlQuery.
 * streamRows and readMatching put a filter's WHERE clause into the query when the filter provides
 * one, and otherwise filter rows in memory.
 */
#include "fieldvalue.h"
#include "store.h"
#include "storeinternal.h"

#include <QDate>
#include <cmath>

namespace tavelo {

using namespace detail;

namespace {

QString selectAll(const TableDef &table)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    // Rows come ordered by key, so every column read this way is in key order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(names.join(u','), quoteIdentifier(table.name), quoteIdentifier(table.key().name));
}

QByteArray selectWhere(const TableDef &table, const QString &where)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(names.join(u','), quoteIdentifier(table.name), where,
             quoteIdentifier(table.key().name))
        .toUtf8();
}

} // namespace

// Other tools write a time of day after the date: "yyyy-mm-ddThh:mm:ss".
int32_t detail::isoDay(const unsigned char *text, int size)
{
    // Returns -1 at the first non-digit, which later makes the QDate invalid.
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return Column::NullDay;
    if (size > 10) {
        // A time needs at least 19 characters with 'T' or a space at position 10, so a
        // 16-character "yyyy-mm-dd hh:mm" is refused.
        const bool time = size >= 19 && (text[10] == 'T' || text[10] == ' ') && text[13] == ':'
            && text[16] == ':' && digits(11, 2) >= 0 && digits(14, 2) >= 0 && digits(17, 2) >= 0;
        const bool fraction
            = size == 19 || (text[19] == '.' && size > 20 && digits(20, size - 20) >= 0);
        if (!time || !fraction)
            return Column::NullDay;
    }
    const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
    // Only valid dates with a positive year give a Julian day number.
    return d.isValid() && d.year() > 0 ? int32_t(d.toJulianDay()) : Column::NullDay;
}

// A value that does not fit its field is reported, never turned into another value.
QString detail::unreadable(const TableDef &table, qint64 key, const FieldDef &field,
                           const QString &value, const QString &expected)
{
    return QStringLiteral("Table « %1 », ligne de clé %2, champ « %3 » : « %4 » n'est pas %5.")
        .arg(table.name)
        .arg(key)
        .arg(field.name.toString(), excerpt(value), expected);
}

namespace {

// The value of column `i` of the statement's row in its field's own form, as every read takes
// it; false with `fault` set when the file holds something the field cannot be.
bool readValue(sqlite3_stmt *statement, const TableDef &table, int i, RawValue &value,
               QString *fault)
{
    const FieldDef &field = table.fields[size_t(i)];
    const int kind = sqlite3_column_type(statement, i);
    value.null = kind == SQLITE_NULL;
    if (value.null)
        return true;
    const auto refuse = [&](const QString &expected) {
        *fault = unreadable(
            table, qint64(sqlite3_column_int64(statement, table.keyIndex())), field,
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                              sqlite3_column_bytes(statement, i)),
            expected);
        return false;
    };
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // SQLite converts any storage class to text here, so an integer in a Text field reads as
        // its digits. The view points into the statement and is valid until its next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        value.bytes = std::string_view(text, size_t(sqlite3_column_bytes(statement, i)));
        return true;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean:
        if (kind == SQLITE_INTEGER) {
            value.integer = sqlite3_column_int64(statement, i);
            return true;
        }
        if (const double d = sqlite3_column_double(statement, i);
            kind == SQLITE_FLOAT && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
            value.integer = int64_t(d);
            return true;
        }
        return refuse(QStringLiteral("un nombre entier"));
    case FieldType::Float:
        // Text is refused even when it looks like a number.
        if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT)
            return refuse(QStringLiteral("un nombre"));
        value.real = sqlite3_column_double(statement, i);
        return true;
    case FieldType::DateTime: {
        const auto *text = sqlite3_column_text(statement, i);
        const int size = sqlite3_column_bytes(statement, i);
        const int32_t day = kind == SQLITE_TEXT ? isoDay(text, size) : Column::NullDay;
        if (day != Column::NullDay) {
            value.day = day;
            return true;
        }
        // Empty text in a date field reads as null rather than as a fault.
        if (kind == SQLITE_TEXT && size == 0) {
            value.null = true;
            return true;
        }
        return refuse(QStringLiteral("une date aaaa-mm-jj"));
    }
    case FieldType::Blob: {
        const void *data = sqlite3_column_blob(statement, i);
        value.bytes = std::string_view(static_cast<const char *>(data),
                                       size_t(sqlite3_column_bytes(statement, i)));
        return true;
    }
    }
    return true;
}

} // namespace

bool Store::readTable(const TableDef &table, std::vector<Column> &columns, QString *error,
                      qint64 *mark)
{
    emptyColumns(table, columns);
    if (mark)
        *mark = -1;
    // Gives readTableFast somewhere to write when the caller asked for no mark.
    qint64 unused = -1;
    if (const EngineHandle db = engineHandle(connection()))
        return readTableFast(db, table, isLogged(table), columns, error, mark ? mark : &unused,
                             &m_rowsRead);
    return readTableGeneric(table, columns, error);
}

bool Store::readTableFast(const EngineHandle &db, const TableDef &table, bool logged,
                          std::vector<Column> &columns, QString *error, qint64 *mark,
                          std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    *mark = -1;
    // The rows and the log position from one snapshot: a change is either in the rows read or
    // after the mark, never lost between them.
    const bool snapshot = logged && beginSnapshot(db);
    if (snapshot)
        *mark = logPosition(db);
    const bool ok
        = readRowsFast(db, table, selectAll(table).toUtf8(), {}, columns, error, rowsRead, cancel);
    if (snapshot)
        run(db, "COMMIT");
    return ok;
}

// Straight through the SQLite handle: no QVariant per value, texts interned from their bytes.
// `binds` are bound to the statement's parameters in order.
bool Store::readRowsFast(const EngineHandle &db, const TableDef &table, const QByteArray &sql,
                         const QVariantList &binds, std::vector<Column> &columns, QString *error,
                         std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    // Never stops the read, so stepRows fails here only on a fault.
    const auto append = [&columns](const std::vector<RawValue> &row) {
        for (size_t i = 0; i < row.size(); ++i)
            columns[i].appendRaw(row[i]);
        return true;
    };
    if (!stepRows(db, table, sql, binds, append, error, rowsRead, cancel))
        return false;
    // The first search then costs what the next ones do.
    for (const Column &c : columns) {
        if (c.type() == FieldType::Text)
            c.pool().prepareSearch();
    }
    return true;
}

bool Store::stepRows(const EngineHandle &engine, const TableDef &table, const QByteArray &sql,
                     const QVariantList &binds, const RowSink &take, QString *error,
                     std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    if (engine.server)
        return serverStepRows(engine.server, table, sql, binds, take, error, rowsRead, cancel);
    sqlite3 *db = engine.file;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, engineMessage(db)));
    }
    for (qsizetype b = 0; b < binds.size(); ++b) {
        const QVariant &v = binds[b];
        if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(statement, int(b) + 1, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, int(b) + 1, v.toDouble());
        } else {
            sqlite3_bind_int64(statement, int(b) + 1, v.toLongLong());
        }
    }
    quint64 rows = 0;
    std::vector<RawValue> row(table.fields.size());
    QString fault;
    bool stopped = false;
    int status;
    // Once a value sets `fault`, the remaining values and the sink are skipped, and the loop ends.
    while (fault.isEmpty() && (status = sqlite3_step(statement)) == SQLITE_ROW) {
        if (cancel && (rows & 4095) == 0 && cancel->load(std::memory_order_relaxed)) {
            fault = QStringLiteral("Lecture de la table « %1 » interrompue.").arg(table.name);
            break;
        }
        ++rows;
        for (size_t i = 0; i < row.size() && fault.isEmpty(); ++i)
            readValue(statement, table, int(i), row[i], &fault);
        if (fault.isEmpty() && !take(row)) {
            stopped = true;
            break;
        }
    }
    sqlite3_finalize(statement);
    if (rowsRead)
        rowsRead->fetch_add(rows);
    if (!fault.isEmpty())
        return fail(error, fault);
    if (stopped)
        return false;
    // The statement is already finalized, so the message comes from the step's own status code
    // rather than from the handle.
    if (status != SQLITE_DONE) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, engineMessage(nullptr, status)));
    }
    return true;
}

bool Store::streamRows(const TableDef &table, const RowSink &take, QString *error,
                       const FilterExpression *filter)
{
    const EngineHandle db = engineHandle(connection());
    if (db && !filter)
        return stepRows(db, table, selectAll(table).toUtf8(), {}, take, error, &m_rowsRead);
    if (db) {
        QVariantList binds;
        bool exact = false;
        // `exact` means the WHERE clause alone selects the matching rows, so no evaluation in
        // memory is needed.
        const QString where = filter->narrowingSql(table, binds, &exact, m_engine);
        if (exact)
            return stepRows(db, table, selectWhere(table, where), binds, take, error, &m_rowsRead);
    }
    // Other engines, and filters the engine cannot answer alone: the rows read into memory,
    // then handed over row by row.
    std::vector<Column> columns;
    // Here the WHERE clause only narrows the rows, and evaluate decides which rows are kept.
    if (filter ? !readMatching(table, *filter, columns, error) : !readTable(table, columns, error))
        return false;
    // Every column holds the same number of rows, so the first one gives the count.
    const size_t rows = columns.empty() ? 0 : columns.front().size();
    std::vector<uint8_t> kept;
    if (filter)
        filter->evaluate(columns, rows, kept);
    std::vector<RawValue> row(columns.size());
    for (size_t r = 0; r < rows; ++r) {
        if (filter && !kept[r])
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            row[i] = columns[i].raw(r);
        if (!take(row))
            return false;
    }
    return true;
}

bool Store::readMatching(const TableDef &table, const FilterExpression &filter,
                         std::vector<Column> &columns, QString *error)
{
    QVariantList binds;
    // The clause may only narrow the rows, so the caller still evaluates the filter. An empty
    // clause reads the whole table.
    const QString where = filter.narrowingSql(table, binds, nullptr, m_engine);
    const EngineHandle db = engineHandle(connection());
    if (where.isEmpty() || !db)
        return readTable(table, columns, error);
    emptyColumns(table, columns);
    return readRowsFast(db, table, selectWhere(table, where), binds, columns, error, &m_rowsRead);
}

bool Store::readTableGeneric(const TableDef &table, std::vector<Column> &columns, QString *error)
{
    // Another engine keeps no log position here yet: its tables are refreshed whole.
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(selectAll(table))) {
        return fail(error,
                    QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, databaseErrorText(q.lastError())));
    }
    while (q.next()) {
        m_rowsRead.fetch_add(1);
        for (size_t i = 0; i < table.fields.size(); ++i) {
            QVariant v = q.value(int(i));
            // Only the first 10 characters are parsed as an ISO date, so a time of day after them
            // is dropped. Text that is not a date gives an invalid QDate.
            if (table.fields[i].type == FieldType::DateTime && !v.isNull())
                v = QDate::fromString(v.toString().left(10), Qt::ISODate);
            columns[i].append(v);
        }
    }
    return true;
}

} // namespace tavelo
