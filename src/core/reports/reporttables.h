#pragma once

#include <QStringView>

namespace tavelo {

struct TableDef;

// The tables a report may name: the school's, and the figures a screen computes in the shape of
// a table and hands to the report in place of an open one (never stored).
const TableDef *reportTable(QStringView name);

} // namespace tavelo
