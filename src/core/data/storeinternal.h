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

// The newest log position, 0 for an empty log; -1 when it cannot be read.
inline qint64 logPosition(sqlite3 *db)
{
    const QByteArray sql
        = QStringLiteral("SELECT max(%1) FROM %2")
              .arg(quoteIdentifier(changelog::Position), quoteIdentifier(changelog::Table))
              .toUtf8();
    sqlite3_stmt *statement = nullptr;
    qint64 position = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        position = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return position;
}

} // namespace tavelo::detail
