#pragma once

#include <QStringView>

namespace tavelo {

struct TableDef;

// The tables a report may name: the school's and the program's own, and the lists a screen
// computes in the shape of a table and hands to the report in place of an open one (the
// debtors, a student's statement, the day's till; never stored). Null for any other name.
const TableDef *reportTable(QStringView name);

} // namespace tavelo
