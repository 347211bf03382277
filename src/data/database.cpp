/*
 * Opens the store at a path with a password, then each table the schema lists, in its opening
 * order, and owns them. Tables are looked up by name, ignoring case.
 */
#include "database.h"

namespace tavelo {

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString &path, const QString &password, QString *error)
{
    // Any store and tables already held are dropped first, so open can be called again.
    close();
    if (!m_store.open(path, password, error))
        return false;
    for (QStringView name : Schema::openingOrder()) {
        auto table = std::make_unique<Table>(m_store, *Schema::table(name));
        if (!table->Open()) {
            if (error)
                *error = table->lastError();
            return false;
        }
        m_tables.push_back(std::move(table));
    }
    return true;
}

void Database::close()
{
    // The tables go before the store because each one was built over it.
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
