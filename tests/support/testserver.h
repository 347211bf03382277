#pragma once

#include <QString>
#include <QtGlobal>

namespace tavelo::test {

// The login role the server tests connect as: it owns its database and holds no other right.
QString serverRole();

// The libpq keywords of the test cluster's superuser, read from $TAVELO_TEST_CLUSTER/conninfo
// (ctest starts that cluster with tests/support/pgcluster.sh). Empty, with the reason in `error`,
// when there is no cluster: a server test then fails, it never skips.
QString clusterAdmin(QString *error);

// A fresh, empty database on the test cluster, owned by serverRole(), dropped at the end of its
// scope together with any connection still open on it.
class ServerDatabase final
{
public:
    ServerDatabase();
    ~ServerDatabase();
    Q_DISABLE_COPY_MOVE(ServerDatabase)

    bool isReady() const { return m_error.isEmpty(); }
    // Why the database could not be made, in words.
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    // The libpq keywords to connect to it as serverRole().
    QString keywords() const;
    // The same database as the cluster's superuser.
    QString adminKeywords() const;

private:
    QString m_admin;
    QString m_name;
    QString m_error;
};

} // namespace tavelo::test
