#pragma once

#include <QStringView>

namespace tavelo {

struct TableDef;

// The shape of a table a report may print: one of the school's tables, or a list a screen
// computes and hands over (the debtors, a student's statement). Null for any other name.
const TableDef *reportTable(QStringView name);

} // namespace tavelo
