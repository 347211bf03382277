#include "sortorder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <utility>

namespace tavelo {

namespace {

// Calls `use` with a strict "comes before" of two rows: the field's value with nulls lowest in
// the direction asked, then table order.
template<typename Use> void withOrder(const Column &c, bool descending, Use use)
{
    auto by = [&](auto key) {
        if (descending)
            use([key](int32_t a, int32_t b) {
                const auto ka = key(a);
                const auto kb = key(b);
                return kb < ka || (!(ka < kb) && a < b);
            });
        else
            use([key](int32_t a, int32_t b) {
                const auto ka = key(a);
                const auto kb = key(b);
                return ka < kb || (!(kb < ka) && a < b);
            });
    };
    switch (c.type()) {
    case FieldType::Text:
    case FieldType::Memo: {
        // The null text has id 0 and rank 0, below every other text.
        const uint32_t *rank = c.pool().ranks().data();
        const uint32_t *ids = c.textIds().data();
        by([rank, ids](int32_t r) { return rank[ids[r]]; });
        break;
    }
    case FieldType::Float: {
        const double *reals = c.reals().data();
        by([reals](int32_t r) {
            const double v = reals[r];
            return std::isnan(v) ? std::pair{false, 0.0} : std::pair{true, v};
        });
        break;
    }
    case FieldType::DateTime: {
        // Column::NullDay is the lowest day.
        const int32_t *days = c.days().data();
        by([days](int32_t r) { return days[r]; });
        break;
    }
    case FieldType::Blob:
        use([](int32_t a, int32_t b) { return a < b; });
        break;
    default: {
        const int64_t *ints = c.integers().data();
        const uint8_t *nulls = c.nulls().data();
        by([ints, nulls](int32_t r) { return std::pair{nulls[r] == 0, ints[r]}; });
        break;
    }
    }
}

// Places the rows by bucket, counted first: one pass, stable, for keys in a narrow range (days,
// text ranks, small numbers). `bucket(r)` is in 0 … buckets - 1, nulls in bucket 0.
template<typename Bucket>
void countingSort(size_t rowCount, size_t buckets, bool descending, Bucket bucket,
                  std::vector<int32_t> &rows)
{
    std::vector<uint32_t> start(buckets + 1, 0);
    for (size_t r = 0; r < rowCount; ++r)
        ++start[(descending ? buckets - 1 - bucket(r) : bucket(r)) + 1];
    for (size_t b = 1; b <= buckets; ++b)
        start[b] += start[b - 1];
    rows.resize(rowCount);
    for (size_t r = 0; r < rowCount; ++r)
        rows[start[descending ? buckets - 1 - bucket(r) : bucket(r)]++] = int32_t(r);
}

// The counting sort when the field's values span few enough buckets; false otherwise.
bool sortByBuckets(const Column &c, bool descending, size_t rowCount, std::vector<int32_t> &rows)
{
    // A bucket array no larger than a few times the rows, and never huge.
    const size_t most = std::min<size_t>(std::max<size_t>(rowCount, 1024) * 4, size_t(1) << 26);
    switch (c.type()) {
    case FieldType::Text:
    case FieldType::Memo: {
        const std::vector<uint32_t> &rank = c.pool().ranks();
        const uint32_t *ids = c.textIds().data();
        const size_t buckets = rank.empty() ? 1 : *std::max_element(rank.begin(), rank.end()) + 1;
        if (buckets > most)
            return false;
        countingSort(
            rowCount, buckets, descending, [&](size_t r) { return rank[ids[r]]; }, rows);
        return true;
    }
    case FieldType::DateTime: {
        const int32_t *days = c.days().data();
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (size_t r = 0; r < rowCount; ++r) {
            if (days[r] != Column::NullDay) {
                low = std::min(low, days[r]);
                high = std::max(high, days[r]);
            }
        }
        const size_t buckets = low > high ? 1 : size_t(int64_t(high) - low) + 2;
        if (buckets > most)
            return false;
        countingSort(
            rowCount, buckets, descending,
            [&](size_t r) {
                return days[r] == Column::NullDay ? size_t(0) : size_t(days[r] - low) + 1;
            },
            rows);
        return true;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean: {
        const int64_t *ints = c.integers().data();
        const uint8_t *nulls = c.nulls().data();
        int64_t low = INT64_MAX, high = INT64_MIN;
        for (size_t r = 0; r < rowCount; ++r) {
            if (!nulls[r]) {
                low = std::min(low, ints[r]);
                high = std::max(high, ints[r]);
            }
        }
        const uint64_t span = low > high ? 0 : uint64_t(high) - uint64_t(low);
        if (span >= most - 1)
            return false;
        const size_t buckets = low > high ? 1 : size_t(span) + 2;
        countingSort(
            rowCount, buckets, descending,
            [&](size_t r) {
                return nulls[r] ? size_t(0) : size_t(uint64_t(ints[r]) - uint64_t(low)) + 1;
            },
            rows);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void SortOrder::set(int field, bool descending)
{
    if (field == m_field && descending == m_descending)
        return;
    m_field = field;
    m_descending = descending;
    m_valid = false;
    if (field < 0)
        m_rows = {};
}

void SortOrder::sortSome(const std::vector<Column> &columns, std::vector<int32_t> &some) const
{
    withOrder(columns[size_t(m_field)], m_descending,
              [&](auto before) { std::sort(some.begin(), some.end(), before); });
}

const std::vector<int32_t> &SortOrder::rows(const std::vector<Column> &columns, size_t rowCount)
{
    if (!m_valid || m_rows.size() != rowCount)
        sortAll(columns, rowCount);
    return m_rows;
}

void SortOrder::sortAll(const std::vector<Column> &columns, size_t rowCount)
{
    m_valid = true;
    if (sortByBuckets(columns[size_t(m_field)], m_descending, rowCount, m_rows))
        return;
    m_rows.resize(rowCount);
    std::iota(m_rows.begin(), m_rows.end(), 0);
    withOrder(columns[size_t(m_field)], m_descending, [&](auto before) {
        // Rows are often held in the field's order already (payments typed day after day):
        // only the rows after the first one out of place are sorted, then merged in.
        const auto sorted = std::is_sorted_until(m_rows.begin(), m_rows.end(), before);
        if (sorted == m_rows.end())
            return;
        std::sort(sorted, m_rows.end(), before);
        std::inplace_merge(m_rows.begin(), sorted, m_rows.end(), before);
    });
}

void SortOrder::replace(const std::vector<Column> &columns, size_t rowCount,
                        std::vector<int32_t> moved)
{
    if (!m_valid || m_field < 0)
        return;
    const size_t held = m_rows.size();
    // Each row once; rows appended since are all in `moved`, or the order is rebuilt.
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    const size_t appended = rowCount - std::min(rowCount, held);
    const auto firstNew = std::lower_bound(moved.begin(), moved.end(), int32_t(held));
    if (rowCount < held || size_t(moved.end() - firstNew) != appended
        || (!moved.empty() && size_t(moved.back()) >= rowCount)) {
        m_valid = false;
        return;
    }
    if (moved.empty())
        return;
    withOrder(columns[size_t(m_field)], m_descending, [&](auto before) {
        if (moved.size() <= 16) {
            // A few rows: find each, take it out, put it back where it now belongs.
            for (const int32_t row : moved) {
                if (size_t(row) < held)
                    m_rows.erase(std::find(m_rows.begin(), m_rows.end(), row));
            }
            for (const int32_t row : moved)
                m_rows.insert(std::lower_bound(m_rows.begin(), m_rows.end(), row, before), row);
            return;
        }
        std::vector<uint8_t> isMoved(rowCount, 0);
        for (const int32_t row : moved)
            isMoved[size_t(row)] = 1;
        std::erase_if(m_rows, [&isMoved](int32_t row) { return isMoved[size_t(row)] != 0; });
        std::sort(moved.begin(), moved.end(), before);
        const auto middle = m_rows.insert(m_rows.end(), moved.begin(), moved.end());
        std::inplace_merge(m_rows.begin(), middle, m_rows.end(), before);
    });
}

} // namespace tavelo
