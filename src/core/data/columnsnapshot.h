#pragma once

#include "column.h"
#include "schema.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tavelo {

// The columns of the tables read at start-up, kept in a file beside the database, so that the
// next start reads them at the speed of the disk instead of value by value through the engine.
//
// The file is only ever trusted through the change log: when it is written, an entry of its own
// (table name `Anchor`, a random number as key) is added to the log, after every table in it was
// read. On open, that entry must still be in the log at the same position with the same number:
// then the file's history up to that point is the snapshot's, and the tables are brought up to
// date from their log marks as a refresh does. A restored backup, a file copied by hand or
// another school's file cannot hold that entry (positions and keys repeat; the number does
// not), so the snapshot is then ignored and the tables are read from the database.
class ColumnSnapshot
{
public:
    // The log entry's table name: no table of the school has it, so no refresh reads it.
    static constexpr QStringView Anchor = u"#colonnes";

    struct Stamp
    {
        qint64 position = -1; // the anchor's place in the log
        qint64 token = 0;
    };
    struct Entry
    {
        QString table;
        qint64 mark = -1;
        uint64_t rows = 0;
        int64_t offset = 0;
        QByteArray signature; // field names and types
    };

    // Schools with fewer rows than this are read from the database alone: they read fast.
    static inline std::atomic<quint64> MinimumRows{100000};

    static QString pathFor(const QString &databasePath);
    // Field names and types, so that a changed table is never read from an older snapshot.
    static QByteArray signature(const TableDef &table);

    // Reads the header and the table list; false for a missing or unreadable file.
    bool open(const QString &file);
    const Stamp &stamp() const { return m_stamp; }
    const Entry *entry(const TableDef &table) const;
    // One table's columns, on a handle of the caller's own so that threads read apart.
    bool load(const Entry &entry, const TableDef &table, std::vector<Column> &columns) const;

    // Writes every table of `tables` (columns and the log mark each was read at) under `stamp`,
    // into a new file moved over the old one, readable by its owner only as the database is.
    static bool save(const QString &file, const Stamp &stamp,
                     const std::vector<const TableDef *> &tables,
                     const std::vector<const std::vector<Column> *> &columns,
                     const std::vector<qint64> &marks);

private:
    QString m_file;
    Stamp m_stamp;
    std::vector<Entry> m_entries;
};

} // namespace tavelo
