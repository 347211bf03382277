/*
 * Carries out every change to a table's rows. It writes to the Store first, then brings the
 * in-memory columns, alive flags, visible list and order into line with it. Editing through the
 * cursor follows a protocol: Append or Edit fills m_pending and sets the state, setValue changes
 * pending values, Post converts and writes them and returns to Browse, and Cancel drops them.
 * updateRow, deleteRow and the bulk appendRows, replaceRows and changeRows work by key or in bulk,
 * without the cursor. Views are told through about-to and done row signals around each change of
 * m_visible, and deleted rows stay in the columns with m_alive at 0 until replaceRows builds fresh
 * columns.
 */
#include "fieldvalue.h"
#include "store.h"
#include "table.h"

#include <algorithm>
#include <numeric>

namespace tavelo {

namespace {

// Each row takes the key the engine gave it, so that memory holds what the file holds.
bool addAndCommit(Store::BulkInsert &bulk, std::vector<std::vector<QVariant>> &rows, size_t key,
                  QString *error)
{
    // The first failing add returns false without commit; rows already added keep the keys written
    // into them.
    for (auto &row : rows) {
        qint64 newKey = 0;
        if (!bulk.add(row, error, &newKey))
            return false;
        row[key] = newKey;
    }
    return bulk.commit(error);
}

} // namespace

// Packs m_mark and a pointer to m_own for the store's update and remove calls.
SeenAt Table::seen() const
{
    return {m_mark, &m_own};
}

void Table::setState(State state)
{
    // Setting the same state emits no signal.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool Table::Append()
{
    if (!checkBrowseMode())
        return false;
    // One invalid value per field; the key slot is filled by Post once the store has assigned it.
    m_pending.assign(m_def.fields.size(), QVariant());
    setState(State::Insert);
    return true;
}

bool Table::Edit()
{
    // Calling Edit while already inserting or editing is a no-op that returns true and keeps the
    // pending values.
    if (m_state != State::Browse)
        return true;
    if (m_current < 0)
        return fail(QStringLiteral("Aucune ligne à modifier dans « %1 ».").arg(name()));
    m_pending.resize(m_def.fields.size());
    // m_current is a display position; m_visible maps it to the physical row whose stored values
    // seed m_pending.
    const auto row = size_t(m_visible[size_t(m_current)]);
    for (size_t f = 0; f < m_columns.size(); ++f)
        m_pending[f] = m_columns[f].get(row);
    setState(State::Edit);
    return true;
}

bool Table::toStoredValues(const std::vector<QVariant> &raw, std::vector<QVariant> &out)
{
    out.assign(m_def.fields.size(), QVariant());
    // The key field is left invalid in out for the caller to fill; conversion stops at the first
    // failing field, with the message in m_error.
    for (size_t f = 0; f < m_def.fields.size(); ++f) {
        if (m_def.fields[f].isKey())
            continue;
        if (!toFieldValue(m_def.fields[f], raw[f], &out[f], &m_error))
            return false;
    }
    return true;
}

void Table::noteNewKey(qint64 key)
{
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    // m_keysAscending is only ever cleared here and recomputed by replaceRows. Example: with keys
    // 1 and 5, a new key of 5 clears it and physicalRow falls back to a linear scan.
    if (!keys.empty() && keys.back() >= key)
        m_keysAscending = false;
}

void Table::appendStoredRow(const std::vector<QVariant> &values)
{
    // values needs one entry per column, in schema order.
    for (size_t f = 0; f < m_columns.size(); ++f)
        m_columns[f].append(values[f]);
    m_alive.push_back(1);
}

bool Table::Post()
{
    // Post in Browse state is a no-op success.
    if (m_state == State::Browse)
        return true;
    std::vector<QVariant> values;
    if (!toStoredValues(m_pending, values))
        return false;
    const int key = m_def.keyIndex();
    // The generation is read before the write and given to noteOwnWrite after it succeeds.
    const quint64 before = m_store.generation();
    if (m_state == State::Insert) {
        qint64 newKey = 0;
        if (!m_store.insert(m_def, values, &newKey, &m_error))
            return false;
        noteOwnWrite(before);
        // The engine's key goes into the row before it is appended, so memory holds what the file
        // holds.
        values[size_t(key)] = newKey;
        noteNewKey(newKey);
        appendStoredRow(values);
        // reorder gets the new physical row, which is the last index of m_alive.
        reorder({int32_t(m_alive.size() - 1)});
        m_visibleMoved = true;
        // A new row stays in view whatever the filter, like the row a clerk just typed.
        Q_EMIT aboutToInsertRows(RecordCount(), RecordCount());
        m_visible.push_back(int32_t(m_alive.size() - 1));
        Q_EMIT rowsInserted(RecordCount() - 1, RecordCount() - 1);
        m_pending.clear();
        setState(State::Browse);
        m_bof = m_eof = false;
        setCurrent(RecordCount() - 1);
        return true;
    }
    // Only Edit, which needs m_current >= 0, reaches this branch with a state other than Insert.
    const auto row = size_t(m_visible[size_t(m_current)]);
    std::vector<std::pair<int, QVariant>> changes;
    // Only non-key fields whose converted value differs are sent. Editing one field sends one
    // pair; an unchanged record sends an empty list, and update is still called.
    for (size_t f = 0; f < m_columns.size(); ++f) {
        if (int(f) != key && values[f] != m_columns[f].get(row))
            changes.emplace_back(int(f), values[f]);
    }
    if (!m_store.update(m_def, m_columns[size_t(key)].get(row).toLongLong(), changes, &m_error,
                        seen()))
        return false;
    // noteOwnWrite runs only when something was written.
    if (!changes.empty())
        noteOwnWrite(before);
    for (const auto &[field, v] : changes)
        m_columns[size_t(field)].set(row, v);
    // The row is reordered only when movesInOrder reports that the changes affect the order.
    if (movesInOrder(changes))
        reorder({int32_t(row)});
    // m_visibleMoved latches true until reset outside these writes.
    m_visibleMoved = m_visibleMoved || !changes.empty();
    m_pending.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
    return true;
}

void Table::Cancel()
{
    m_pending.clear();
    setState(State::Browse);
}

bool Table::DeleteCurrent()
{
    // Pending edits are dropped before deleting, so a Post cannot follow on a removed row.
    if (m_state != State::Browse)
        Cancel();
    if (m_current < 0)
        return fail(QStringLiteral("Aucune ligne à supprimer dans « %1 ».").arg(name()));
    const auto row = size_t(m_visible[size_t(m_current)]);
    const qint64 key = m_columns[size_t(m_def.keyIndex())].get(row).toLongLong();
    const quint64 before = m_store.generation();
    if (!m_store.remove(m_def, key, &m_error, seen()))
        return false;
    noteOwnWrite(before);
    // The row keeps its place in the columns; physicalRow skips it through m_alive.
    m_alive[row] = 0;
    const int position = m_current;
    Q_EMIT aboutToRemoveRow(position);
    m_visible.erase(m_visible.begin() + position);
    m_current = -2; // forces the change signal below
    Q_EMIT rowRemoved(position);
    m_bof = m_eof = m_visible.empty();
    // The cursor stays at the same position, which now holds the next row. Example: deleting
    // position 4 of 5 moves it to 3, and deleting the only row gives -1.
    setCurrent(position < RecordCount() ? position : RecordCount() - 1);
    return true;
}

bool Table::setValue(int field, const QVariant &value)
{
    // Values can be set only in Insert or Edit state; the bounds come from m_pending, which is
    // empty after Post or Cancel.
    if (m_state == State::Browse)
        return fail(QStringLiteral("La table « %1 » n'est pas en modification.").arg(name()));
    if (field < 0 || field >= int(m_pending.size()))
        return fail(QStringLiteral("Champ inconnu dans la table « %1 ».").arg(name()));
    m_pending[size_t(field)] = value;
    return true;
}

bool Table::setValue(QStringView field, const QVariant &value)
{
    const int index = m_def.fieldIndex(field);
    if (index < 0)
        return fail(QStringLiteral("Le champ « %1 » n'existe pas dans la table « %2 ».")
                        .arg(field.toString(), name()));
    return setValue(index, value);
}

bool Table::goneKey(qint64 key)
{
    return fail(QStringLiteral("La ligne n° %1 de « %2 » n'existe plus : elle a été supprimée "
                               "entre-temps.")
                    .arg(key)
                    .arg(name()));
}

bool Table::updateRow(qint64 key, const FieldValues &values)
{
    m_error.clear();
    // Works by key, whatever the cursor or state: it takes a full row of stored values, overlays
    // the given fields, converts it all and sends only what differs.
    const int row = physicalRow(key);
    if (row < 0)
        return goneKey(key);
    std::vector<QVariant> raw(m_def.fields.size());
    for (size_t f = 0; f < raw.size(); ++f)
        raw[f] = m_columns[f].get(size_t(row));
    for (const auto &[field, v] : values) {
        const int index = fieldIndex(field);
        if (index < 0)
            return fail(QStringLiteral("Le champ « %1 » n'existe pas dans la table « %2 ».")
                            .arg(field.toString(), name()));
        raw[size_t(index)] = v;
    }
    std::vector<QVariant> stored;
    if (!toStoredValues(raw, stored))
        return false;
    std::vector<std::pair<int, QVariant>> changes;
    for (size_t f = 0; f < m_columns.size(); ++f) {
        if (int(f) != m_def.keyIndex() && stored[f] != m_columns[f].get(size_t(row)))
            changes.emplace_back(int(f), stored[f]);
    }
    const quint64 before = m_store.generation();
    // Unlike Post, nothing is sent to the store when nothing differs.
    if (!changes.empty() && !m_store.update(m_def, key, changes, &m_error, seen()))
        return false;
    if (!changes.empty())
        noteOwnWrite(before);
    for (const auto &[field, v] : changes)
        m_columns[size_t(field)].set(size_t(row), v);
    if (movesInOrder(changes))
        reorder({int32_t(row)});
    m_visibleMoved = m_visibleMoved || !changes.empty();
    // rowChanged fires only when the row is in view, at its display position, found by a linear
    // search.
    const auto it = std::find(m_visible.begin(), m_visible.end(), int32_t(row));
    if (it != m_visible.end())
        Q_EMIT rowChanged(int(it - m_visible.begin()));
    return true;
}

bool Table::deleteRow(qint64 key)
{
    m_error.clear();
    const int row = physicalRow(key);
    if (row < 0)
        return goneKey(key);
    const auto it = std::find(m_visible.begin(), m_visible.end(), int32_t(row));
    const int position = it == m_visible.end() ? -1 : int(it - m_visible.begin());
    // Pending edits are dropped only when the deleted row is the cursor row; a pending edit on
    // another row survives.
    if (position >= 0 && position == m_current && m_state != State::Browse)
        Cancel();
    const quint64 before = m_store.generation();
    if (!m_store.remove(m_def, key, &m_error, seen()))
        return false;
    noteOwnWrite(before);
    m_alive[size_t(row)] = 0;
    // A row that is out of view is only marked dead, with no signals.
    if (position < 0)
        return true;
    Q_EMIT aboutToRemoveRow(position);
    m_visible.erase(m_visible.begin() + position);
    Q_EMIT rowRemoved(position);
    m_bof = m_eof = m_visible.empty();
    // The clerk's current row stays the same row; only the deleted one moves the cursor on.
    int current = m_current;
    // Example: with the cursor at 5, deleting position 2 moves it to 4, still on the same record.
    if (position < m_current)
        current = m_current - 1;
    m_current = -2; // forces the change signal below
    setCurrent(current < RecordCount() ? current : RecordCount() - 1);
    return true;
}

bool Table::toStoredRows(const std::vector<std::vector<QVariant>> &rows,
                         std::vector<std::vector<QVariant>> &stored)
{
    stored.assign(rows.size(), {});
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every row needs one value per field, key included; the first bad row stops the whole
        // call.
        if (rows[i].size() != m_def.fields.size()) {
            return fail(QStringLiteral("Ligne %1 : %2 valeurs pour les %3 champs de « %4 ».")
                            .arg(i + 1)
                            .arg(rows[i].size())
                            .arg(m_def.fields.size())
                            .arg(name()));
        }
        if (!toStoredValues(rows[i], stored[i])) {
            // The 1-based row number is prefixed to the conversion message.
            m_error = QStringLiteral("Ligne %1 : %2").arg(i + 1).arg(m_error);
            return false;
        }
    }
    return true;
}

bool Table::appendRows(const std::vector<std::vector<QVariant>> &rows)
{
    if (!checkBrowseMode())
        return false;
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(rows, stored))
        return false;
    std::vector<qint64> keys;
    const quint64 before = m_store.generation();
    // The store is called even for an empty batch; when nothing was stored, the call returns
    // without signals or cursor moves.
    if (!m_store.insertMany(m_def, stored, &keys, &m_error))
        return false;
    if (!stored.empty())
        noteOwnWrite(before);
    if (stored.empty())
        return true;
    const auto key = size_t(m_def.keyIndex());
    const int first = RecordCount();
    // All new rows are announced as one block at the end of the visible list, whatever the filter.
    Q_EMIT aboutToInsertRows(first, first + int(stored.size()) - 1);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i][key] = keys[i];
        noteNewKey(keys[i]);
        appendStoredRow(stored[i]);
        m_visible.push_back(int32_t(m_alive.size() - 1));
    }
    std::vector<int32_t> added(stored.size());
    // These are the physical indexes of the rows just appended. Example: 100 existing rows and 3
    // new ones give 100, 101, 102.
    std::iota(added.begin(), added.end(), int32_t(m_alive.size() - stored.size()));
    reorder(std::move(added));
    m_visibleMoved = true;
    Q_EMIT rowsInserted(first, RecordCount() - 1);
    {
        m_bof = m_eof = false;
        setCurrent(RecordCount() - 1);
    }
    return true;
}

bool Table::replaceRows(const std::vector<std::vector<QVariant>> &rows)
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(rows, stored))
        return false;
    const quint64 before = m_store.generation();
    const auto key = size_t(m_def.keyIndex());
    {
        // Removal and reinsertion run in one BulkInsert; any failure returns before the in-memory
        // columns are touched.
        Store::BulkInsert bulk(m_store, m_def);
        if (!bulk.start(&m_error) || !bulk.removeAll(&m_error))
            return false;
        if (!addAndCommit(bulk, stored, key, &m_error))
            return false;
    }
    noteOwnWrite(before);
    // Fresh columns: the old rows are gone for good, and a table rebuilt every half hour must
    // not keep them.
    std::vector<Column> columns;
    columns.reserve(m_def.fields.size());
    for (const FieldDef &f : m_def.fields) {
        columns.emplace_back(f.type);
        columns.back().reserve(stored.size());
    }
    for (const auto &row : stored) {
        for (size_t f = 0; f < columns.size(); ++f)
            columns[f].append(row[f]);
    }
    m_columns = std::move(columns);
    m_alive.assign(stored.size(), 1);
    const std::vector<int64_t> &keys = m_columns[key].integers();
    // The ascending flag is recomputed from the keys the engine gave.
    m_keysAscending = std::is_sorted(keys.begin(), keys.end());
    m_order.invalidate();
    rebuildVisible(false);
    return true;
}

bool Table::changeRows(const std::vector<qint64> &removed,
                       const std::vector<std::vector<QVariant>> &added)
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    std::vector<int> rows;
    rows.reserve(removed.size());
    // Every removed key is resolved before the store is written, so one unknown key fails the call
    // with no store change.
    for (const qint64 key : removed) {
        rows.push_back(physicalRow(key));
        if (rows.back() < 0)
            return goneKey(key);
    }
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(added, stored))
        return false;
    // Empty input returns after validation, without opening a bulk insert.
    if (removed.empty() && added.empty())
        return true;
    const quint64 before = m_store.generation();
    const auto key = size_t(m_def.keyIndex());
    {
        Store::BulkInsert bulk(m_store, m_def);
        if (!bulk.start(&m_error))
            return false;
        for (const qint64 k : removed) {
            if (!bulk.remove(k, &m_error))
                return false;
        }
        if (!addAndCommit(bulk, stored, key, &m_error))
            return false;
    }
    noteOwnWrite(before);
    // Memory changes only after the bulk commit has succeeded.
    for (const int row : rows)
        m_alive[size_t(row)] = 0;
    for (const auto &row : stored) {
        // The key slot already holds the engine's key, written by addAndCommit.
        noteNewKey(row[key].toLongLong());
        appendStoredRow(row);
    }
    std::vector<int32_t> appended(stored.size());
    std::iota(appended.begin(), appended.end(), int32_t(m_alive.size() - stored.size()));
    reorder(std::move(appended));
    rebuildVisible(true);
    return true;
}

} // namespace tavelo
