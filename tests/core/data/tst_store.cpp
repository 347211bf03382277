#include "support/testschool.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace tavelo;
using tavelo::test::TestSchool;

// What reaches the file, and what a failed write leaves behind.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tooLongTextIsRefusedWhole()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &groups = school[tables::Groupe];
        QVERIFY(groups.Append());
        groups.setValue(u"Groupe", QString(61, u'A'));
        QVERIFY(!groups.Post());
        QVERIFY2(groups.lastError().contains("« Groupe » accepte au plus 60 caractères"),
                 qPrintable(groups.lastError()));
        QCOMPARE(school.countInFile(tables::Groupe), 0);
        QCOMPARE(groups.RecordCount(), 0);
        // Fixed, it goes through; 60 characters fit exactly.
        groups.setValue(u"Groupe", QString(60, u'A'));
        QVERIFY(groups.Post());
        QCOMPARE(school.countInFile(tables::Groupe, "length(Groupe) = 60"), 1);
    }

    void engineRefusesLongTextFromOtherPrograms()
    {
        TestSchool school;
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(school.databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO \"Groupe\" (\"Groupe\") VALUES ('%1')")
                            .arg(QString(61, u'B'))));
        QVERIFY(q.exec("INSERT INTO \"Groupe\" (\"Groupe\") VALUES ('B')"));
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    }

    void diskFullLeavesFileAndTableAsTheyWere()
    {
        TestSchool school;
        Table &students = school[tables::Etudiant];
        QVERIFY(TestSchool::add(students, {{u"Nom", "BENALI"}}) > 0);
        QVERIFY(students.Edit());
        students.setValue(u"Nom", "HADJ");
        QVERIFY(students.Post());

        // No room left in the file: the next page it needs is refused.
        QSqlQuery q(school.db().store().connection());
        QVERIFY(q.exec("PRAGMA page_count") && q.next());
        const int pages = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        q.finish();

        QVERIFY(students.Append());
        students.setValue(u"Nom", "BOUALI");
        students.setValue(u"Observation", QString(200000, u'x'));
        QVERIFY(!students.Post());
        QVERIFY2(students.lastError().contains("full"), qPrintable(students.lastError()));
        QCOMPARE(students.state(), Table::State::Insert);
        students.Cancel();
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(students.text(u"Nom"), QStringLiteral("HADJ"));
        QCOMPARE(school.countInFile(tables::Etudiant), 1);

        // An edit that needs more room fails the same way and keeps the stored row.
        QVERIFY(students.Edit());
        students.setValue(u"Observation", QString(200000, u'y'));
        QVERIFY(!students.Post());
        students.Cancel();
        QVERIFY(students.isNull(u"Observation"));
        QCOMPARE(school.countInFile(tables::Etudiant, "Observation IS NULL AND Nom = 'HADJ'"), 1);
        QVERIFY(students.Refresh());
        QCOMPARE(students.text(u"Nom"), QStringLiteral("HADJ"));
    }

    void secondWriterWaitsForTheFirst()
    {
        TestSchool school;
        std::atomic<bool> locked{false};
        std::thread holder([&] {
            sqlite3 *db = nullptr;
            sqlite3_open(school.databasePath().toUtf8().constData(), &db);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        while (!locked)
            std::this_thread::yield();
        QElapsedTimer timer;
        timer.start();
        const int key = TestSchool::add(school[tables::Groupe], {{u"Groupe", "A"}});
        const qint64 waited = timer.elapsed();
        holder.join();
        QVERIFY2(key > 0, qPrintable(school[tables::Groupe].lastError()));
        QVERIFY(waited >= 300);
        QCOMPARE(school.countInFile(tables::Groupe), 1);
    }

    void openedFileIsCheckedAgainstTheSchema_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("table") << "DROP TABLE \"Classes\""
                               << "La table « Classes » est absente de la base de données.";
        QTest::newRow("field") << "ALTER TABLE \"Paiement\" DROP COLUMN \"AnnéePaiement\""
                               << "Le champ « AnnéePaiement » est absent de la table « Paiement ».";
    }

    void openedFileIsCheckedAgainstTheSchema()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestSchool school;
        school.db().close();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
            db.setDatabaseName(school.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(damage));
            db.close();
        }
        QSqlDatabase::removeDatabase("damage");
        Database db;
        QString error;
        QVERIFY(!db.open(school.databasePath(), QString(), &error));
        QCOMPARE(error, message);
        // The tables before the faulty one in start-up order are open.
        QVERIFY(db.table(tables::Etudiant));
        QVERIFY(!db.table(tables::Classes));
    }

    void neverCreatesOrOverwritesByOpening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BDTavelo.mdb");
        Store store;
        QString error;
        QVERIFY(!store.open(path, QString(), &error));
        QVERIFY(!QFile::exists(path));
        QVERIFY(Store::create(path, &error));
        QVERIFY(!Store::create(path, &error));
        QVERIFY(error.contains("existe déjà"));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
