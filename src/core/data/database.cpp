#include "database.h"

namespace tavelo {

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString &path, const QString &password, QString *error)
{
    close();
    if (!m_store.open(path, password, error))
        return false;
    // The tables are checked in start-up order: the first faulty one stops the opening, the ones
    // before it stay open.
    std::vector<const TableDef *> checked;
    QString checkError;
    for (QStringView name : Schema::openingOrder()) {
        const TableDef *def = Schema::table(name);
        if (!m_store.checkTable(*def, &checkError))
            break;
        checked.push_back(def);
    }
    std::vector<std::vector<Column>> columns;
    std::vector<QString> readErrors;
    m_store.readTables(checked, columns, readErrors);
    for (size_t i = 0; i < checked.size(); ++i) {
        if (!readErrors[i].isEmpty()) {
            checkError = readErrors[i];
            break;
        }
        auto table = std::make_unique<Table>(m_store, *checked[i]);
        table->adopt(std::move(columns[i]));
        m_tables.push_back(std::move(table));
    }
    if (!checkError.isEmpty()) {
        if (error)
            *error = checkError;
        return false;
    }
    return true;
}

void Database::close()
{
    m_tables.clear();
    m_store.close();
}

Table *Database::table(QStringView name) const
{
    for (const auto &t : m_tables) {
        if (t->def().name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

Table &Database::operator[](QStringView name) const
{
    Table *t = table(name);
    Q_ASSERT_X(t, "Database", "table not open");
    return *t;
}

} // namespace tavelo
