#pragma once

#include "changelog.h"
#include "column.h"
#include "schema.h"
#include "storeerrors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

// What the store's files share: failures in words, the engine's own handle, and the log's
// newest position. Not for callers of the store: they include store.h.
namespace tavelo::detail {

inline bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The engine's last error on `db` (or `code`), in French when its cause is one a school meets.
inline QString engineMessage(sqlite3 *db, int code = SQLITE_OK)
{
    const int rc = db ? sqlite3_extended_errcode(db) : code;
    const QString cause = sqliteCauseText(rc);
    if (!cause.isEmpty())
        return cause;
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

inline bool execute(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(error,
                    QStringLiteral("Erreur de la base de données : %1")
                        .arg(databaseErrorText(q.lastError())));
    return true;
}

inline sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

// PostgreSQL's connection under Qt's driver, or null for another engine.
inline PGconn *serverHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // Qt registers it under libpq's struct name.
    if (v.isValid()
        && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(v.constData());
    return nullptr;
}

// The engine's own connection under a Store, whichever engine it is: reads go straight through
// it, without a QVariant per value.
struct EngineHandle
{
    sqlite3 *file = nullptr;
    PGconn *server = nullptr;
    explicit operator bool() const { return file || server; }
};

inline EngineHandle engineHandle(const QSqlDatabase &db)
{
    return {sqliteHandle(db), serverHandle(db)};
}

// The day of a stored date, "yyyy-mm-dd" with at most a time of day after it; NullDay for
// anything else.
int32_t isoDay(const unsigned char *text, int size);
// A value of the database that does not fit its field, in words.
QString unreadable(const TableDef &table, qint64 key, const FieldDef &field, const QString &value,
                   const QString &expected);

// Runs a statement without rows (BEGIN, COMMIT, SET).
bool run(EngineHandle db, const char *sql);
// Starts a read-only transaction whose reads all see one snapshot; false inside a transaction
// already open, whose reads are then the snapshot.
bool beginSnapshot(EngineHandle db);
// The engine's last error on `db`, in French where the cause is one a school meets.
QString engineMessage(EngineHandle db);
// Hands each row of a query with integer columns to `take`: values, and which are null.
using IntegerRow
    = std::function<void(const std::vector<qint64> &values, const std::vector<bool> &nulls)>;
bool selectIntegers(EngineHandle db, const QString &sql, const QVariantList &binds, int columns,
                    const IntegerRow &take);
// The log's newest position (0 for an empty log) and its oldest (-1 for an empty log).
qint64 logPosition(EngineHandle db);
qint64 oldestLogPosition(EngineHandle db);

// Steps through the rows of a query on the server, each value read as a read from the file
// reads it.
using RawRowSink = std::function<bool(const std::vector<RawValue> &row)>;
bool serverStepRows(PGconn *db, const TableDef &table, const QByteArray &sql,
                    const QVariantList &binds, const RawRowSink &take, QString *error,
                    std::atomic<quint64> *rowsRead, const std::atomic<bool> *cancel);
// Connects to the server for a read of its own (a worker thread's), dates in ISO form.
PGconn *connectServer(const QString &keywords, QString *error);

inline void emptyColumns(const TableDef &table, std::vector<Column> &columns)
{
    columns.clear();
    columns.reserve(table.fields.size());
    for (const FieldDef &f : table.fields)
        columns.emplace_back(f.type);
}

inline bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace tavelo::detail
