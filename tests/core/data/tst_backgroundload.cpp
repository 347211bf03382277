#include "support/testschool.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

// The tables the login needs are read first; the others while the clerk types, and whoever
// uses one before then waits for it.
class TestBackgroundLoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        QVERIFY(m_school->addAccount("ADMIN", "admin", 1) > 0);
        for (int student = 1; student <= 3; ++student) {
            QVERIFY(TestSchool::add((*m_school)[tables::Paiement],
                                    {{u"CodeEtudiant", student}, {u"Montant", 1000 * student}})
                    > 0);
        }
        m_school->db().close();
    }

    void aTableIsWaitedForBeforeUse()
    {
        Database db;
        QSignalSpy loaded(&db, &Database::loaded);
        QString error;
        QVERIFY2(db.openInBackground(m_school->databasePath(), QString(), {tables::Utilisateurs},
                                     &error),
                 qPrintable(error));
        QVERIFY(db.isLoading());
        // Every other table, the program's own four included.
        QCOMPARE(db.tablesToLoad(), 22);
        // The login's table is there without waiting for the others.
        QVERIFY(db.table(tables::Utilisateurs));
        QCOMPARE(db[tables::Utilisateurs].RecordCount(), 1);
        QVERIFY(db.isLoading());

        // Another desk pays meanwhile: the first refresh brings it in, whenever it was read.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {R"(INSERT INTO "Paiement" ("CodeEtudiant","Montant") VALUES (4, 4000))"}));
        Table &payments = db[tables::Paiement];
        QVERIFY(!db.isLoading());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(db.openTableCount(), 23);
        QVERIFY(payments.Refresh());
        QCOMPARE(payments.RecordCount(), 4);
        QCOMPARE(payments.sum(u"Montant", {}).centimes(), 1000000);
        // The hand-over posted for the event loop finds nothing left to do.
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 1);
        Store store;
        QVERIFY(store.open(m_school->databasePath(), QString(), nullptr, Store::Access::ReadOnly));
        Table fresh(store, payments.def());
        QVERIFY(fresh.Open());
        QCOMPARE(visibleRows(payments), visibleRows(fresh));
    }

    void theLoadEndsOnTheEventLoop()
    {
        Database db;
        QSignalSpy loaded(&db, &Database::loaded);
        QVERIFY(db.openInBackground(m_school->databasePath(), QString(), {}, nullptr));
        QVERIFY(loaded.wait(10000));
        QVERIFY(!db.isLoading());
        QCOMPARE(db.loadError(), QString());
        QCOMPARE(db[tables::Paiement].RecordCount(), 3);
    }

    void aTableThatCannotBeReadIsReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("reportedAtOnce");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("openTables");
        // Read in the background: the tables before it in start-up order stay open.
        QTest::newRow("background table")
            << R"(UPDATE "Paiement" SET "CodeEtudiant" = 'abc' WHERE "Code" = 2)" << false
            << "Paiement" << 15;
        // Read before the login: reported as the open returns.
        QTest::newRow("login table")
            << R"(UPDATE "Utilisateurs" SET "Numéro" = 'abc')" << true << "Utilisateurs" << 5;
    }

    void aTableThatCannotBeReadIsReported()
    {
        QFETCH(QString, damage);
        QFETCH(bool, reportedAtOnce);
        QFETCH(QString, table);
        QFETCH(int, openTables);
        QVERIFY(TestSchool::execInFile(m_school->databasePath(), {damage}));
        Database db;
        QString error;
        QCOMPARE(db.openInBackground(m_school->databasePath(), QString(), {tables::Utilisateurs},
                                     &error),
                 !reportedAtOnce);
        QCOMPARE(db.awaitLoad(), reportedAtOnce);
        const QString message = reportedAtOnce ? error : db.loadError();
        QVERIFY2(message.startsWith("Table « " + table + " », ligne de clé"), qPrintable(message));
        QVERIFY2(message.endsWith("« abc » n'est pas un nombre entier."), qPrintable(message));
        QCOMPARE(db.openTableCount(), openTables);
        QVERIFY(db.table(tables::Etudiant));
        QVERIFY(!db.table(table));
        QVERIFY(!db.table(tables::Classes));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundLoad)
#include "tst_backgroundload.moc"
