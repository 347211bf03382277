/*
 * Collects row updates and deletions in order, and commit then makes them in one store transaction
 * and refreshes every table they touched. update turns each value into its field's stored form
 * while gathering, so a value that does not suit its field fails before anything is written.
 * remove queues a write with no changes, which commit reads as a deletion.
 */
#include "core/students/rowbatch.h"

#include "core/data/database.h"
#include "core/data/fieldvalue.h"

#include <set>

namespace tavelo {

bool RowBatch::update(Table &table, qint64 key, const FieldValues &values)
{
    Write write{&table, key, {}};
    for (const auto &[field, value] : values) {
        const int index = table.fieldIndex(field);
        QVariant stored;
        QString why;
        // An unknown field (index -1) or a value that toFieldValue rejects records the error and
        // leaves this write out of the queue.
        if (index < 0 || !toFieldValue(table.def().fields[size_t(index)], value, &stored, &why)) {
            m_error = QStringLiteral("%1 : %2").arg(field.toString(), why);
            return false;
        }
        write.changes.emplace_back(index, stored);
    }
    m_writes.push_back(std::move(write));
    return true;
}

void RowBatch::remove(Table &table, qint64 key)
{
    m_writes.push_back({&table, key, {}});
}

bool RowBatch::commit()
{
    // One failed update blocks the whole batch: commit writes nothing.
    if (!m_error.isEmpty())
        return false;
    Store &store = m_db.store();
    Store::Transaction transaction(store);
    if (!transaction.start(&m_error))
        return false;
    std::set<Table *> touched;
    for (size_t first = 0; first < m_writes.size();) {
        const Write &write = m_writes[first];
        touched.insert(write.table);
        if (write.changes.empty()) {
            if (!store.remove(write.table->def(), write.key, &m_error))
                return false;
            ++first;
            continue;
        }
        // The same change on a run of rows (a class status, a copied name) is one statement.
        std::vector<qint64> keys{write.key};
        size_t next = first + 1;
        // Only neighbouring writes merge. For example, t:k1 c, t:k2 c, u:k9 d, t:k3 c become three
        // statements ({k1,k2}, then k9, then {k3}), so the order of the writes is kept.
        while (next < m_writes.size() && m_writes[next].table == write.table
               && m_writes[next].changes == write.changes)
            keys.push_back(m_writes[next++].key);
        if (!store.updateMany(write.table->def(), keys, write.changes, &m_error))
            return false;
        first = next;
    }
    if (!transaction.commit(&m_error))
        return false;
    // The queue is emptied only after a successful commit; on any failure above it keeps its
    // writes.
    m_writes.clear();
    for (Table *table : touched) {
        // The rows are already committed at this point; a false result here reports only the
        // failed refresh.
        if (!table->Refresh()) {
            m_error = table->lastError();
            return false;
        }
    }
    return true;
}

std::vector<qint64> keysWhere(const Table &table, const Where &where)
{
    std::vector<qint64> keys;
    // Returning true keeps the visit going through every matching row.
    table.visit(where, [&keys](const RowRef &row) {
        keys.push_back(row.key());
        return true;
    });
    return keys;
}

} // namespace tavelo
