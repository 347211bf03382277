#pragma once

#include "schema.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace tavelo::owntables {

// What makes one of the program's own tables, in the engine's dialect: the table, its indexes
// and, for the journal, the triggers that refuse to change or delete a row whoever asks.
QStringList createStatements(const TableDef &table, Engine engine);
// Its indexes, by name, as created (the same on both engines).
std::vector<std::pair<QString, QString>> indexes(const TableDef &table);
// The guard's triggers, by name; none for a table without one.
QStringList guardTriggers(const TableDef &table, Engine engine);
QStringList guardStatements(const TableDef &table, Engine engine);

// The text the journal's guard answers a change or a deletion with.
inline constexpr QStringView Unalterable
    = u"Le journal des opérations ne se modifie pas et ne se supprime pas.";

} // namespace tavelo::owntables
