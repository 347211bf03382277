#pragma once

#include <QString>

namespace tavelo {

// The two engines a school can run on.
enum class Engine { File, Server };

// Where a school's tables live: the database file of one desk, or a PostgreSQL server that
// several desks share, named by libpq's own keywords ("service=ecole",
// "host=… port=… dbname=… user=… sslmode=…"). The server's password is never part of them:
// libpq reads it from the user's ~/.pgpass or service file.
struct DatabaseAddress
{
    QString file;
    QString server;
    // Where this desk keeps its column snapshot of a server school (see columnsnapshot.h);
    // empty for none. A file school's lies beside the file.
    QString serverSnapshot;

    DatabaseAddress() = default;
    // A path alone is a file's address.
    DatabaseAddress(const QString &path)
        : file(path)
    {
    }
    static DatabaseAddress ofFile(const QString &path) { return DatabaseAddress(path); }
    static DatabaseAddress ofServer(const QString &keywords)
    {
        DatabaseAddress address;
        address.server = keywords;
        return address;
    }
    bool isServer() const { return !server.isEmpty(); }
    Engine engine() const { return isServer() ? Engine::Server : Engine::File; }
    // For messages: the file's path, or the server's keywords.
    QString shown() const;
    // The column snapshot's file, empty for none.
    QString snapshotFile() const;
};

// Why `keywords` cannot name a server, in French; empty when they can. A password among them is
// refused: it would sit in a settings file or a command line that others can read.
QString serverKeywordsProblem(const QString &keywords);
// A value as libpq's keyword syntax quotes it.
QString keywordValue(const QString &value);

} // namespace tavelo
