#pragma once

#include "column.h"

#include <cstdint>
#include <vector>

namespace tavelo {

// Every row of a table, alive or not, in the order of one field: nulls lowest, equal values in
// table order (what a stable sort of the rows in table order gives). Sorted once, then kept
// through changes, so that a filter only picks from it.
class SortOrder
{
public:
    int field() const { return m_field; }
    bool descending() const { return m_descending; }
    bool active() const { return m_field >= 0; }
    // A new field or direction drops the order held; the same one keeps it.
    void set(int field, bool descending);
    // The table's rows changed wholesale: sort again when next asked.
    void invalidate() { m_valid = false; }

    // The rows 0 … rowCount - 1 in order, sorted now if the order is not held.
    const std::vector<int32_t> &rows(const std::vector<Column> &columns, size_t rowCount);
    // Puts back in place `moved`: rows whose value of the field changed, and rows appended since
    // (up to rowCount - 1). Costs one pass over the order, not a sort.
    void replace(const std::vector<Column> &columns, size_t rowCount, std::vector<int32_t> moved);
    // Puts a few rows in this order by comparing them alone: a filter that keeps few rows then
    // needs neither the order of all rows nor a walk of it.
    void sortSome(const std::vector<Column> &columns, std::vector<int32_t> &some) const;

private:
    void sortAll(const std::vector<Column> &columns, size_t rowCount);

    int m_field = -1;
    bool m_descending = false;
    bool m_valid = false;
    std::vector<int32_t> m_rows;
};

} // namespace tavelo
