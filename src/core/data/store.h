#pragma once

#include "column.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace tavelo {

// The connection to the school's database file. Reads tables whole; inserts, updates and
// deletes rows by key, each write in its own transaction. Identifiers are quoted and values
// always bound. A failed write is rolled back and reported in words.
class Store
{
public:
    Store();
    ~Store();
    Q_DISABLE_COPY_MOVE(Store)

    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing database file; never creates one, and refuses a file that is not a
    // database. `password` goes to the engine, which for a SQLite file has no use for it. A
    // read-only connection writes nothing to the file.
    bool open(const QString &path, const QString &password, QString *error,
              Access access = Access::ReadWrite);
    // Makes a new database file, readable by its owner only, with every table of the schema.
    // Refuses to touch an existing file, even one that appears meanwhile.
    static bool create(const QString &path, QString *error);
    static bool isDatabaseFile(const QString &path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    bool checkTable(const TableDef &table, QString *error);
    bool readTable(const TableDef &table, std::vector<Column> &columns, QString *error);
    // Reads several tables whole, on as many threads as the machine has cores (two at most
    // are worth it), each with its own read connection. `errors[i]` is empty when table i was
    // read.
    void readTables(const std::vector<const TableDef *> &tables,
                    std::vector<std::vector<Column>> &columns, std::vector<QString> &errors);

    // `values` holds one value per field, in schema order, already of the field's type; the key
    // is assigned by the engine and returned.
    bool insert(const TableDef &table, const std::vector<QVariant> &values, qint64 *newKey,
                QString *error);
    // All rows in one transaction: all land, or none.
    bool insertMany(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                    std::vector<qint64> *newKeys, QString *error);
    // Both refuse, writing nothing, when the row is gone (another desk deleted it).
    bool update(const TableDef &table, qint64 key,
                const std::vector<std::pair<int, QVariant>> &changes, QString *error);
    bool remove(const TableDef &table, qint64 key, QString *error);

    // Rows added one at a time within one transaction, for imports too large to hold: nothing
    // lands unless commit() succeeds; dropping it unfinished rolls back.
    class BulkInsert
    {
    public:
        BulkInsert(Store &store, const TableDef &table);
        ~BulkInsert();
        Q_DISABLE_COPY_MOVE(BulkInsert)

        bool start(QString *error);
        // `row` as for insertMany.
        bool add(const std::vector<QVariant> &row, QString *error, qint64 *newKey = nullptr);
        bool commit(QString *error);

    private:
        Store &m_store;
        const TableDef &m_table;
        std::vector<int> m_bound;
        std::unique_ptr<QSqlQuery> m_query;
        bool m_open = false;
    };

private:
    static bool readTableFast(void *sqlite, const TableDef &table, std::vector<Column> &columns,
                              QString *error);
    bool readTableGeneric(const TableDef &table, std::vector<Column> &columns, QString *error);
    bool begin(QString *error);
    bool commit(QString *error);
    void rollback();

    QString m_connectionName;
    QString m_path;
};

QVariant toBindValue(const FieldDef &field, const QVariant &value);

} // namespace tavelo
