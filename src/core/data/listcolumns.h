#pragma once

#include "core/data/column.h"
#include "core/data/schema.h"

#include <QDate>
#include <vector>

namespace tavelo {

// The empty columns of a list a screen computes in the shape of `def`, room made for `rows`.
inline std::vector<Column> listColumns(const TableDef &def, size_t rows = 0)
{
    std::vector<Column> columns;
    columns.reserve(def.fields.size());
    for (const FieldDef &f : def.fields)
        columns.emplace_back(f.type).reserve(rows);
    return columns;
}

// A date, or null for none.
inline void appendDate(Column &column, const QDate &day)
{
    if (day.isValid())
        column.appendDay(int32_t(day.toJulianDay()));
    else
        column.appendNull();
}

} // namespace tavelo
