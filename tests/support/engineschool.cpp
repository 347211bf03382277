/*
 * Builds an empty school on the engine a test case names and opens desks on it. A file school is a
 * new store in a temporary folder. A server school is a fresh cluster database, given its tables
 * and change tracking in one transaction. m_address and m_ready keep the outcome for open().
 */
#include "support/engineschool.h"

#include "core/data/database.h"
#include "core/data/store.h"

#include <QtTest>

namespace tavelo::test {

EngineSchool::EngineSchool(bool server)
{
    if (!server) {
        m_dir = std::make_unique<QTemporaryDir>();
        const QString path = m_dir->filePath(QStringLiteral("ecole.mdb"));
        m_address = DatabaseAddress::ofFile(path);
        m_ready = Store::create(path, &m_error);
        return;
    }
    m_server = std::make_unique<ServerDatabase>();
    if (!m_server->isReady()) {
        m_error = m_server->error();
        return;
    }
    m_address = DatabaseAddress::ofServer(m_server->keywords());
    Store store;
    std::vector<const TableDef *> all;
    for (const TableDef &t : Schema::tables())
        all.push_back(&t);
    Store::Transaction transaction(store);
    // The chain stops at the first step that fails, and that step's reason stays in m_error.
    m_ready = store.open(m_address, QString(), &m_error) && transaction.start(&m_error)
        && store.createTables(&m_error) && store.trackChanges(all, &m_error)
        && transaction.commit(&m_error);
}

bool EngineSchool::open(Database &desk)
{
    return desk.open(m_address, QString(), &m_error);
}

void addEngines()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("fichier") << false;
    QTest::newRow("serveur") << true;
}

} // namespace tavelo::test
