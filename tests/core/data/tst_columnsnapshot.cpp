#include "core/data/changelog.h"
#include "core/data/columnsnapshot.h"
#include "support/testschool.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Every table as another program reads it from the file, through the engine.
QMap<QString, Rows> inFile(const QString &path)
{
    QMap<QString, Rows> all;
    Store store;
    if (!store.open(path, QString(), nullptr, Store::Access::ReadOnly))
        return all;
    for (QStringView name : Schema::openingOrder()) {
        Table t(store, *Schema::table(name));
        if (t.Open())
            all.insert(name.toString(), visibleRows(t));
    }
    return all;
}

QMap<QString, Rows> opened(const Database &db)
{
    QMap<QString, Rows> all;
    for (QStringView name : Schema::openingOrder())
        all.insert(name.toString(), visibleRows(db[name]));
    return all;
}

} // namespace

// The columns kept beside the database: read at the next start instead of the file, and never
// when the file is no longer the one they were taken from.
class TestColumnSnapshot : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;

    QString path() const { return m_school->databasePath(); }
    QString snapshot() const { return ColumnSnapshot::pathFor(path()); }

    // Opens the school as the program does; the tables that came from the snapshot.
    int openAndCompare()
    {
        Database db;
        QString error;
        if (!db.open(path(), QString(), &error)) {
            qWarning() << error;
            return -1;
        }
        const QMap<QString, Rows> expected = inFile(path());
        if (expected.size() != 19 || opened(db) != expected) {
            qWarning() << "the open tables are not what the file holds";
            return -1;
        }
        return db.snapshotTables();
    }

private Q_SLOTS:
    void initTestCase() { ColumnSnapshot::MinimumRows = 0; }

    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        QVERIFY(m_school->addAccount("ADMIN", "mot-de-passe-en-clair", 1) > 0);
        Table &payments = (*m_school)[tables::Paiement];
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(TestSchool::add(payments,
                                    {{u"CodeEtudiant", i},
                                     {u"NomPrénom", i % 2 ? "BENALI Karim" : "Zoé Dupré"},
                                     {u"Montant", 1000.5 * i},
                                     {u"DatePaiement", QDate(2025, 3, i)},
                                     {u"Observation", i == 3 ? QVariant() : "vu"}})
                    > 0);
        }
        Table &students = (*m_school)[tables::Etudiant];
        QVERIFY(TestSchool::add(
                    students,
                    {{u"NomPrénom", "HADJ Lina"}, {u"Portrait", QByteArray("\x89PNG\0\1", 6)}})
                > 0);
        QVERIFY(TestSchool::add(students, {{u"NomPrénom", "ÉLIE Ève"}}) > 0);
        m_school->db().close();
        // The fixture's own opening wrote one; each case starts without.
        QFile::remove(snapshot());
    }

    // Every table but the accounts comes from the snapshot: 18 of the school's and the program's
    // own four.
    void theNextOpenReadsTheSnapshot()
    {
        QVERIFY(!QFile::exists(snapshot()));
        QCOMPARE(openAndCompare(), 0);
        QVERIFY(QFile::exists(snapshot()));
        // As private as the database; the accounts stay in the database alone.
        const QFile::Permissions others
            = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        QCOMPARE(QFileInfo(snapshot()).permissions() & others, QFile::Permissions());
        QFile file(snapshot());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("mot-de-passe-en-clair"));
        QCOMPARE(openAndCompare(), 22);
    }

    void othersChangesAreBroughtIn()
    {
        QCOMPARE(openAndCompare(), 0);
        QVERIFY(TestSchool::execInFile(
            path(),
            {R"(UPDATE "Paiement" SET "Montant" = 7.25, "NomPrénom" = 'Nouveau Nom' WHERE "Code" = 2)",
             R"(DELETE FROM "Paiement" WHERE "Code" = 4)",
             R"(INSERT INTO "Paiement" ("CodeEtudiant", "Montant") VALUES (9, 90))",
             R"(UPDATE "Etudiant" SET "Portrait" = NULL WHERE "Code" = 1)"}));
        QCOMPARE(openAndCompare(), 22);
        Database db;
        QVERIFY(db.open(path(), QString(), nullptr));
        QCOMPARE(db[tables::Paiement].RecordCount(), 5);
        QCOMPARE(db[tables::Paiement].sum(u"Montant", "NomPrénom = 'Nouveau Nom'").centimes(), 725);
    }

    // A desk that reopens a restored file has every table in memory: it keeps them beside the
    // file, so that the next start does not read them value by value again.
    void aRestoreLeavesASnapshotOfTheRestoredFile()
    {
        const QString copy = path() + ".copie";
        QVERIFY(QFile::copy(path(), copy));
        Database db;
        QVERIFY(db.open(path(), QString(), nullptr));
        QVERIFY(TestSchool::add(db[tables::Paiement], {{u"Montant", 77}}) > 0);
        db.suspend();
        QVERIFY(QFile::remove(path()));
        QVERIFY(QFile::copy(copy, path()));
        QFile::remove(snapshot());
        QString error;
        QVERIFY2(db.reopenWhole(path(), QString(), &error), qPrintable(error));
        QCOMPARE(db[tables::Paiement].RecordCount(), 5);
        QVERIFY(QFile::exists(snapshot()));
        db.close();
        QCOMPARE(openAndCompare(), 22);
    }

    // A restored backup, a damaged snapshot, another school's snapshot: the file is read.
    void aSnapshotNotOfThisFileIsIgnored_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("older copy restored, then written to") << "restored";
        QTest::newRow("snapshot cut short") << "cut";
        QTest::newRow("another school's snapshot") << "other";
        QTest::newRow("changed with the log's triggers dropped") << "unlogged";
    }

    void aSnapshotNotOfThisFileIsIgnored()
    {
        QFETCH(QString, how);
        const QString copy = path() + ".copie";
        QVERIFY(QFile::copy(path(), copy));
        QCOMPARE(openAndCompare(), 0);
        if (how == "restored") {
            QVERIFY(QFile::remove(path()));
            QVERIFY(QFile::copy(copy, path()));
            // The log of the restored file reaches the snapshot's positions again, with other
            // rows behind them.
            QStringList changes;
            for (int i = 0; i < 40; ++i)
                changes << QStringLiteral(
                               R"(UPDATE "Paiement" SET "Montant" = %1 WHERE "Code" = 1)")
                               .arg(i + 1);
            QVERIFY(TestSchool::execInFile(path(), changes));
        } else if (how == "unlogged") {
            const TableDef &payments = *Schema::table(tables::Paiement);
            QVERIFY(TestSchool::execInFile(
                path(),
                {QStringLiteral(R"(DROP TRIGGER "%1")")
                     .arg(changelog::triggerName(payments, u"modification")),
                 R"(UPDATE "Paiement" SET "Montant" = 3 WHERE "Code" = 1)"}));
        } else if (how == "cut") {
            QFile file(snapshot());
            QVERIFY(file.resize(file.size() - 3));
        } else {
            TestSchool other;
            QVERIFY(other.isReady());
            QVERIFY(TestSchool::add(other[tables::Paiement], {{u"Montant", 5}}) > 0);
            other.db().close();
            Database db;
            QVERIFY(db.open(other.databasePath(), QString(), nullptr));
            QVERIFY(QFile::remove(snapshot()));
            QVERIFY(QFile::copy(ColumnSnapshot::pathFor(other.databasePath()), snapshot()));
        }
        QCOMPARE(openAndCompare(), 0);
        // Written again for this file.
        QCOMPARE(openAndCompare(), 22);
    }
};

QTEST_GUILESS_MAIN(TestColumnSnapshot)
#include "tst_columnsnapshot.moc"
