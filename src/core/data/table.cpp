/*
 * Keeps an in-memory, column-by-column copy of one table in step with the store. Open checks the
 * definition against the store, then calls Refresh. Refresh does nothing when the store's
 * generation is unchanged, applies only the log entries after m_mark through applyChanges, or
 * falls back to refreshWhole, which reads every row and hands them to adopt. m_mark,
 * m_syncedGeneration and m_own record how far the rows follow the file, and noteOwnWrite keeps
 * them current after this table's own writes.
 */
#include "table.h"

#include "store.h"

#include <algorithm>

namespace tavelo {

Table::Table(Store &store, const TableDef &def, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_def(def)
{
    // One column per field in schema order, so a field index from m_def indexes m_columns
    // directly.
    for (const FieldDef &f : def.fields)
        m_columns.emplace_back(f.type);
}

Table::~Table() = default;

bool Table::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool Table::Open()
{
    m_error.clear();
    if (!m_store.checkTable(m_def, &m_error))
        return false;
    return Refresh();
}

bool Table::Refresh()
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    // Polled before reading: a change committed meanwhile moves it on again for the next one.
    const quint64 generation = m_store.generation();
    if (m_mark >= 0 && generation == m_syncedGeneration)
        return true;
    if (m_mark >= 0) {
        Store::Changes changes;
        if (!m_store.readChanges(m_def, m_mark, m_own, changes, &m_error))
            return false;
        // A change set the store marks whole, or one applyChanges refuses, falls through to a
        // whole read.
        if (!changes.whole && applyChanges(changes.columns, changes.gone)) {
            m_mark = changes.mark;
            std::erase_if(m_own, [this](const auto &range) { return range.second <= m_mark; });
            m_syncedGeneration = generation;
            return true;
        }
    }
    return refreshWhole(generation);
}

bool Table::refreshWhole(quint64 generation)
{
    std::vector<Column> columns;
    qint64 mark = -1;
    if (!m_store.readTable(m_def, columns, &m_error, &mark))
        return false;
    const int key = m_def.keyIndex();
    // The current row is remembered by key because its position may move in the new rows; if that
    // key is gone, Locate fails and the first visible row set by adopt stays current.
    const QVariant currentKey = m_current >= 0 ? value(key) : QVariant();
    adopt(std::move(columns), mark, generation);
    if (currentKey.isValid())
        Locate(m_def.key().name.toString(), {currentKey});
    return true;
}

bool Table::applyChanges(const std::vector<Column> &rows, const std::vector<qint64> &gone)
{
    const auto key = size_t(m_def.keyIndex());
    const std::vector<int64_t> &changedKeys = rows[key].integers();
    const std::vector<int64_t> &keys = m_columns[key].integers();
    std::vector<int> at(changedKeys.size());
    for (size_t i = 0; i < changedKeys.size(); ++i) {
        // Example: held keys 1, 2, 5 in ascending order; a new key 7 can be appended, but a new
        // key 4 makes this return false and the caller reads the table whole.
        at[i] = physicalRow(changedKeys[i]);
        // A new row must come after every row held, where a whole read would place it.
        if (at[i] < 0 && (!m_keysAscending || (!keys.empty() && changedKeys[i] <= keys.back())))
            return false;
    }
    if (changedKeys.empty() && gone.empty())
        return true;
    std::vector<int32_t> moved;
    const int sortField = m_order.field();
    for (size_t i = 0; i < changedKeys.size(); ++i) {
        if (at[i] >= 0) {
            // Only rows whose sort field value changed are handed to reorder, along with every
            // appended row.
            if (sortField >= 0
                && rows[size_t(sortField)].get(i)
                    != m_columns[size_t(sortField)].get(size_t(at[i])))
                moved.push_back(at[i]);
            for (size_t f = 0; f < m_columns.size(); ++f)
                m_columns[f].set(size_t(at[i]), rows[f].get(i));
        } else {
            for (size_t f = 0; f < m_columns.size(); ++f)
                m_columns[f].append(rows[f].get(i));
            m_alive.push_back(1);
            moved.push_back(int32_t(m_alive.size() - 1));
        }
    }
    reorder(std::move(moved));
    for (const qint64 k : gone) {
        if (const int row = physicalRow(k); row >= 0)
            m_alive[size_t(row)] = 0;
    }
    rebuildVisible(true);
    return true;
}

void Table::noteOwnWrite(quint64 before)
{
    const auto written = m_store.lastWrite();
    if (written.first >= 0)
        m_own.push_back(written);
    // Only this write happened since the rows were in step with the file: they still are.
    if (before == m_syncedGeneration && m_store.generation() == before + 1)
        m_syncedGeneration = before + 1;
}

void Table::adopt(std::vector<Column> columns, qint64 mark, quint64 generation)
{
    m_mark = mark;
    m_syncedGeneration = generation;
    m_own.clear();
    m_columns = std::move(columns);
    // Every row read starts alive; this needs at least one column, whose length gives the row
    // count.
    m_alive.assign(m_columns.front().size(), 1);
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    // Checked once per whole read; it decides whether applyChanges may append new keys and whether
    // Locate may halve the range by key.
    m_keysAscending = std::is_sorted(keys.begin(), keys.end());
    m_order.invalidate();
    rebuildVisible(false);
}

} // namespace tavelo
