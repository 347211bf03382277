/*
 * Checks the support code that gives each engine test its own PostgreSQL database:
 * `ServerDatabase` objects and `clusterAdmin()`. Each test opens throwaway connections through
 * `column()`, which runs one statement with a set of connection keywords and returns the first
 * column, or the failure as text. The tests check that two databases are separate and empty, and
 * that `keywords()` log in as `serverRole()` while `adminKeywords()` log in as a superuser. They
 * also check that the role cannot create databases, that the database is dropped even with a
 * connection still open, and that a missing cluster gives a reason.
 */
#include "support/testserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
using namespace tavelo::test;

namespace {

// The first column of every row the statement gives, or the error in words.
QStringList column(const QString &keywords, const QString &statement)
{
    QStringList values;
    {
        // The connection lives in an inner scope so `db` and `query` are destroyed before
        // `removeDatabase`, which expects no live handle on the connection.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("look"));
        // The keywords become the QPSQL driver's connect options, so one string chooses server,
        // role and database.
        db.setConnectOptions(keywords);
        QSqlQuery query(db);
        if (!db.open())
            values = QStringList{QStringLiteral("connexion : ") + db.lastError().text()};
        else if (!query.exec(statement))
            values = QStringList{QStringLiteral("requête : ") + query.lastError().text()};
        // After a failed open or exec `next()` gives false, so only the error entry remains; a
        // statement with no result set, such as CREATE TABLE, leaves the list empty.
        while (query.next())
            values.append(query.value(0).toString());
    }
    // Removing the name lets the next call reuse "look" without a duplicate-connection warning.
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return values;
}

const QString tablesOfPublic = QStringLiteral(
    "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1");

} // namespace

// The server the engine tests stand on: each test gets a database of its own, reached through a
// role that is no superuser, and nothing of it outlives the test.
class TestTestServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh database must hold no public table, be owned in use by the desk role, accept writes,
    // and stay invisible from a sibling database.
    void twoDatabasesAreDistinctEmptyAndWritableByTheDeskRole()
    {
        const ServerDatabase first;
        const ServerDatabase second;
        QVERIFY2(first.isReady(), qPrintable(first.error()));
        QVERIFY2(second.isReady(), qPrintable(second.error()));
        QVERIFY(first.name() != second.name());

        QCOMPARE(column(first.keywords(), tablesOfPublic), QStringList());
        // `current_user || ' ' || current_database()` must read as the desk role and this
        // database's own name.
        QCOMPARE(column(first.keywords(),
                        QStringLiteral("SELECT current_user || ' ' || current_database()")),
                 QStringList{serverRole() + u' ' + first.name()});
        // Quoted accented identifiers check that names keep their encoding on the way to the
        // server and back.
        QCOMPARE(column(first.keywords(),
                        QStringLiteral("CREATE TABLE \"Élèves\" (\"N°\" bigint PRIMARY KEY)")),
                 QStringList());
        QCOMPARE(column(first.keywords(),
                        QStringLiteral("INSERT INTO \"Élèves\" VALUES (7) RETURNING \"N°\"")),
                 QStringList{QStringLiteral("7")});
        QCOMPARE(column(first.keywords(), tablesOfPublic), QStringList{QStringLiteral("Élèves")});
        // The table made in `first` must not appear in `second`.
        QCOMPARE(column(second.keywords(), tablesOfPublic), QStringList());

        // `adminKeywords()` must reach the same database as a superuser; a boolean joined with
        // `||` reads as "true".
        QCOMPARE(column(first.adminKeywords(),
                        QStringLiteral("SELECT current_database() || ' '"
                                       " || (SELECT rolsuper FROM pg_roles"
                                       "     WHERE rolname = current_user)")),
                 QStringList{first.name() + QStringLiteral(" true")});
    }

    void theDeskRoleHoldsNoRightBeyondItsDatabases()
    {
        const ServerDatabase database;
        QVERIFY2(database.isReady(), qPrintable(database.error()));
        // `concat_ws` writes each boolean as t or f, so "f f f f" means no superuser, createdb,
        // createrole or bypass-RLS right.
        QCOMPARE(
            column(database.keywords(),
                   QStringLiteral("SELECT concat_ws(' ', rolsuper, rolcreatedb, rolcreaterole,"
                                  " rolbypassrls) FROM pg_roles WHERE rolname = current_user")),
            QStringList{QStringLiteral("f f f f")});
        // The refusal must come at the statement, not at the connection, hence the "requête : "
        // prefix; `value(0)` is empty when nothing is returned, so a success also fails the check.
        QVERIFY(column(database.keywords(), QStringLiteral("CREATE DATABASE autre"))
                    .value(0)
                    .startsWith(QStringLiteral("requête : ")));
    }

    void theDatabaseIsDroppedEvenWithAConnectionLeftOpen()
    {
        QString name;
        QString error;
        // The admin keywords are taken before the block so the lookup can run after the database
        // object is gone.
        const QString admin = clusterAdmin(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        {
            const ServerDatabase database;
            QVERIFY2(database.isReady(), qPrintable(database.error()));
            name = database.name();
            // This connection is still open when `database` is destroyed at the end of the block,
            // which is the case under test.
            QSqlDatabase left
                = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("left open"));
            left.setConnectOptions(database.keywords());
            QVERIFY2(left.open(), qPrintable(left.lastError().text()));
        }
        // No row in `pg_database` means the database was dropped despite that connection.
        QCOMPARE(
            column(
                admin,
                QStringLiteral("SELECT datname FROM pg_database WHERE datname = '%1'").arg(name)),
            QStringList());
        // The connection stays registered after `left` goes out of scope and is removed only here.
        QSqlDatabase::removeDatabase(QStringLiteral("left open"));
    }

    // Without the cluster a server test must fail with a reason, never pass or skip.
    void withoutTheClusterTheReasonIsGiven_data()
    {
        // `folder` chooses between pointing the variable at an empty folder and unsetting it;
        // `reason` is a word the error must contain.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("variable absente") << false << "TAVELO_TEST_CLUSTER";
        QTest::newRow("serveur non démarré") << true << "conninfo";
    }

    void withoutTheClusterTheReasonIsGiven()
    {
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        // The variable is saved and put back right after both calls, so later tests see the
        // cluster again.
        const QByteArray saved = qgetenv("TAVELO_TEST_CLUSTER");
        QTemporaryDir empty;
        if (folder)
            qputenv("TAVELO_TEST_CLUSTER", empty.path().toUtf8());
        else
            qunsetenv("TAVELO_TEST_CLUSTER");
        QString error;
        const QString admin = clusterAdmin(&error);
        // The database is built while the variable is still wrong, so it meets the same failure as
        // `clusterAdmin`.
        const ServerDatabase database;
        qputenv("TAVELO_TEST_CLUSTER", saved);

        QCOMPARE(admin, QString());
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!database.isReady());
        // The database must report exactly the text `clusterAdmin` gave.
        QCOMPARE(database.error(), error);
    }
};

QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_testserver.moc"
