#pragma once

#include "schema.h"
#include "store.h"
#include "table.h"

#include <QString>
#include <memory>
#include <vector>

namespace tavelo {

// The connection and the 19 open tables, kept for the whole run.
class Database
{
public:
    Database();
    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    // Opens the connection, then the tables in start-up order. On a failure, stops there with
    // the error's own text; the tables opened so far stay open.
    bool open(const QString &path, const QString &password, QString *error);
    void close();

    Store &store() { return m_store; }
    // The open table of that name, or null when it is not open.
    Table *table(QStringView name) const;
    Table &operator[](QStringView name) const;
    int openTableCount() const { return int(m_tables.size()); }

private:
    Store m_store;
    std::vector<std::unique_ptr<Table>> m_tables;
};

} // namespace tavelo
