#pragma once

#include "column.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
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

    // Opens an existing file; never creates one. `password` goes to the engine, which for a
    // SQLite file has no use for it.
    bool open(const QString &path, const QString &password, QString *error);
    // Makes a new database file with every table of the schema. Refuses to touch an existing
    // file.
    static bool create(const QString &path, QString *error);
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
    bool insert(const TableDef &table, const std::vector<QVariant> &values, int *newKey,
                QString *error);
    // All rows in one transaction: all land, or none.
    bool insertMany(const TableDef &table, const std::vector<std::vector<QVariant>> &rows,
                    std::vector<int> *newKeys, QString *error);
    bool update(const TableDef &table, int key,
                const std::vector<std::pair<int, QVariant>> &changes, QString *error);
    bool remove(const TableDef &table, int key, QString *error);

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
