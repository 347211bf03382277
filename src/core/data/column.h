#pragma once

#include "rawvalue.h"
#include "schema.h"
#include "textpool.h"

#include <QByteArray>
#include <QDate>
#include <QVariant>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace tavelo {

// The values of one field for every row of an open table, held by type: 64-bit integers, dates
// as day numbers, floats, text ids into a pool, blobs. A null value is an invalid QVariant.
class Column
{
public:
    static constexpr int32_t NullDay = INT32_MIN;

    explicit Column(FieldType type);

    FieldType type() const { return m_type; }
    size_t size() const { return m_size; }
    void reserve(size_t rows);

    QVariant get(size_t row) const;
    bool isNull(size_t row) const;
    // `value` is null or of the field's own type (see toFieldValue).
    void append(const QVariant &value);
    void set(size_t row, const QVariant &value);

    // Fast appends for reading a table.
    void appendNull();
    void appendInteger(int64_t value);
    void appendReal(double value); // a float field only
    void appendDay(int32_t julianDay);
    void appendTextUtf8(const char *data, size_t size);
    void appendBlob(const QByteArray &value);
    void appendRaw(const RawValue &value);
    RawValue raw(size_t row) const;

    // Raw storage for filters and sorts.
    const std::vector<int64_t> &integers() const { return m_ints; } // integer, boolean
    const std::vector<uint8_t> &nulls() const { return m_nulls; } // integer, boolean
    const std::vector<int32_t> &days() const { return m_days; } // NullDay is null
    const std::vector<double> &reals() const { return m_reals; } // NaN is null
    const std::vector<uint32_t> &textIds() const { return m_ids; }
    const TextPool &pool() const { return *m_pool; }

    // The values as raw blocks, for the column snapshot beside the database. read() expects
    // `rows` values and refuses a block that does not hold together (a text id outside its
    // pool, a size that does not match).
    bool write(std::FILE *file) const;
    bool read(std::FILE *file, size_t rows);

private:
    FieldType m_type;
    size_t m_size = 0;
    std::vector<int64_t> m_ints;
    std::vector<int32_t> m_days;
    std::vector<uint8_t> m_nulls;
    std::vector<double> m_reals;
    std::vector<uint32_t> m_ids;
    std::unique_ptr<TextPool> m_pool;
    std::vector<QByteArray> m_blobs;
};

} // namespace tavelo
