#pragma once

#include "core/data/table.h"

#include <QString>
#include <vector>

namespace tavelo {

class Database;

// Writes to several rows of one or several open tables gathered first, then made in one
// transaction: all land or none, and the open tables take them from the file afterwards
// without moving their filters, sorts or current rows.
class RowBatch
{
public:
    explicit RowBatch(Database &db)
        : m_db(db)
    {
    }

    // False, with error(), when a value does not suit its field; nothing is written then.
    bool update(Table &table, qint64 key, const FieldValues &values);
    void remove(Table &table, qint64 key);
    bool isEmpty() const { return m_writes.empty(); }

    bool commit();
    QString error() const { return m_error; }

private:
    struct Write
    {
        Table *table;
        qint64 key;
        std::vector<std::pair<int, QVariant>> changes; // empty: delete the row
    };
    Database &m_db;
    std::vector<Write> m_writes;
    QString m_error;
};

// The keys of every row of a table that matches `where`, in table order, whatever its filter.
std::vector<qint64> keysWhere(const Table &table, const Where &where);

} // namespace tavelo
