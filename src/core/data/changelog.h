#pragma once

#include "schema.h"

#include <QString>
#include <QStringList>

namespace tavelo {

// The change log: one entry per row inserted, changed or deleted in a school table, written by
// triggers whoever writes (this program, another desk, an import, another tool). Entries are
// numbered in commit order; a table read at log position P is brought up to date by reading
// again the rows named after P.
namespace changelog {

inline constexpr QStringView Table = u"JournalModifications";
inline constexpr QStringView Position = u"N°";
inline constexpr QStringView TableName = u"NomTable";
inline constexpr QStringView Key = u"Clé";

// Entries kept when a read-write desk opens the file; a table read before the oldest kept entry
// is read whole again.
inline constexpr qint64 Kept = 100000;

// The log table and its index, in SQLite's dialect.
QStringList createStatements();
// The three triggers of one table, in SQLite's dialect.
QStringList triggerStatements(const TableDef &table);
QString triggerName(const TableDef &table, QStringView kind);

// On a server: the same log and triggers in PostgreSQL's dialect. A position there comes from a
// sequence, which does not follow commit order: every writer of the log first takes the
// advisory lock `WriteLock`, so that writers commit one at a time and a reader's mark never
// skips an entry still to be committed. Each write also notifies `Channel` with the table's
// name, so that other desks refresh at once.
inline constexpr qint64 WriteLock = 0x5441'56454C4F; // "TAVELO"
inline constexpr QStringView Channel = u"tavelo";
QStringList serverCreateStatements();
QStringList serverTriggerStatements(const TableDef &table);

} // namespace changelog

} // namespace tavelo
