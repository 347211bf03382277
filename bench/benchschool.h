#pragma once

#include "core/data/database.h"
#include "core/startup/workfolder.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace tavelo::bench {

// The stress school of a bench program, opened once for the whole run as a desk opens it.
struct School
{
    Database db;
    std::string error;

    static School &get(const QString &home)
    {
        static School school(home);
        return school;
    }

private:
    explicit School(const QString &home)
    {
        const WorkFolder folder(home);
        QString message;
        if (!db.open(folder.databasePath(), folder.databasePassword(), &message))
            error = "Database::open: " + message.toStdString();
    }
};

// Whether the school opened; a bench that cannot run says why instead of timing nothing.
inline bool ready(benchmark::State &state, const School &school)
{
    if (school.error.empty())
        return true;
    state.SkipWithError(school.error.c_str());
    return false;
}

// One whole number SQLite itself reads from the school's file, on a connection of its own: what
// a bench checks the program's figures against. -1 when it cannot.
inline qint64 sqliteInteger(const QString &databasePath, const char *sql)
{
    sqlite3 *db = nullptr;
    qint64 value = -1;
    const std::string path = databasePath.toStdString();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

} // namespace tavelo::bench
