#pragma once

#include "core/data/databaseaddress.h"
#include "support/testserver.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tavelo {
class Database;
}

namespace tavelo::test {

// An empty school on the engine a case names: a new file, or a fresh database of the cluster.
class EngineSchool
{
public:
    explicit EngineSchool(bool server);

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    const DatabaseAddress &address() const { return m_address; }
    QString adminKeywords() const { return m_server ? m_server->adminKeywords() : QString(); }
    // Opens the school as a desk does.
    bool open(Database &desk);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServerDatabase> m_server;
    DatabaseAddress m_address;
    bool m_ready = false;
    QString m_error;
};

// The data rows "fichier" and "serveur" of a case run on both engines.
void addEngines();

} // namespace tavelo::test
