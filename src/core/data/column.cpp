/*
 * Stores one field's values in a vector chosen by the field type. Integer, auto-increment and
 * boolean fields use 64-bit values with a separate null byte per row. Dates are Julian day
 * numbers, with NullDay as null, and floats use NaN as null. Text and memo fields hold ids into a
 * TextPool, with NullId as null, and blobs hold QByteArrays, where a null QByteArray means null
 * and "" means empty. m_size counts the rows whichever vector is used. write and read move these
 * vectors as raw blocks with no row count, so read must be given it.
 */
#include "column.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelo {

namespace {

// Every 64-bit value is a possible number, so null cannot be a sentinel value here and gets its
// own byte.
bool usesIntegers(FieldType t)
{
    return t == FieldType::AutoIncrement || t == FieldType::Integer || t == FieldType::Boolean;
}

bool usesText(FieldType t)
{
    return t == FieldType::Text || t == FieldType::Memo;
}

template<typename T> bool writeRaw(std::FILE *file, const std::vector<T> &v)
{
    return v.empty() || std::fwrite(v.data(), sizeof(T), v.size(), file) == v.size();
}

// The vector is sized to `rows` first. Zero rows reads nothing and succeeds.
template<typename T> bool readRaw(std::FILE *file, std::vector<T> &v, size_t rows)
{
    v.resize(rows);
    return rows == 0 || std::fread(v.data(), sizeof(T), rows, file) == rows;
}

} // namespace

// Per type, the layout is: the integers then the null bytes; the days; the reals; the pool then
// the ids; or, for blobs, an int64 size per row followed by its bytes. All values are written in
// the machine's own byte order and widths.
bool Column::write(std::FILE *file) const
{
    if (usesIntegers(m_type))
        return writeRaw(file, m_ints) && writeRaw(file, m_nulls);
    if (m_type == FieldType::DateTime)
        return writeRaw(file, m_days);
    if (m_type == FieldType::Float)
        return writeRaw(file, m_reals);
    if (usesText(m_type))
        return m_pool->write(file) && writeRaw(file, m_ids);
    for (const QByteArray &blob : m_blobs) {
        // A null blob is written as size -1, so that read can tell it apart from an empty one of
        // size 0.
        const int64_t size = blob.isNull() ? -1 : blob.size();
        if (std::fwrite(&size, sizeof size, 1, file) != 1
            || (size > 0 && std::fwrite(blob.constData(), 1, size_t(size), file) != size_t(size)))
            return false;
    }
    return true;
}

bool Column::read(std::FILE *file, size_t rows)
{
    m_size = rows;
    if (usesIntegers(m_type))
        return readRaw(file, m_ints, rows) && readRaw(file, m_nulls, rows);
    if (m_type == FieldType::DateTime)
        return readRaw(file, m_days, rows);
    if (m_type == FieldType::Float)
        return readRaw(file, m_reals, rows);
    if (usesText(m_type)) {
        if (!m_pool->read(file) || !readRaw(file, m_ids, rows))
            return false;
        // Each id is checked against the pool just read. An id of 5 in a pool of 3 texts would
        // later index past its end, so the block is refused.
        const uint32_t texts = m_pool->size();
        return std::all_of(m_ids.begin(), m_ids.end(), [texts](uint32_t id) { return id < texts; });
    }
    m_blobs.assign(rows, QByteArray());
    for (QByteArray &blob : m_blobs) {
        int64_t size = 0;
        // A size below -1, or above what a QByteArray can hold, is refused before anything is
        // allocated.
        if (std::fread(&size, sizeof size, 1, file) != 1 || size < -1 || size > INT32_MAX)
            return false;
        if (size < 0)
            continue;
        if (size == 0) {
            // An empty but non-null array, matching size 0 as written. A null array would read
            // back as a null value.
            blob = QByteArray("");
            continue;
        }
        blob = QByteArray(qsizetype(size), Qt::Uninitialized);
        if (std::fread(blob.data(), 1, size_t(size), file) != size_t(size))
            return false;
    }
    return true;
}

Column::Column(FieldType type)
    : m_type(type)
{
    // Only text and memo columns get a pool; their ids index it.
    if (usesText(type))
        m_pool = std::make_unique<TextPool>();
}

void Column::reserve(size_t rows)
{
    if (usesIntegers(m_type)) {
        m_ints.reserve(rows);
        m_nulls.reserve(rows);
    } else if (m_type == FieldType::DateTime) {
        m_days.reserve(rows);
    } else if (m_type == FieldType::Float) {
        m_reals.reserve(rows);
    } else if (usesText(m_type)) {
        m_ids.reserve(rows);
    } else {
        m_blobs.reserve(rows);
    }
}

bool Column::isNull(size_t row) const
{
    // Integer types keep null in its own byte; every other type marks null with a sentinel value
    // in place.
    if (usesIntegers(m_type))
        return m_nulls[row] != 0;
    switch (m_type) {
    case FieldType::DateTime:
        return m_days[row] == NullDay;
    case FieldType::Float:
        return std::isnan(m_reals[row]);
    case FieldType::Text:
    case FieldType::Memo:
        return m_ids[row] == TextPool::NullId;
    default:
        return m_blobs[row].isNull();
    }
}

QVariant Column::get(size_t row) const
{
    if (isNull(row))
        return {};
    switch (m_type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        return qlonglong(m_ints[row]);
    case FieldType::Boolean:
        // Booleans are stored as 0 or 1, and any nonzero value reads as true.
        return m_ints[row] != 0;
    case FieldType::DateTime:
        return QDate::fromJulianDay(m_days[row]);
    case FieldType::Float:
        return m_reals[row];
    case FieldType::Text:
    case FieldType::Memo:
        return m_pool->text(m_ids[row]);
    case FieldType::Blob:
        return m_blobs[row];
    }
    return {};
}

void Column::appendNull()
{
    // Every append raises m_size by one, whichever vector takes the value.
    ++m_size;
    if (usesIntegers(m_type)) {
        // A placeholder 0 goes in, with the null byte set to 1.
        m_ints.push_back(0);
        m_nulls.push_back(1);
    } else if (m_type == FieldType::DateTime) {
        m_days.push_back(NullDay);
    } else if (m_type == FieldType::Float) {
        m_reals.push_back(std::numeric_limits<double>::quiet_NaN());
    } else if (usesText(m_type)) {
        m_ids.push_back(TextPool::NullId);
    } else {
        m_blobs.emplace_back();
    }
}

void Column::appendInteger(int64_t value)
{
    ++m_size;
    // A float column takes integers converted to double, so 3 is stored as 3.0. No null byte is
    // pushed, since float nulls are NaN.
    if (m_type == FieldType::Float) {
        m_reals.push_back(double(value));
        return;
    }
    m_ints.push_back(value);
    m_nulls.push_back(0);
}

void Column::appendReal(double value)
{
    ++m_size;
    m_reals.push_back(value);
}

void Column::appendDay(int32_t julianDay)
{
    ++m_size;
    m_days.push_back(julianDay);
}

void Column::appendTextUtf8(const char *data, size_t size)
{
    ++m_size;
    m_ids.push_back(m_pool->internUtf8(data, size));
}

void Column::appendBlob(const QByteArray &value)
{
    ++m_size;
    // In this column a null QByteArray means a null value, so a null argument is stored as "".
    // Null values go through appendNull.
    m_blobs.push_back(value.isNull() ? QByteArray("") : value);
}

void Column::appendRaw(const RawValue &value)
{
    // A null RawValue becomes a null row, whatever its other members hold.
    if (value.null) {
        appendNull();
        return;
    }
    switch (m_type) {
    case FieldType::Text:
    case FieldType::Memo:
        appendTextUtf8(value.bytes.data(), value.bytes.size());
        return;
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean:
        appendInteger(value.integer);
        return;
    case FieldType::Float:
        appendReal(value.real);
        return;
    case FieldType::DateTime:
        appendDay(value.day);
        return;
    case FieldType::Blob:
        appendBlob(QByteArray(value.bytes.data(), qsizetype(value.bytes.size())));
        return;
    }
}

// Fills `null` and the one member the type uses. For blobs, `bytes` points into the stored blob
// itself, so it is good only while that row is unchanged.
RawValue Column::raw(size_t row) const
{
    RawValue v;
    switch (m_type) {
    case FieldType::Text:
    case FieldType::Memo:
        v.null = m_ids[row] == TextPool::NullId;
        v.bytes = m_pool->utf8(m_ids[row]);
        break;
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean:
        v.null = m_nulls[row] != 0;
        v.integer = m_ints[row];
        break;
    case FieldType::Float:
        v.null = std::isnan(m_reals[row]);
        v.real = m_reals[row];
        break;
    case FieldType::DateTime:
        v.null = m_days[row] == NullDay;
        v.day = m_days[row];
        break;
    case FieldType::Blob:
        v.null = m_blobs[row].isNull();
        v.bytes = std::string_view(m_blobs[row].constData(), size_t(m_blobs[row].size()));
        break;
    }
    return v;
}

void Column::append(const QVariant &value)
{
    // Adds a null row, then overwrites it through set, so append follows set's conversion rules.
    appendNull();
    set(m_size - 1, value);
}

void Column::set(size_t row, const QVariant &value)
{
    // Both an invalid QVariant and a null one count as null.
    const bool null = !value.isValid() || value.isNull();
    switch (m_type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean:
        m_ints[row] = null
            ? 0
            : (m_type == FieldType::Boolean ? int64_t(value.toBool()) : value.toLongLong());
        m_nulls[row] = null ? 1 : 0;
        break;
    case FieldType::DateTime:
        m_days[row] = null ? NullDay : int32_t(value.toDate().toJulianDay());
        break;
    case FieldType::Float:
        m_reals[row] = null ? std::numeric_limits<double>::quiet_NaN() : value.toDouble();
        break;
    case FieldType::Text:
    case FieldType::Memo:
        m_ids[row] = null ? TextPool::NullId : m_pool->intern(value.toString());
        break;
    case FieldType::Blob:
        m_blobs[row] = null ? QByteArray() : value.toByteArray();
        // A non-null value that converts to a null QByteArray is stored as "", so it does not read
        // back as null.
        if (!null && m_blobs[row].isNull())
            m_blobs[row] = QByteArray("");
        break;
    }
}

} // namespace tavelo
