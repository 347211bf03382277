/*
 * Carries out the store's low-level statements and reads on SQLite or PostgreSQL through the raw
 * handles in an EngineHandle, trying db.file first and using db.server otherwise. For the server,
 * `?` placeholders are renumbered for libpq, and QVariant binds become text parameters. Rows
 * arrive in single-row mode, and serverValue converts each text into the same RawValue form that
 * the SQLite reader gives. logPosition and oldestLogPosition build on selectIntegers.
 * beginSnapshot opens a transaction that the caller closes through run with COMMIT or ROLLBACK.
 */
#include "storeinternal.h"

#include <QDate>
#include <cstdlib>

// What the store asks of either engine through its own connection: plain statements, integer
// queries on the change log, and the server's rows read value by value.
namespace tavelo::detail {

namespace {

// libpq numbers its parameters: "?" becomes "$1", "$2"… outside quotes.
QByteArray numberedParameters(const QByteArray &sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    // Holds the opening quote while inside a literal or quoted identifier. A doubled quote inside
    // one closes it and reopens it at once, so escaped quotes keep the state right.
    char quote = 0;
    int n = 0;
    for (const char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            // Example: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

// The parameters as libpq takes them: texts, or null.
struct ServerBinds
{
    // Owns the text of each parameter. `values` points into these buffers, with a null pointer for
    // a NULL parameter.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;

    explicit ServerBinds(const QVariantList &binds)
    {
        texts.reserve(size_t(binds.size()));
        for (const QVariant &v : binds) {
            if (!v.isValid() || v.isNull())
                texts.emplace_back();
            else if (v.typeId() == QMetaType::Double)
                texts.push_back(QByteArray::number(v.toDouble(), 'g', 17));
            else if (v.typeId() == QMetaType::QDate)
                texts.push_back(v.toDate().toString(Qt::ISODate).toUtf8());
            else if (v.typeId() == QMetaType::Bool)
                texts.push_back(v.toBool() ? "true" : "false");
            else
                texts.push_back(v.toString().toUtf8());
        }
        // The pointers are taken in a second pass, once every text is stored. A null or invalid
        // bind gives a null pointer, which libpq sends as SQL NULL.
        for (size_t i = 0; i < texts.size(); ++i) {
            const QVariant &v = binds[qsizetype(i)];
            values.push_back(!v.isValid() || v.isNull() ? nullptr : texts[i].constData());
        }
    }
};

QString serverMessage(PGconn *db)
{
    QString text = QString::fromUtf8(PQerrorMessage(db)).trimmed();
    // A lost connection gets advice about the network added around libpq's text.
    if (PQstatus(db) != CONNECTION_OK)
        return QStringLiteral("le serveur ne répond plus (%1) ; vérifiez le réseau et le "
                              "serveur, puis recommencez.")
            .arg(text);
    return text;
}

// A value of the server's text output in its field's own form; false with `fault` set when it
// is not one.
bool serverValue(const PGresult *result, const TableDef &table, int i, RawValue &value,
                 std::string &buffer, QString *fault)
{
    // Single-row mode puts exactly one row in each result, hence row 0 throughout.
    const FieldDef &field = table.fields[size_t(i)];
    value.null = PQgetisnull(result, 0, i);
    if (value.null)
        return true;
    const char *text = PQgetvalue(result, 0, i);
    const int size = PQgetlength(result, 0, i);
    const auto refuse = [&](const QString &expected) {
        const char *key = PQgetvalue(result, 0, table.keyIndex());
        *fault = unreadable(table, std::strtoll(key, nullptr, 10), field,
                            QString::fromUtf8(text, size), expected);
        return false;
    };
    char *end = nullptr;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        value.bytes = std::string_view(text, size_t(size));
        return true;
    case FieldType::Boolean:
        // PostgreSQL writes booleans as "t" or "f". Any text other than one starting with 't'
        // reads as 0.
        value.integer = text[0] == 't' ? 1 : 0;
        return true;
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        value.integer = std::strtoll(text, &end, 10);
        // Accepted only when the whole text parsed. For example "42" gives 42, while "42x" stops
        // at 'x' and is refused.
        return end == text + size || refuse(QStringLiteral("un nombre entier"));
    case FieldType::Float:
        value.real = std::strtod(text, &end);
        return end == text + size || refuse(QStringLiteral("un nombre"));
    case FieldType::DateTime:
        value.day = isoDay(reinterpret_cast<const unsigned char *>(text), size);
        return value.day != Column::NullDay || refuse(QStringLiteral("une date aaaa-mm-jj"));
    case FieldType::Blob: {
        // Hex or, on Qt's own connection, the escape form: libpq reads both.
        size_t length = 0;
        unsigned char *bytes
            = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        if (!bytes)
            return refuse(QStringLiteral("une suite d'octets"));
        buffer.assign(reinterpret_cast<const char *>(bytes), length);
        PQfreemem(bytes);
        value.bytes = std::string_view(buffer);
        return true;
    }
    }
    return true;
}

} // namespace

bool run(EngineHandle db, const char *sql)
{
    if (db.file)
        return sqlite3_exec(db.file, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The result is cleared in every case. A statement that returns rows also counts as success.
    PGresult *result = PQexec(db.server, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool beginSnapshot(EngineHandle db)
{
    if (db.file)
        return run(db, "BEGIN");
    // A BEGIN inside an open transaction would only warn, and the COMMIT after the read would
    // end the caller's transaction.
    if (PQtransactionStatus(db.server) != PQTRANS_IDLE)
        return false;
    // REPEATABLE READ makes every statement of the transaction see the data as of its first query.
    return run(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

QString engineMessage(EngineHandle db)
{
    return db.file ? engineMessage(db.file) : serverMessage(db.server);
}

// The `values` and `nulls` vectors are reused for each row, so `take` must copy what it keeps.
// Rows handed over before an error stay handed over.
bool selectIntegers(EngineHandle db, const QString &sql, const QVariantList &binds, int columns,
                    const IntegerRow &take)
{
    std::vector<qint64> values(size_t(columns), 0);
    std::vector<bool> nulls(size_t(columns), true);
    const QByteArray text = sql.toUtf8();
    if (db.file) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db.file, text.constData(), int(text.size()), &statement, nullptr)
            != SQLITE_OK)
            return false;
        for (qsizetype b = 0; b < binds.size(); ++b) {
            // Strings are bound as text and every other type through toLongLong. SQLITE_TRANSIENT
            // makes SQLite copy the bytes before `bound` goes out of scope.
            if (binds[b].typeId() == QMetaType::QString) {
                const QByteArray bound = binds[b].toString().toUtf8();
                sqlite3_bind_text(statement, int(b) + 1, bound.constData(), int(bound.size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, int(b) + 1, binds[b].toLongLong());
            }
        }
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                nulls[size_t(c)] = sqlite3_column_type(statement, c) == SQLITE_NULL;
                // A NULL column reads as 0, so callers check `nulls`.
                values[size_t(c)] = sqlite3_column_int64(statement, c);
            }
            take(values, nulls);
        }
        sqlite3_finalize(statement);
        // Only SQLITE_DONE means every row was stepped through. An error partway returns false.
        return status == SQLITE_DONE;
    }
    const ServerBinds bound(binds);
    PGresult *result
        = PQexecParams(db.server, numberedParameters(text).constData(), int(bound.values.size()),
                       nullptr, bound.values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    for (int r = 0; ok && r < PQntuples(result); ++r) {
        for (int c = 0; c < columns; ++c) {
            nulls[size_t(c)] = PQgetisnull(result, r, c);
            // A NULL value reaches strtoll as an empty string and reads as 0.
            values[size_t(c)] = std::strtoll(PQgetvalue(result, r, c), nullptr, 10);
        }
        take(values, nulls);
    }
    PQclear(result);
    return ok;
}

namespace {

// `which` is min or max. `empty` stands in for the NULL an aggregate returns on an empty log, and
// a failed query gives -1.
qint64 logEnd(EngineHandle db, const char *which, qint64 empty)
{
    qint64 position = -1;
    const bool ok = selectIntegers(
        db,
        QStringLiteral("SELECT %1(%2) FROM %3")
            .arg(QLatin1String(which), quoteIdentifier(changelog::Position),
                 quoteIdentifier(changelog::Table)),
        {}, 1, [&](const std::vector<qint64> &values, const std::vector<bool> &nulls) {
            position = nulls[0] ? empty : values[0];
        });
    return ok ? position : -1;
}

} // namespace

qint64 logPosition(EngineHandle db)
{
    return logEnd(db, "max", 0);
}

qint64 oldestLogPosition(EngineHandle db)
{
    // Both an empty log and a failed query give -1 here.
    return logEnd(db, "min", -1);
}

// Reads one row per result so that the rows never sit twice in the client's memory. The loop
// drains every result until PQgetResult returns null, even after a fault or a stop, because libpq
// accepts no new command on the connection before that.
bool serverStepRows(PGconn *db, const TableDef &table, const QByteArray &sql,
                    const QVariantList &binds, const RawRowSink &take, QString *error,
                    std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel)
{
    const ServerBinds bound(binds);
    auto failed = [&](const QString &why) {
        return fail(
            error,
            QStringLiteral("Lecture de la table « %1 » impossible : %2").arg(table.name, why));
    };
    if (!PQsendQueryParams(db, numberedParameters(sql).constData(), int(bound.values.size()),
                           nullptr, bound.values.data(), nullptr, nullptr, 0))
        return failed(serverMessage(db));
    // One row at a time: a million rows never sit in the client's memory twice.
    PQsetSingleRowMode(db);
    quint64 rows = 0;
    std::vector<RawValue> row(table.fields.size());
    std::vector<std::string> buffers(table.fields.size());
    QString fault;
    bool stopped = false;
    bool ended = false;
    while (PGresult *result = PQgetResult(db)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && fault.isEmpty() && !stopped) {
            // Checked whenever `rows` is a multiple of 4096, including before the first row, so a
            // cancel costs at most 4096 more rows.
            if (cancel && (rows & 4095) == 0 && cancel->load(std::memory_order_relaxed))
                fault = QStringLiteral("Lecture de la table « %1 » interrompue.").arg(table.name);
            ++rows;
            for (size_t i = 0; i < row.size() && fault.isEmpty(); ++i)
                serverValue(result, table, int(i), row[i], buffers[i], &fault);
            if (fault.isEmpty() && !take(row))
                stopped = true;
        } else if (status == PGRES_TUPLES_OK) {
            // A final PGRES_TUPLES_OK with no rows marks a normal end of the query.
            ended = true;
        } else if (status != PGRES_SINGLE_TUPLE && fault.isEmpty()) {
            fault = QStringLiteral("Lecture de la table « %1 » impossible : %2")
                        .arg(table.name, QString::fromUtf8(PQresultErrorMessage(result)).trimmed());
        }
        PQclear(result);
    }
    if (rowsRead)
        rowsRead->fetch_add(rows);
    if (!fault.isEmpty())
        return fail(error, fault);
    if (stopped)
        return false;
    // Without that final result, the read ended for another reason, and the connection's message
    // explains it.
    return ended || failed(serverMessage(db));
}

PGconn *connectServer(const QString &keywords, QString *error)
{
    const QByteArray conninfo
        = (QStringLiteral("application_name=tavelo connect_timeout=10 ") + keywords).toUtf8();
    PGconn *db = PQconnectdb(conninfo.constData());
    if (PQstatus(db) != CONNECTION_OK) {
        fail(error,
             QStringLiteral("Impossible de joindre le serveur : %1")
                 .arg(QString::fromUtf8(PQerrorMessage(db)).trimmed()));
        // PQfinish also releases the object of a failed connection.
        PQfinish(db);
        return nullptr;
    }
    PQsetClientEncoding(db, "UTF8");
    // UTF-8 text and ISO dates are what serverValue and isoDay expect from the server.
    if (!run({nullptr, db}, "SET datestyle TO ISO")) {
        fail(error, serverMessage(db));
        PQfinish(db);
        return nullptr;
    }
    return db;
}

} // namespace tavelo::detail
