/*
 * Exercises the store beneath the tables against a real SQLite file. It checks length limits, held
 * both by a table and by the file itself, and disk-full and refused-transaction failures that
 * leave file and memory as they were. It also covers lock waiting, schema and value checks at
 * open, 64-bit integers, file permissions, opens that never write or create, locks kept across
 * another process, and filters pushed down to the engine. Each slot builds its own TestSchool, so
 * no state passes between tests. Damage is done through a separately named Qt connection, which is
 * closed and removed before the file is opened again. The static initializer at the top lets the
 * same binary act as the other process.
 */
#include "support/testschool.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace tavelo;
using tavelo::test::TestSchool;

// Run again with this variable set, the program is another tool that opens the school, reads
// it and closes it, before any test starts.
static const bool readAndCloseDone = [] {
    // The variable holds the school's path. When it is unset this is a normal test run: the lambda
    // returns false and QTest main goes on.
    const QByteArray path = qgetenv("TAVELO_TEST_READ_AND_CLOSE");
    if (path.isEmpty())
        return false;
    sqlite3 *db = nullptr;
    // The flags have no SQLITE_OPEN_CREATE, so a missing path fails here instead of creating an
    // empty file.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    // sqlite3_close accepts a null handle, so this runs whether or not the open succeeded.
    sqlite3_close(db);
    // std::_Exit stops the process at once, before any static destructor or test runs. The parent
    // reads exit code 0 as a successful read and 1 as any failure.
    std::_Exit(rc == SQLITE_OK ? 0 : 1);
}();

// What reaches the file, and what a failed write leaves behind.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Posting a value one character over the 60-character limit must fail before anything reaches
    // the file. The row stays pending, so correcting the value and posting again succeeds.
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
        // Neither the file nor the in-memory table gained a row from the refused post.
        QCOMPARE(school.countInFile(tables::Groupe), 0);
        QCOMPARE(groups.RecordCount(), 0);
        // Fixed, it goes through; 60 characters fit exactly.
        groups.setValue(u"Groupe", QString(60, u'A'));
        QVERIFY(groups.Post());
        // The condition proves the full 60 characters were stored, not a shortened value.
        QCOMPARE(school.countInFile(tables::Groupe, "length(Groupe) = 60"), 1);
    }

    // Writes through Qt's SQLite driver, bypassing Table entirely, so the 61-character refusal
    // must come from the file's own definition of the field.
    void engineRefusesLongTextFromOtherPrograms()
    {
        TestSchool school;
        // A named connection leaves the default one alone; it must be removed under the same name
        // at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(school.databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO \"Groupe\" (\"Groupe\") VALUES ('%1')")
                            .arg(QString(61, u'B'))));
        QVERIFY(q.exec("INSERT INTO \"Groupe\" (\"Groupe\") VALUES ('B')"));
        // The query is finished, the database closed and the handle reset before removeDatabase,
        // which expects no live QSqlDatabase copy of the connection.
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    }

    // A full disk is simulated by capping the file at its current page count. A post that needs
    // more room must then fail with a message for the clerk, leaving both the file and the table's
    // rows unchanged.
    void diskFullLeavesFileAndTableAsTheyWere()
    {
        TestSchool school;
        Table &students = school[tables::Etudiant];
        QVERIFY(TestSchool::add(students, {{u"Nom", "BENALI"}}) > 0);
        QVERIFY(students.Edit());
        students.setValue(u"Nom", "HADJ");
        // The stored name is changed once before the cap, so the checks below can tell the stored
        // row from its first values.
        QVERIFY(students.Post());

        // No room left in the file: the next page it needs is refused.
        QSqlQuery q(school.db().store().connection());
        QVERIFY(q.exec("PRAGMA page_count") && q.next());
        const int pages = q.value(0).toInt();
        // max_page_count applies to this connection only and makes any write needing a new page
        // fail. The table posts through the same connection, so it hits the limit.
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        q.finish();

        QVERIFY(students.Append());
        students.setValue(u"Nom", "BOUALI");
        // 200000 characters cannot fit in the existing pages, so this insert has to grow the file.
        students.setValue(u"Observation", QString(200000, u'x'));
        QVERIFY(!students.Post());
        QVERIFY2(students.lastError().contains("Le disque est plein : libérez de la place"),
                 qPrintable(students.lastError()));
        // The failed post keeps the table in Insert state with the typed values until Cancel.
        QCOMPARE(students.state(), Table::State::Insert);
        students.Cancel();
        // After Cancel one row is left, in memory and in the file, still carrying the edited name.
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(students.text(u"Nom"), QStringLiteral("HADJ"));
        QCOMPARE(school.countInFile(tables::Etudiant), 1);

        // An edit that needs more room fails the same way and keeps the stored row.
        QVERIFY(students.Edit());
        // The same large value set on the existing row forces an update that also needs new pages.
        students.setValue(u"Observation", QString(200000, u'y'));
        QVERIFY(!students.Post());
        students.Cancel();
        // Cancel gives back the stored row with no Observation, and the file agrees.
        QVERIFY(students.isNull(u"Observation"));
        QCOMPARE(school.countInFile(tables::Etudiant, "Observation IS NULL AND Nom = 'HADJ'"), 1);
        // Refresh rereads from the file, so the name now comes from disk, not from memory.
        QVERIFY(students.Refresh());
        QCOMPARE(students.text(u"Nom"), QStringLiteral("HADJ"));
    }

    // A Store::Transaction makes a group of inserts visible only at commit. One refused write
    // spoils the whole group, and leaving the scope without commit discards it.
    void writesOfOneTransactionLandTogetherOrNotAtAll()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Store &store = school.db().store();
        const TableDef &groups = school[tables::Groupe].def();
        // Builds a value vector the width of the table's fields with only Groupe set; every other
        // field stays a null QVariant.
        const auto row = [&groups](const char *name) {
            std::vector<QVariant> values(groups.fields.size());
            values[size_t(groups.fieldIndex(u"Groupe"))] = QString::fromUtf8(name);
            return values;
        };
        QString error;
        {
            Store::Transaction transaction(store);
            QVERIFY(transaction.start(&error));
            QVERIFY(store.insert(groups, row("A"), nullptr, &error));
            QVERIFY(store.insertMany(groups, {row("B"), row("C")}, nullptr, &error));
            // Three rows were written inside the open transaction, yet the file still counts none.
            QCOMPARE(school.countInFile(tables::Groupe), 0);
            QVERIFY2(transaction.commit(&error), qPrintable(error));
        }
        QCOMPARE(school.countInFile(tables::Groupe), 3);

        // A write refused inside it takes the earlier ones with it, and so does an unfinished one.
        QVERIFY(TestSchool::execInFile(school.databasePath(),
                                       {"CREATE TRIGGER refuse BEFORE INSERT ON \"Groupe\" WHEN "
                                        "NEW.\"Groupe\" = 'X' BEGIN SELECT RAISE(ABORT, 'non'); "
                                        "END"}));
        {
            Store::Transaction transaction(store);
            QVERIFY(transaction.start(&error));
            QVERIFY(store.insert(groups, row("D"), nullptr, &error));
            // After the refused write, the test expects later writes and the commit to fail too,
            // so 'D' is not kept.
            QVERIFY(!store.insert(groups, row("X"), nullptr, &error));
            QVERIFY(!store.insert(groups, row("E"), nullptr, &error));
            QVERIFY(!transaction.commit(&error));
        }
        {
            // This transaction is started and written to but never committed; the scope's end must
            // drop 'F'.
            Store::Transaction transaction(store);
            QVERIFY(transaction.start(&error));
            QVERIFY(store.insert(groups, row("F"), nullptr, &error));
        }
        // Still three: neither 'D' nor 'F' reached the file.
        QCOMPARE(school.countInFile(tables::Groupe), 3);
        // Outside any transaction an insert lands at once, making four.
        QVERIFY(store.insert(groups, row("G"), nullptr, &error));
        QCOMPARE(school.countInFile(tables::Groupe), 4);
    }

    // While another connection holds the write lock for 400 ms, an add must wait for it and then
    // succeed rather than fail straight away.
    void secondWriterWaitsForTheFirst()
    {
        TestSchool school;
        std::atomic<bool> locked{false};
        // The thread opens its own sqlite3 handle, so it is a separate writer on the same file.
        std::thread holder([&] {
            sqlite3 *db = nullptr;
            sqlite3_open(school.databasePath().toUtf8().constData(), &db);
            // BEGIN IMMEDIATE takes the write lock at once, so every other writer is held off
            // until COMMIT.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        // The timer starts only after the lock is held; otherwise the add could run first and
        // measure no wait.
        while (!locked)
            std::this_thread::yield();
        QElapsedTimer timer;
        timer.start();
        const int key = TestSchool::add(school[tables::Groupe], {{u"Groupe", "A"}});
        const qint64 waited = timer.elapsed();
        // Joined before the checks, so the thread never outlives the school whose path it uses.
        holder.join();
        QVERIFY2(key > 0, qPrintable(school[tables::Groupe].lastError()));
        // 300 rather than 400 allows for the time the holder already slept before the timer
        // started.
        QVERIFY(waited >= 300);
        QCOMPARE(school.countInFile(tables::Groupe), 1);
    }

    // Each row gives a statement that damages the file and the exact message an open must then
    // report.
    void openedFileIsCheckedAgainstTheSchema_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("table") << "DROP TABLE \"Classes\""
                               << "La table « Classes » est absente de la base de données.";
        QTest::newRow("field") << "ALTER TABLE \"Paiement\" DROP COLUMN \"AnnéePaiement\""
                               << "Le champ « AnnéePaiement » est absent de la table « Paiement ».";
    }

    // The school is closed, one table or field is removed behind its back, and a fresh Database
    // open must fail with the expected message.
    void openedFileIsCheckedAgainstTheSchema()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestSchool school;
        // Closing the school's own connection first makes the fresh open below the only reader of
        // the damaged file.
        school.db().close();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
            db.setDatabaseName(school.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(damage));
            // Closed inside the scope so the handle is gone before removeDatabase runs.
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

    // Each statement stores a value the engine accepts but the field's type does not, since SQLite
    // lets text or a fraction into an integer column. The open must report the table, the row key,
    // the field and the value.
    void valuesThatDoNotFitTheirFieldAreReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // Only this row checks the full message with table and key; the others check the part from
        // the field on.
        QTest::newRow("text in an integer")
            << "UPDATE \"Paiement\" SET \"NSession\" = 'douze'"
            << "Table « Paiement », ligne de clé 1, champ « NSession » : « douze » n'est pas un "
               "nombre entier.";
        QTest::newRow("fraction in an integer")
            << "UPDATE \"Paiement\" SET \"CodeEtudiant\" = 2.5"
            << "champ « CodeEtudiant » : « 2.5 » n'est pas un nombre entier.";
        QTest::newRow("text in an amount") << "UPDATE \"Paiement\" SET \"Montant\" = '1 500 DA'"
                                           << "champ « Montant » : « 1 500 DA » n'est pas un "
                                              "nombre.";
        QTest::newRow("date in another form")
            << "UPDATE \"Paiement\" SET \"DatePaiement\" = '15/01/2026'"
            << "champ « DatePaiement » : « 15/01/2026 » n'est pas une date aaaa-mm-jj.";
        // 30 February has the right form but no such day. The message is matched only up to
        // "date", so its ending may differ from the wrong-form case.
        QTest::newRow("impossible date")
            << "UPDATE \"Paiement\" SET \"DateDebut\" = '2026-02-30'"
            << "champ « DateDebut » : « 2026-02-30 » n'est pas une date";
    }

    // One payment row is added first so each UPDATE has a row to damage; being the first row, its
    // key is 1.
    void valuesThatDoNotFitTheirFieldAreReported()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestSchool school;
        QVERIFY(TestSchool::add(school[tables::Paiement],
                                {{u"CodeEtudiant", 7}, {u"NSession", 4}, {u"Montant", 1500.0}})
                > 0);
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
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Values beyond 32 bits must be stored and read back exactly, whether given as a 64-bit number
    // or as text.
    void integersAreSixtyFourBits()
    {
        TestSchool school;
        Table &payments = school[tables::Paiement];
        const qint64 big = Q_INT64_C(9000000000000);
        // NSession is given as text; reading it back with integer() below shows it was stored as
        // the number.
        QVERIFY(TestSchool::add(payments, {{u"CodeEtudiant", big}, {u"NSession", "-5000000000"}})
                > 0);
        QCOMPARE(school.countInFile(tables::Paiement, "\"CodeEtudiant\" = 9000000000000"), 1);
        // Refresh makes the checks read what came back from the file, not the values just set.
        QVERIFY(payments.Refresh());
        QCOMPARE(payments.integer(u"CodeEtudiant"), big);
        QCOMPARE(payments.integer(u"NSession"), Q_INT64_C(-5000000000));
    }

    // Only the owner may read a pupil's data: the file, its journals and the folder are private.
    void createdFilesAreOwnerOnly()
    {
        TestSchool school;
        QVERIFY(TestSchool::add(school[tables::Groupe], {{u"Groupe", "A"}}) > 0);
        // Read and write for the owner only: no group or other bits and no execute bit.
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        // The WAL and shared-memory files exist after a write, and they hold the school's data
        // too.
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QString path = school.databasePath() + suffix;
            QVERIFY2(QFile::exists(path), suffix);
            // Qt reports ReadUser and WriteUser per platform, so they are masked out and only the
            // owner, group and other bits are compared.
            QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
        }
    }

    // Reading never writes: an empty file stays empty, a read-only school stays as it was.
    void readingLeavesTheFileAsItWas()
    {
        // SQLite treats an empty file as a new database. Both access modes must therefore refuse
        // it as "not a database" and leave it at zero bytes.
        QTemporaryDir dir;
        const QString empty = dir.filePath("vide.mdb");
        QFile(empty).open(QIODevice::WriteOnly);
        for (auto access : {Store::Access::ReadOnly, Store::Access::ReadWrite}) {
            Store store;
            QString error;
            QVERIFY(!store.open(empty, QString(), &error, access));
            QVERIFY2(error.contains("n'est pas une base de données"), qPrintable(error));
            QCOMPARE(QFileInfo(empty).size(), 0);
        }

        TestSchool school;
        QVERIFY(TestSchool::add(school[tables::Groupe], {{u"Groupe", "A"}}) > 0);
        school.db().close();
        QFile file(school.databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's bytes are saved to compare after a read-only open and read.
        const QByteArray before = file.readAll();
        file.close();
        // With owner read permission only, any attempt to write the file would fail.
        QVERIFY(file.setPermissions(QFile::ReadOwner));
        Store store;
        QString error;
        QVERIFY2(store.open(school.databasePath(), QString(), &error, Store::Access::ReadOnly),
                 qPrintable(error));
        // A Table built straight on the store and the schema's definition reads the rows without
        // any TestSchool helper.
        Table groups(store, *Schema::table(tables::Groupe));
        QVERIFY2(groups.Refresh(), qPrintable(groups.lastError()));
        QCOMPARE(groups.RecordCount(), 1);
        store.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the same, so the read-only open changed nothing, not even a header.
        QCOMPARE(file.readAll(), before);
    }

    // Opening a missing path must fail without creating it. Only Store::create makes a file, and
    // it refuses a path that already exists.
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

    // Closing any descriptor of the file drops every lock this process holds on it; another
    // program closing the file then takes the write-ahead log away from under this desk, and
    // this desk's next writes vanish with it.
    void checkingAFileKeepsThisDesksLocks()
    {
        TestSchool school;
        Table &groups = school[tables::Groupe];
        QVERIFY(TestSchool::add(groups, {{u"Groupe", "A"}}) > 0);
        // Checking that the open school is a database file must not drop this process's locks on
        // it; the rest of the test proves they were kept.
        QVERIFY(Store::isDatabaseFile(school.databasePath()));

        // Another program reads the school and closes it.
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process is this same test binary. The variable makes its static initializer
        // read and close the school, then exit before any test.
        env.insert(QStringLiteral("TAVELO_TEST_READ_AND_CLOSE"), school.databasePath());
        reader.setProcessEnvironment(env);
        reader.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(reader.waitForFinished());
        QCOMPARE(reader.exitCode(), 0);

        QVERIFY(TestSchool::add(groups, {{u"Groupe", "B"}}) > 0);
        // Had this process lost its locks, the child's close would take itself as the last user
        // and remove the WAL file, and the write of 'B' would be lost.
        QVERIFY(QFile::exists(school.databasePath() + "-wal"));
        // The row just added is read back from the file, not just from memory.
        QCOMPARE(school.countInFile(tables::Groupe, "Groupe = 'B'"), 1);
    }

    // Another program holding the file locked is said when the file is opened, in words a clerk
    // can act on, not later by an engine's text.
    void lockedFileIsSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BDTavelo.mdb");
        QString error;
        QVERIFY2(Store::create(path, &error), qPrintable(error));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        // In rollback-journal mode an exclusive transaction keeps out readers as well as writers,
        // so the open below cannot even read.
        QCOMPARE(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        Store store;
        QVERIFY(!store.open(path, QString(), &error));
        QVERIFY2(error.contains("bloquée par un autre programme ou un autre poste : fermez-le"),
                 qPrintable(error));
        Store::Problem kind = Store::Problem::None;
        // Even a read-only check reports a problem for the locked file, and classes it as Other,
        // not NotDatabase.
        QVERIFY(!Store::fileProblem(path, Store::Access::ReadOnly, &kind).isEmpty());
        QCOMPARE(kind, Store::Problem::Other);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // Once the other handle commits and closes, the same open succeeds.
        QVERIFY2(store.open(path, QString(), &error), qPrintable(error));
    }

    void notADatabaseIsRecognised()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath("vide.mdb");
        const QString text = dir.filePath("texte.mdb");
        QFile(empty).open(QIODevice::WriteOnly);
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of text lack the SQLite header, so the file is not a database despite its
        // name.
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY(!Store::isDatabaseFile(empty));
        QVERIFY(!Store::isDatabaseFile(text));
        // A missing path is not a database, and the check does not create it.
        QVERIFY(!Store::isDatabaseFile(dir.filePath("absent.mdb")));
        Store::Problem kind = Store::Problem::None;
        QVERIFY(Store::fileProblem(text, Store::Access::ReadOnly, &kind)
                    .startsWith("Ce fichier n'est pas une base de données Tavelo"));
        QCOMPARE(kind, Store::Problem::NotDatabase);
        QVERIFY(!QFile::exists(dir.filePath("absent.mdb")));
    }

    // For each filter, narrowed says whether the engine can be asked to read fewer than all five
    // stored payments.
    void readsOnlyWhatAFilterMayMatch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("narrowed");
        // The third payment is on 28 March at 17:30, so the upper bound is compared against a day
        // that carries a time.
        QTest::newRow("period, a time of day on its last day")
            << "DatePaiement >= '01/03/2025'and DatePaiement <='28/03/2025'" << true;
        QTest::newRow("after, before")
            << "DatePaiement > '01/03/2025' and DatePaiement < '28/03/2025'" << true;
        QTest::newRow("one day") << "DatePaiement like '28/03/2025'" << true;
        QTest::newRow("student code") << "CodeEtudiant like '2'" << true;
        QTest::newRow("amount") << "Montant >= 600" << true;
        // The table matches letters in any case; the engine can still narrow here.
        QTest::newRow("name, any letter case") << "NomPrénom like '*mir*'" << true;
        // % and _ are the engine's own LIKE wildcards; the second payment's badge contains them
        // and they must match only themselves.
        QTest::newRow("wildcards of the engine taken as letters") << "Badge like '*0%_*'" << true;
        QTest::newRow("prefix and suffix") << "Badge like 'B*' or Badge like '*9'" << true;
        // The Kelvin sign and the long s fold to k and s: the engine cannot be asked.
        QTest::newRow("k") << "NomPrénom like '*karim*'" << false;
        QTest::newRow("s") << "NomPrénom like '*ines*'" << false;
        // With an accented needle the engine is not asked, and all rows are read.
        QTest::newRow("accented needle") << "NomPrénom like '*émir*'" << false;
        // An OR with one part the engine cannot take may match any row through that part, so
        // nothing can be narrowed.
        QTest::newRow("or with a part the engine cannot take")
            << "CodeEtudiant like '2' or NomPrénom like '*émir*'" << false;
        // An AND can narrow on the part the engine takes and leave the other part to the table's
        // own filter.
        QTest::newRow("and with such a part")
            << "CodeEtudiant like '2' and NomPrénom like '*émir*'" << true;
    }

    // The whole table filtered in memory is the reference. readMatching reads rows from the file
    // into columns, and the read counter tells whether it narrowed. Those rows, adopted into a
    // second table and filtered again, must equal the reference value for value.
    void readsOnlyWhatAFilterMayMatch()
    {
        QFETCH(QString, filter);
        QFETCH(bool, narrowed);
        TestSchool school;
        const struct
        {
            int student;
            const char *name;
            const char *badge;
            double amount;
            const char *day;
        } payments[] = {{1, "BENALI Karim", "B100", 500, "2025-02-28"},
                        {2, "\u212AARIM Ali", "50%_OFF", 600, "2025-03-01"},
                        {2, "ÉMIR Ines", "5000FF", 700, "2025-03-28T17:30:00"},
                        {3, "Emir \u017FINES", "X9", 800, "2025-03-29"},
                        {4, "émir", "B9", 900, "2025-03-15"}};
        QStringList insert;
        for (const auto &p : payments) {
            insert << QStringLiteral("INSERT INTO \"Paiement\" (\"CodeEtudiant\", \"NomPrénom\", "
                                     "\"Badge\", \"Montant\", \"DatePaiement\") VALUES (%1, "
                                     "'%2', '%3', %4, '%5')")
                          .arg(p.student)
                          .arg(QString::fromUtf8(p.name), QString::fromUtf8(p.badge))
                          .arg(p.amount)
                          .arg(QString::fromUtf8(p.day));
        }
        {
            // The payments go in through another connection, so the store below finds them in the
            // file rather than in memory.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(school.databasePath());
            QVERIFY(db.open());
            for (const QString &sql : insert)
                QVERIFY2(QSqlQuery(db).exec(sql), qPrintable(sql));
        }
        QSqlDatabase::removeDatabase("other");

        const TableDef &def = *Schema::table(tables::Paiement);
        Store store;
        // A read-only open; no error text is wanted here.
        QVERIFY(store.open(school.databasePath(), QString(), nullptr, Store::Access::ReadOnly));
        Table whole(store, def);
        QVERIFY(whole.Open());
        QVERIFY(whole.SetFilter(filter));
        QString error;
        const auto parsed = FilterExpression::parse(filter, def, &error);
        QVERIFY2(parsed, qPrintable(error));
        std::vector<Column> columns;
        const quint64 before = store.rowsRead();
        QVERIFY2(store.readMatching(def, *parsed, columns, &error), qPrintable(error));
        // Five rows are stored, so fewer than five rows read means the engine filtered some out.
        QCOMPARE(store.rowsRead() - before < 5, narrowed);
        Table part(store, def);
        part.adopt(std::move(columns));
        // The rows the engine returned may include some the filter rejects, so the filter is
        // applied again before comparing.
        QVERIFY(part.SetFilter(filter));
        QVERIFY(whole.RecordCount() > 0);
        QCOMPARE(part.RecordCount(), whole.RecordCount());
        for (int p = 0; p < whole.RecordCount(); ++p) {
            for (int f = 0; f < int(def.fields.size()); ++f)
                QCOMPARE(part.valueAt(p, f), whole.valueAt(p, f));
        }
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
