/*
 * Answers read-only questions about a loaded table: per-row value access through RowRef, filtered
 * row counts and money sums, a sum over the rows now in view, first-match lookups and key-to-row
 * search. count, sum and visit (and so findKey and findValue) all start from matchRows. It builds
 * a byte mask as long as the table, where 1 marks a live row that satisfies the Where, and they
 * then scan that mask in physical row order. If a Where fails to bind, its message is left in
 * m_error and the caller returns an empty result. Money amounts are gathered as whole centimes and
 * turned into Money once at the end.
 */
#include "formats.h"
#include "table.h"

#include <algorithm>
#include <cmath>

namespace tavelo {

// Out-of-range indexes, such as the negative index fieldIndex gives for an unknown name, yield an
// invalid QVariant before the column vector is touched, so the name overload below also returns an
// invalid value for unknown fields.
QVariant RowRef::value(int field) const
{
    if (field < 0 || field >= int(m_table.m_columns.size()))
        return {};
    return m_table.m_columns[size_t(field)].get(m_row);
}

QVariant RowRef::value(QStringView field) const
{
    return value(m_table.fieldIndex(field));
}

// An invalid value converts to 0 through toLongLong, so a missing key reads as 0.
qint64 RowRef::key() const
{
    return value(m_table.def().keyIndex()).toLongLong();
}

// Returns false only when the Where fails to bind; the mask is then all zeros, so a caller that
// ignores the result still sees no matches.
bool Table::matchRows(const Where &where, std::vector<uint8_t> &match) const
{
    const size_t rows = m_alive.size();
    // A match-all Where skips binding and evaluation; copying m_alive still leaves deleted rows
    // out.
    if (where.matchesAll()) {
        match = m_alive;
        return true;
    }
    QString error;
    const auto parsed = where.bind(m_def, &error);
    if (!parsed) {
        m_error = error;
        match.assign(rows, 0);
        return false;
    }
    parsed->evaluate(m_columns, rows, match);
    // evaluate is given only the columns, so deleted rows are masked out here.
    for (size_t r = 0; r < rows; ++r)
        match[r] &= m_alive[r];
    return true;
}

int Table::count(const Where &where) const
{
    std::vector<uint8_t> match;
    if (!matchRows(where, match))
        return 0;
    return int(std::count(match.begin(), match.end(), uint8_t(1)));
}

namespace {

// Null cells and non-numeric fields add 0; integers count as whole units, so 12 becomes 1200
// centimes.
qint64 centimesAt(const Column &c, size_t row)
{
    if (c.isNull(row))
        return 0;
    if (c.type() == FieldType::Float)
        return Money::fromStored(c.reals()[row]).centimes();
    if (c.type() == FieldType::Integer)
        return qint64(c.integers()[row]) * 100;
    return 0;
}

} // namespace

Money Table::sum(QStringView field, const Where &where) const
{
    const int index = fieldIndex(field);
    std::vector<uint8_t> match;
    // An unknown field returns an empty Money without evaluating the Where, so m_error is not set
    // for it.
    if (index < 0 || !matchRows(where, match))
        return {};
    const Column &c = m_columns[size_t(index)];
    qint64 sum = 0;
    for (size_t r = 0; r < match.size(); ++r) {
        if (match[r])
            sum += centimesAt(c, r);
    }
    return Money::fromCentimes(sum);
}

namespace {

// Calls `add` for each visible row. A sum does not depend on the order: when a sort scatters
// many rows over memory, they are marked first and then read in table order.
template<typename Add>
void forVisibleRows(const std::vector<int32_t> &visible, size_t rows, bool scattered, Add add)
{
    // Example: with 1,000,000 rows and 50,000 visible (below 62,500), rows are read in visible
    // order even when sorted; with 100,000 visible, a million-byte mask is built and scanned
    // instead.
    if (!scattered || visible.size() < rows / 16) {
        for (const int32_t row : visible)
            add(size_t(row));
        return;
    }
    std::vector<uint8_t> shown(rows, 0);
    for (const int32_t row : visible)
        shown[size_t(row)] = 1;
    for (size_t row = 0; row < rows; ++row) {
        if (shown[row])
            add(row);
    }
}

} // namespace

Money Table::visibleSum(QStringView field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        return {};
    const Column &c = m_columns[size_t(index)];
    // Only an active order is taken to scatter m_visible across memory.
    const bool scattered = m_order.active();
    qint64 sum = 0;
    // The type is looked at once, not once a row: a screen's total may add a million rows.
    if (c.type() == FieldType::Float) {
        const double *reals = c.reals().data();
        // For Float columns a NaN marks a null cell; Integer columns use their separate null
        // flags, and any other type sums to zero.
        forVisibleRows(m_visible, m_alive.size(), scattered, [&](size_t row) {
            const double v = reals[row];
            if (!std::isnan(v))
                sum += Money::fromStored(v).centimes();
        });
    } else if (c.type() == FieldType::Integer) {
        const int64_t *ints = c.integers().data();
        const uint8_t *nulls = c.nulls().data();
        forVisibleRows(m_visible, m_alive.size(), scattered, [&](size_t row) {
            if (!nulls[row])
                sum += qint64(ints[row]) * 100;
        });
    }
    return Money::fromCentimes(sum);
}

void Table::visit(const Where &where, const std::function<bool(const RowRef &)> &visit) const
{
    std::vector<uint8_t> match;
    if (!matchRows(where, match))
        return;
    // Rows are visited in physical order, not display order, and the scan stops at the first false
    // from the callback.
    for (size_t r = 0; r < match.size(); ++r) {
        if (match[r] && !visit(RowRef(*this, r)))
            return;
    }
}

std::optional<qint64> Table::findKey(const Where &where) const
{
    std::optional<qint64> found;
    // Returning false keeps only the first matching physical row; found stays empty when nothing
    // matches or the Where fails to bind.
    visit(where, [&found](const RowRef &row) {
        found = row.key();
        return false;
    });
    return found;
}

QVariant Table::findValue(const Where &where, QStringView field) const
{
    // Stays an invalid QVariant both when no row matches and when the field is unknown.
    QVariant found;
    visit(where, [&](const RowRef &row) {
        found = row.value(field);
        return false;
    });
    return found;
}

// Returns the physical index of the live row holding key, or -1; binary search is used only while
// m_keysAscending holds.
int Table::physicalRow(qint64 key) const
{
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    if (m_keysAscending) {
        // lower_bound needs the key column sorted ascending, which m_keysAscending records
        // (cleared by noteNewKey, recomputed by replaceRows).
        const auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                         [](int64_t k, qint64 wanted) { return k < wanted; });
        // Deleted rows keep their place, so the first row of the key may be a dead one.
        for (auto row = it; row != keys.end() && *row == key; ++row) {
            if (m_alive[size_t(row - keys.begin())])
                return int(row - keys.begin());
        }
        return -1;
    }
    // Keys out of order fall back to a linear scan of every row.
    for (size_t r = 0; r < keys.size(); ++r) {
        if (keys[r] == key && m_alive[r])
            return int(r);
    }
    return -1;
}

} // namespace tavelo
