#pragma once

#include "money.h"
#include "store.h"

#include <QString>
#include <functional>
#include <vector>

namespace tavelo {

// What a table holds, to tell two copies of a school apart: its rows, and the total of each of
// its money fields.
struct TableTally
{
    QString table;
    qint64 rows = 0;
    std::vector<std::pair<QString, Money>> money;
    bool operator==(const TableTally &) const = default;
};
using SchoolTally = std::vector<TableTally>;

// Counts every table of the school, in the schema's order, then the program's own it holds; or
// the tables given.
bool tallySchool(Store &store, SchoolTally &tally, QString *error,
                 const std::vector<const TableDef *> *tables = nullptr);
// The tally in the clerk's words, one line a table.
QStringList tallyLines(const SchoolTally &tally);

enum class TransferTarget {
    // A database without a school: a server's empty database, or a file just created.
    Empty,
    // A server that holds a school: its rows are replaced whole (a restore).
    Replace,
};

// Copies every table of `from` into `to`, keys kept, as one snapshot of `from` and in one
// transaction on `to`; then counts both sides and keeps the copy only when every table has the
// same rows and money totals. `from` is only read. The tally of the copy lands in `tally`.
// `progress` gets the share done (0 to 1); returning false stops the copy, writing nothing.
bool transferSchool(Store &from, Store &to, TransferTarget target, SchoolTally *tally,
                    QString *error, const std::function<bool(double)> &progress = {});

} // namespace tavelo
