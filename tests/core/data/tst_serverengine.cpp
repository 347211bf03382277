// The store's cases on both engines (the school file and a PostgreSQL server started by ctest),
// and what only a server has: other desks' notifications, writers at once, a school moved there
// and back, a server that goes away.
#include "core/backup/archive.h"
#include "core/backup/restore.h"
#include "core/data/columnsnapshot.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/schooltransfer.h"
#include "core/data/store.h"
#include "core/data/table.h"
#include "core/startup/schoolserver.h"
#include "core/startup/workfolder.h"
#include "support/engineschool.h"
#include "support/testschool.h"
#include "support/testserver.h"

#include <QDate>
#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <thread>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace E = fields::Etudiant;
namespace P = fields::Paiement;

// Appends a student with Nom set to name and NomPrenom set to name followed by " Ali", then the
// extra fields; returns the new Code after Post, or -1 at the first step that fails.
int addStudent(Table &students, const QString &name, Fields more = {})
{
    if (!students.Append() || !students.setValue(E::Nom, name)
        || !students.setValue(E::NomPrenom, name + QStringLiteral(" Ali")))
        return -1;
    for (const auto &[field, value] : more) {
        if (!students.setValue(field, value))
            return -1;
    }
    if (!students.Post())
        return -1;
    return students.value(E::Code).toInt();
}

// A table read fresh through a connection of its own, as another program sees it.
QVariant storedValue(const DatabaseAddress &address, QStringView table, QStringView field,
                     qint64 key)
{
    Store store;
    // Failures come back as text values rather than null, so a failed QCOMPARE prints why the
    // value is missing.
    if (!store.open(address, QString(), nullptr, Store::Access::ReadOnly))
        return QStringLiteral("(non ouverte)");
    Table t(store, *Schema::table(table));
    // The Table is never opened; Refresh alone loads it.
    if (!t.Refresh())
        return t.lastError();
    // Looks the row up by the name of the table's key field.
    if (!t.Locate(Schema::table(table)->key().name.toString(), {key}))
        return QStringLiteral("(absente)");
    return t.value(field);
}

} // namespace

// Tests with a _data function run once per engine through addEngines; the others need a server and
// build one themselves.
class ServerEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // addEngines gives the rows read by QFETCH(bool, server): false for the school file, true for
    // the server.
    void valuesComeBackAsWritten_data() { addEngines(); }
    void valuesComeBackAsWritten()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        QString error;
        Table &students = db[tables::Etudiant];
        // Quotes, a tab, a backslash, % and _ are characters with special meaning in SQL literals
        // and LIKE patterns; the name must come back unchanged.
        const QString awkward = QStringLiteral("O'Brien \"Zoé\"\ttab\\ 100% _x_");
        // The length 7 is given because the data starts with a NUL byte, which would otherwise end
        // the literal; it also holds 0xff, a backslash, a quote and a newline.
        const QByteArray portrait("\x00\x01\xff\\x'\n", 7);
        // 12345678901.25 has a fraction of one quarter, so a double holds it exactly and the
        // comparison below can be exact.
        const int key = addStudent(students, awkward,
                                   {{E::DateNaissance, QDate(2011, 2, 28)},
                                    {E::ChiffreAffaire, 12345678901.25},
                                    {E::Observation, QStringLiteral("ligne 1\nligne 2")},
                                    {E::Portrait, portrait}});
        QVERIFY2(key > 0, qPrintable(students.lastError()));
        Table &payments = db[tables::Paiement];
        QVERIFY(payments.Append());
        // 9007199254740993 is 2^53 + 1, which no double holds exactly, so reading it back with
        // toLongLong checks that it never passed through a double.
        const qint64 big = Q_INT64_C(9007199254740993);
        QVERIFY(payments.setValue(P::CodeEtudiant, big));
        // 0.1 + 0.2 is not exactly 0.3 in doubles; the same sum is compared later, so the exact
        // value must survive the write and the read.
        QVERIFY(payments.setValue(P::Montant, 0.1 + 0.2));
        QVERIFY2(payments.Post(), qPrintable(payments.lastError()));
        Table &lines = db[tables::PlanningCours];
        QVERIFY(lines.Append());
        QVERIFY(lines.setValue(fields::PlanningCours::Presence, true));
        QVERIFY2(lines.Post(), qPrintable(lines.lastError()));

        // Read back by another connection, not from this desk's memory.
        const DatabaseAddress &at = school.address();
        QCOMPARE(storedValue(at, tables::Etudiant, E::Nom, key).toString(), awkward);
        QCOMPARE(storedValue(at, tables::Etudiant, E::DateNaissance, key).toDate(),
                 QDate(2011, 2, 28));
        QCOMPARE(storedValue(at, tables::Etudiant, E::ChiffreAffaire, key).toDouble(),
                 12345678901.25);
        QCOMPARE(storedValue(at, tables::Etudiant, E::Observation, key).toString(),
                 QStringLiteral("ligne 1\nligne 2"));
        QCOMPARE(storedValue(at, tables::Etudiant, E::Portrait, key).toByteArray(), portrait);
        // LieuNaissance was never set and must read back as null, not as an empty text.
        QVERIFY(storedValue(at, tables::Etudiant, E::LieuNaissance, key).isNull());
        const qint64 paymentKey = payments.value(P::Code).toLongLong();
        QCOMPARE(storedValue(at, tables::Paiement, P::CodeEtudiant, paymentKey).toLongLong(), big);
        QCOMPARE(storedValue(at, tables::Paiement, P::Montant, paymentKey).toDouble(), 0.1 + 0.2);
        QCOMPARE(storedValue(at, tables::PlanningCours, fields::PlanningCours::Presence,
                             lines.value(fields::PlanningCours::Code).toLongLong())
                     .toBool(),
                 true);
    }

    void refusalsWriteNothing_data() { addEngines(); }
    void refusalsWriteNothing()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        QString error;
        Table &students = db[tables::Etudiant];
        // kept is later deleted through another Store while this desk still holds it.
        const int kept = addStudent(students, QStringLiteral("GARDÉ"));
        QVERIFY(kept > 0);

        // A text longer than its field, whoever writes it.
        QVERIFY(students.Append());
        QVERIFY(students.setValue(E::Nom, QStringLiteral("X")));
        // A 101-character name may be refused by setValue or by Post; either way nothing is
        // written.
        QVERIFY(!students.setValue(E::Nom, QString(101, u'A')) || !students.Post());
        students.Cancel();
        Store other;
        QVERIFY(other.open(school.address(), QString(), &error));
        const TableDef &def = *Schema::table(tables::Etudiant);
        std::vector<QVariant> row(def.fields.size());
        row[size_t(def.fieldIndex(E::Nom))] = QString(101, u'A');
        // The same text through Store::insert on a second connection, with no Table in between, is
        // refused too.
        QVERIFY(!other.insert(def, row, nullptr, &error));

        // Several rows in one transaction: the second fails, the first is not there either.
        {
            // The Transaction lives only in this block; the empty table at the end shows that
            // PREMIER, inserted before the failure, was not kept.
            Store::Transaction transaction(other);
            QVERIFY(transaction.start(&error));
            row[size_t(def.fieldIndex(E::Nom))] = QStringLiteral("PREMIER");
            QVERIFY(other.insert(def, row, nullptr, &error));
            row[size_t(def.fieldIndex(E::Nom))] = QString(101, u'B');
            QVERIFY(!other.insert(def, row, nullptr, &error));
            QVERIFY(!transaction.commit(&error));
        }
        // Writes by key on a row another desk deleted.
        QVERIFY(other.remove(def, kept, &error));
        // A second remove of the same key fails, and its message says the row no longer exists.
        QVERIFY(!other.remove(def, kept, &error));
        QVERIFY2(error.contains(QStringLiteral("n'existe plus")), qPrintable(error));
        // This desk has not refreshed, so it still finds kept and may start editing it, but Post
        // is refused with a message naming another desk.
        QVERIFY(students.Locate(E::Code.toString(), {kept}));
        QVERIFY(students.Edit());
        QVERIFY(students.setValue(E::Ville, QStringLiteral("ORAN")));
        QVERIFY(!students.Post());
        QVERIFY2(students.lastError().contains(QStringLiteral("autre poste")),
                 qPrintable(students.lastError()));
        students.Cancel();

        // A fresh Table on the second connection: kept was deleted, PREMIER went with its
        // transaction and no long name was stored, so 0 rows.
        Table fresh(other, def);
        QVERIFY(fresh.Refresh());
        QCOMPARE(fresh.RecordCount(), 0);
    }

    // Two desks edit the same student: the later write is refused, never laid over the other.
    void laterWriteOverAnotherDesksChangeIsRefused_data() { addEngines(); }
    void laterWriteOverAnotherDesksChangeIsRefused()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        Database cashier;
        Database owner;
        QString error;
        // The cashier writes both students before the owner opens, so the owner's table holds them
        // from the start.
        QVERIFY2(cashier.open(school.address(), QString(), &error), qPrintable(error));
        const int first = addStudent(cashier[tables::Etudiant], QStringLiteral("PREMIER"));
        const int second = addStudent(cashier[tables::Etudiant], QStringLiteral("SECOND"));
        QVERIFY(first > 0 && second > 0);
        QVERIFY2(owner.open(school.address(), QString(), &error), qPrintable(error));
        Table &theirs = owner[tables::Etudiant];
        Table &mine = cashier[tables::Etudiant];

        // The owner changes the second student; the cashier, who has not refreshed, too.
        QVERIFY(theirs.Locate(E::Code.toString(), {second}));
        QVERIFY(theirs.Edit() && theirs.setValue(E::Ville, QStringLiteral("ORAN")));
        QVERIFY2(theirs.Post(), qPrintable(theirs.lastError()));
        // The cashier's table still has this row as it was before the owner's change.
        QVERIFY(mine.Locate(E::Code.toString(), {second}));
        QVERIFY(mine.Edit() && mine.setValue(E::Ville, QStringLiteral("BLIDA")));
        QVERIFY(!mine.Post());
        QVERIFY2(mine.lastError().contains(QStringLiteral("modifiée ou supprimée par un autre "
                                                          "poste")),
                 qPrintable(mine.lastError()));
        // What the clerk typed is still there to save again.
        QCOMPARE(mine.state(), Table::State::Edit);
        QCOMPARE(mine.value(E::Ville).toString(), QStringLiteral("BLIDA"));
        // The database still holds the owner's value.
        QCOMPARE(storedValue(school.address(), tables::Etudiant, E::Ville, second).toString(),
                 QStringLiteral("ORAN"));

        // Their own second change, and a change of the other row, go through.
        mine.Cancel();
        QVERIFY(mine.Locate(E::Code.toString(), {first}));
        QVERIFY(mine.Edit() && mine.setValue(E::Ville, QStringLiteral("SÉTIF")));
        QVERIFY2(mine.Post(), qPrintable(mine.lastError()));
        QVERIFY(mine.Edit() && mine.setValue(E::Telephone, QStringLiteral("0550")));
        QVERIFY2(mine.Post(), qPrintable(mine.lastError()));
        // Once refreshed, the cashier sees the owner's change and may change it again.
        QVERIFY(mine.Refresh());
        QVERIFY(mine.Locate(E::Code.toString(), {second}));
        QCOMPARE(mine.value(E::Ville).toString(), QStringLiteral("ORAN"));
        QVERIFY(mine.Edit() && mine.setValue(E::Ville, QStringLiteral("BLIDA")));
        QVERIFY2(mine.Post(), qPrintable(mine.lastError()));
        // Deleting a row the other desk changed since is refused the same way.
        QVERIFY(theirs.Locate(E::Code.toString(), {second}));
        QVERIFY(!theirs.DeleteCurrent());
        QCOMPARE(storedValue(school.address(), tables::Etudiant, E::Ville, second).toString(),
                 QStringLiteral("BLIDA"));
    }

    // A refresh reads only what another desk changed, and finds every change.
    void refreshReadsOnlyOtherDesksChanges_data() { addEngines(); }
    void refreshReadsOnlyOtherDesksChanges()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database desk;
        QVERIFY2(school.isReady() && school.open(desk), qPrintable(school.error()));
        QString error;
        Table &students = desk[tables::Etudiant];
        // Fifty students written by this desk; their reads do not count, since before is taken
        // later.
        for (int i = 0; i < 50; ++i)
            QVERIFY(addStudent(students, QStringLiteral("ÉLÈVE %1").arg(i)) > 0);

        Database other;
        QVERIFY2(other.open(school.address(), QString(), &error), qPrintable(error));
        Table &theirs = other[tables::Etudiant];
        // The other desk adds one row, changes its first row and deletes the row before its last,
        // leaving 50 + 1 - 1 = 50 rows.
        const int added = addStudent(theirs, QStringLiteral("NOUVEAU"));
        theirs.First();
        QVERIFY(theirs.Edit() && theirs.setValue(E::Ville, QStringLiteral("TIZI"))
                && theirs.Post());
        const qint64 changed = theirs.value(E::Code).toLongLong();
        theirs.Last();
        theirs.Prior();
        QVERIFY(theirs.DeleteCurrent());

        const quint64 before = desk.store().rowsRead();
        QVERIFY2(students.Refresh(), qPrintable(students.lastError()));
        QCOMPARE(students.RecordCount(), 50);
        QVERIFY(students.Locate(E::Code.toString(), {added}));
        QVERIFY(students.Locate(E::Code.toString(), {changed}));
        QCOMPARE(students.value(E::Ville).toString(), QStringLiteral("TIZI"));
        // Only the added row and the changed row are read; the deletion needs no row read, so at
        // most 2.
        QVERIFY(desk.store().rowsRead() - before <= 2);
    }

    // Filter texts the engine can narrow: on the server its LIKE heeds case, the filter not.
    void exportFilterFindsTheSameRows_data() { addEngines(); }
    void exportFilterFindsTheSameRows()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        QString error;
        Table &students = db[tables::Etudiant];
        // All four share the same inscription date, which meets the >= bound, so only the name
        // part of the filter decides.
        for (const char *name : {"BENALI", "Alioui", "KACI", "ZALI"})
            QVERIFY(addStudent(students, QString::fromLatin1(name),
                               {{E::DateInscription, QDate(2026, 9, 1)}})
                    > 0);
        const TableDef &def = *Schema::table(tables::Etudiant);
        const auto filter = FilterExpression::parse(
            QStringLiteral("Nom like '*ali*' and DateInscription >= '01/09/2026'"), def, &error);
        QVERIFY2(filter, qPrintable(error));
        QStringList names;
        QVERIFY(db.store().streamRows(
            def,
            [&](const std::vector<RawValue> &row) {
                // Each row comes as raw values; the bytes of Nom are read as UTF-8 text.
                const auto &bytes = row[size_t(def.fieldIndex(E::Nom))].bytes;
                names << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
                return true;
            },
            &error, &*filter));
        // Expected in the order the students were added.
        QCOMPARE(names, QStringList({"BENALI", "Alioui", "ZALI"}));
    }

    // Rows written with their keys: the next new row takes the key after the largest.
    void keysKeptThenNewKeysFollow_data() { addEngines(); }
    void keysKeptThenNewKeysFollow()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        Store store;
        QString error;
        QVERIFY(store.open(school.address(), QString(), &error));
        const TableDef &def = *Schema::table(tables::Etudiant);
        {
            // Keys::Keep writes the keys given in the rows, out of order, and 4000000000 is beyond
            // the 32-bit range.
            Store::BulkInsert bulk(store, def, Store::BulkInsert::Keys::Keep);
            QVERIFY2(bulk.start(&error), qPrintable(error));
            for (const qint64 key : {qint64(7), qint64(4000000000), qint64(12)}) {
                std::vector<QVariant> row(def.fields.size());
                row[size_t(def.keyIndex())] = key;
                row[size_t(def.fieldIndex(E::Nom))] = QStringLiteral("N°%1\t\\").arg(key);
                QVERIFY2(bulk.add(row, &error), qPrintable(error));
            }
            QVERIFY2(bulk.commit(&error), qPrintable(error));
        }
        // The block has already ended the bulk insert; setKeySequence then moves the key counter
        // past the largest key written, so the next insert gets 4000000001.
        QVERIFY2(store.setKeySequence(def, &error), qPrintable(error));
        qint64 next = 0;
        // An all-null row; its new key comes back through next.
        QVERIFY2(store.insert(def, std::vector<QVariant>(def.fields.size()), &next, &error),
                 qPrintable(error));
        QCOMPARE(next, 4000000001LL);
        // A Nom with a tab and a backslash is read back unchanged.
        QCOMPARE(storedValue(school.address(), tables::Etudiant, E::Nom, 12).toString(),
                 QStringLiteral("N°12\t\\"));
    }

    // A desk keeps its column snapshot of the server's school, trusted only through the log.
    void serverSchoolOpensFromTheDesksSnapshot()
    {
        // Server only.
        EngineSchool school(true);
        Database first;
        QVERIFY2(school.isReady() && school.open(first), qPrintable(school.error()));
        for (int i = 0; i < 20; ++i)
            QVERIFY(addStudent(first[tables::Etudiant], QStringLiteral("ÉLÈVE %1").arg(i)) > 0);
        first.close();
        // MinimumRows is set to 0 so that a table of 20 rows gets a snapshot; exchange returns the
        // old value, which is put back after the third open.
        const auto minimum = ColumnSnapshot::MinimumRows.exchange(0);
        QTemporaryDir desk;
        DatabaseAddress address = school.address();
        // A serverSnapshot path makes this desk keep its snapshot in the temporary folder.
        address.serverSnapshot = desk.filePath(QStringLiteral("serveur.colonnes"));
        QString error;
        Database reading;
        QVERIFY2(reading.open(address, QString(), &error), qPrintable(error));
        // No snapshot exists on this first open, so no table comes from one; the file exists once
        // the Database is closed.
        QCOMPARE(reading.snapshotTables(), 0);
        reading.close();
        QVERIFY(QFileInfo::exists(address.serverSnapshot));

        // Another desk writes meanwhile: the snapshot is brought up to date from the log.
        Database other;
        // Opened without the snapshot path, so this desk writes straight to the server.
        QVERIFY(school.open(other));
        QVERIFY(addStudent(other[tables::Etudiant], QStringLiteral("ENTRE-TEMPS")) > 0);
        Database again;
        QVERIFY2(again.open(address, QString(), &error), qPrintable(error));
        ColumnSnapshot::MinimumRows = minimum;
        // The reopen uses the snapshot, which the log brings to 21 rows (the 20 plus the one
        // written since), the same rows the other desk sees.
        QVERIFY(again.snapshotTables() > 0);
        QCOMPARE(again[tables::Etudiant].RecordCount(), 21);
        QCOMPARE(visibleRows(again[tables::Etudiant]), visibleRows(other[tables::Etudiant]));
    }

    // What a desk on the server sees of the cashier's payment, without being asked.
    void otherDesksPaymentAppearsAtOnce()
    {
        EngineSchool school(true);
        Database owner;
        QVERIFY2(school.isReady() && school.open(owner), qPrintable(school.error()));
        QString error;
        Table &payments = owner[tables::Paiement];
        // Only payments of at least 1000 pass, so of 1500 and 200 only one row is expected.
        payments.SetFilter(QStringLiteral("Montant >= '1000'"));
        // The spy records each emission of refreshedFromElsewhere; the first argument of an
        // emission is the list of refreshed table names.
        QSignalSpy refreshed(&owner, &Database::refreshedFromElsewhere);

        Database cashier;
        QVERIFY2(cashier.open(school.address(), QString(), &error), qPrintable(error));
        Table &taken = cashier[tables::Paiement];
        QVERIFY(taken.Append() && taken.setValue(P::Montant, 1500.0) && taken.Post());
        QVERIFY(taken.Append() && taken.setValue(P::Montant, 200.0) && taken.Post());
        // The cashier's own desk is not told of its own write.
        QCOMPARE(payments.RecordCount(), 0);
        // QTRY_COMPARE spins the event loop until the notification has refreshed the table, or
        // until it times out.
        QTRY_COMPARE(payments.RecordCount(), 1);
        // 150000 centimes is the 1500.00 payment; the 200 one is filtered out.
        QCOMPARE(payments.visibleSum(P::Montant), Money::fromCentimes(150000));
        QVERIFY(!refreshed.isEmpty());
        QCOMPARE(refreshed.first().first().toStringList(), QStringList{"Paiement"});

        // A table being edited waits for the clerk to finish.
        payments.First();
        QVERIFY(payments.Edit());
        QVERIFY(taken.Append() && taken.setValue(P::Montant, 3000.0) && taken.Post());
        // 300 ms of event loop give the notification time to arrive; while the table is in Edit it
        // still holds 1 row.
        QTest::qWait(300);
        QCOMPARE(payments.RecordCount(), 1);
        payments.Cancel();
        // Once the edit is cancelled, the refresh that was held back brings in 3000, so 1500 and
        // 3000 both pass the filter.
        QTRY_COMPARE(payments.RecordCount(), 2);
    }

    // Two desks rebuild the same derived table at once: one whole result, never both mixed.
    void rebuildsAtOnceLeaveOneResult()
    {
        EngineSchool school(true);
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        const TableDef &def = *Schema::table(tables::Notifications);
        // Each thread opens its own Store and, five times over, empties the table and writes 40
        // rows named after its desk in one bulk insert; it stops at the first failure, leaving the
        // message in error.
        auto rebuild = [&](int desk, QString *error) {
            Store store;
            if (!store.open(school.address(), QString(), error))
                return;
            for (int round = 0; round < 5; ++round) {
                Store::BulkInsert bulk(store, def);
                if (!bulk.start(error) || !bulk.removeAll(error))
                    return;
                for (int i = 0; i < 40; ++i) {
                    std::vector<QVariant> row(def.fields.size());
                    row[size_t(def.fieldIndex(fields::Notifications::Nom))]
                        = QStringLiteral("POSTE %1").arg(desk);
                    if (!bulk.add(row, error))
                        return;
                }
                if (!bulk.commit(error))
                    return;
            }
        };
        QString firstError;
        QString secondError;
        std::thread first(rebuild, 1, &firstError);
        std::thread second(rebuild, 2, &secondError);
        first.join();
        second.join();
        // Both threads must finish every round without error.
        QVERIFY2(firstError.isEmpty(), qPrintable(firstError));
        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        Store store;
        QString error;
        QVERIFY(store.open(school.address(), QString(), &error));
        Table notices(store, def);
        QVERIFY(notices.Refresh());
        // Exactly 40 rows: neither 80 nor part of one rebuild mixed with part of the other.
        QCOMPARE(notices.RecordCount(), 40);
        const QString desk = notices.value(fields::Notifications::Nom).toString();
        // The pattern is the first row's name with no wildcard, so 40 matches means every row came
        // from the same desk.
        notices.SetFilter(QStringLiteral("Nom like '%1'").arg(desk));
        QCOMPARE(notices.RecordCount(), 40);
    }

    // The file school moved to the server and back: every row, key and amount the same.
    void schoolMovedThereAndBackIsTheSame()
    {
        TestSchool file;
        QVERIFY2(file.isReady(), qPrintable(file.error()));
        const int student = file.addStudent(QStringLiteral("SAÏDI"), QStringLiteral("Lina"),
                                            QStringLiteral("0042"));
        QVERIFY(student > 0);
        // Amounts with cents near 123 million, to check that the move rounds none of them.
        QVERIFY(file.addPayment(
                    student, 1,
                    {{P::Montant, 123456789.99}, {P::Verse, 0.01}, {P::Reste, 123456789.98}})
                > 0);
        QVERIFY(file[tables::Etudiant].Locate(E::Code.toString(), {student})
                && file[tables::Etudiant].DeleteCurrent()); // a gap in the keys
        QVERIFY(file.addStudent(QStringLiteral("HADJ"), QStringLiteral("Amine"), QString()) > 0);
        Store original;
        SchoolTally before;
        QString error;
        // Counts taken read-only from the file before the move, to compare with the tallies each
        // move reports.
        QVERIFY(original.open(file.databasePath(), QString(), &error, Store::Access::ReadOnly));
        QVERIFY2(tallySchool(original, before, &error), qPrintable(error));
        original.close();

        ServerDatabase server;
        QVERIFY2(server.isReady(), qPrintable(server.error()));
        SchoolTally there;
        // The move fills there with what the server received, which must match the file's tally.
        QVERIFY2(moveSchoolToServer(file.folder(), server.keywords(), false, &there, &error),
                 qPrintable(error));
        QCOMPARE(there, before);
        // Refused the second time: the database holds a school now.
        QVERIFY(!moveSchoolToServer(file.folder(), server.keywords(), false, &there, &error));
        QVERIFY2(error.contains(QStringLiteral("contient déjà")), qPrintable(error));

        QTemporaryDir back;
        WorkFolder returned(back.path());
        // An empty folder pointed at the server, into which the school is moved back as a file.
        returned.setServer(server.keywords());
        SchoolTally again;
        QVERIFY2(moveSchoolToFile(returned, &again, &error), qPrintable(error));
        QCOMPARE(again, before);
        Store copy;
        QVERIFY(copy.open(returned.databasePath(), QString(), &error));
        Table students(copy, *Schema::table(tables::Etudiant));
        QVERIFY(students.Refresh());
        // Every student row, key gap included, matches the original file's table.
        QCOMPARE(visibleRows(students), visibleRows(file.db()[tables::Etudiant]));
        // A new student after the move takes the key after the largest, never a reused one.
        Database onServer;
        QVERIFY2(onServer.open(DatabaseAddress::ofServer(server.keywords()), QString(), &error),
                 qPrintable(error));
        // Written on the server after the move back.
        const int next = addStudent(onServer[tables::Etudiant], QStringLiteral("NOUVEAU"));
        Table &held = file.db()[tables::Etudiant];
        held.Last();
        // The file's last student row gives the key to follow; the server's next key is one above
        // it, not the deleted one.
        QCOMPARE(next, held.value(E::Code).toInt() + 1);
    }

    void superuserAndHeldDatabaseAreRefused()
    {
        ServerDatabase server;
        QVERIFY2(server.isReady(), qPrintable(server.error()));
        QString error;
        const QDate today(2026, 12, 16);
        // The admin keywords connect as a superuser, which is refused.
        QVERIFY(!createSchoolOnServer(server.adminKeywords(), QStringLiteral("ADMIN"),
                                      QStringLiteral("secret1"), today, false, nullptr, &error));
        QVERIFY2(error.contains(QStringLiteral("superutilisateur")), qPrintable(error));
        QVERIFY2(createSchoolOnServer(server.keywords(), QStringLiteral("ADMIN"),
                                      QStringLiteral("secret1"), today, false, nullptr, &error),
                 qPrintable(error));
        // A second school on the same database is refused.
        QVERIFY(!createSchoolOnServer(server.keywords(), QStringLiteral("AUTRE"),
                                      QStringLiteral("secret2"), today, false, nullptr, &error));
        QVERIFY2(error.contains(QStringLiteral("contient déjà")), qPrintable(error));
        Database db;
        QVERIFY2(db.open(DatabaseAddress::ofServer(server.keywords()), QString(), &error),
                 qPrintable(error));
        // Only the user created along with the school exists.
        QCOMPARE(db[tables::Utilisateurs].RecordCount(), 1);
        QCOMPARE(db[tables::Utilisateurs].value(fields::Utilisateurs::Utilisateur).toString(),
                 QStringLiteral("ADMIN"));
        // A password among the keywords is never taken.
        Store store;
        // Keywords carrying password= are refused, and the message points to .pgpass instead.
        QVERIFY(!store.open(DatabaseAddress::ofServer(server.keywords() + " password=x"), QString(),
                            &error));
        QVERIFY2(error.contains(QStringLiteral(".pgpass")), qPrintable(error));
    }

    // A server school's backup restores onto a file school and back onto the server.
    void backupRestoresOnEitherEngine()
    {
        ServerDatabase server;
        QVERIFY2(server.isReady(), qPrintable(server.error()));
        QString error;
        QVERIFY2(createSchoolOnServer(server.keywords(), QStringLiteral("ADMIN"),
                                      QStringLiteral("secret1"), QDate(2026, 12, 16), false,
                                      nullptr, &error),
                 qPrintable(error));
        QTemporaryDir home;
        WorkFolder onServer(home.path());
        onServer.setServer(server.keywords());
        Database desk;
        QVERIFY2(desk.open(onServer.databaseAddress(), QString(), &error), qPrintable(error));
        const int kept = addStudent(desk[tables::Etudiant], QStringLiteral("AVANT"));
        QVERIFY(kept > 0);
        const QString archive = home.filePath(QStringLiteral("sauvegarde.zip"));
        // The archive holds the school with AVANT only.
        QVERIFY2(WriteBackupArchive(onServer, archive, &error), qPrintable(error));

        // Onto a file school's folder, which has no school yet.
        QTemporaryDir fileHome;
        WorkFolder onFile(fileHome.path());
        {
            // Restores into the empty file folder; AVANT is then read from the file under the same
            // key.
            RestorePlan plan(onFile, archive);
            QVERIFY2(plan.prepare(QDateTime::currentDateTime(), &error) && plan.install(&error),
                     qPrintable(error));
        }
        QCOMPARE(storedValue(onFile.databaseAddress(), tables::Etudiant, E::Nom, kept).toString(),
                 QStringLiteral("AVANT"));

        // Back onto the server after a change there: the change goes, the desk reads it whole.
        const int later = addStudent(desk[tables::Etudiant], QStringLiteral("APRÈS"));
        QVERIFY(later > 0);
        {
            RestorePlan plan(onServer, archive);
            QVERIFY2(plan.prepare(QDateTime::currentDateTime(), &error) && plan.install(&error),
                     qPrintable(error));
            // Restoring over the server keeps a copy of what it replaced; opened read-only as a
            // school file, the copy still has both students.
            QVERIFY(!plan.keptCopy().isEmpty());
            Store keptCopy;
            QVERIFY(keptCopy.open(plan.keptCopy(), QString(), &error, Store::Access::ReadOnly));
            Table before(keptCopy, *Schema::table(tables::Etudiant));
            QVERIFY(before.Refresh());
            QCOMPARE(before.RecordCount(), 2);
        }
        Table &students = desk[tables::Etudiant];
        QVERIFY2(students.Refresh(), qPrintable(students.lastError()));
        // After the refresh only AVANT remains, and the next new student gets the key APRÈS had,
        // since that key is free in the restored data.
        QCOMPARE(students.RecordCount(), 1);
        QVERIFY(!students.Locate(E::Code.toString(), {later}));
        QCOMPARE(addStudent(students, QStringLiteral("ENCORE")), later);
    }

    // The server goes away under a desk: it says so, writes nothing, keeps what was typed.
    void serverGoneIsSaidAndTypingKept()
    {
        EngineSchool school(true);
        Database desk;
        QVERIFY2(school.isReady() && school.open(desk), qPrintable(school.error()));
        QString error;
        Table &students = desk[tables::Etudiant];
        QVERIFY(addStudent(students, QStringLiteral("PRÉSENT")) > 0);
        {
            // A separate admin connection ends every other backend on the school's database, the
            // desk's included.
            QSqlDatabase admin
                = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            admin.setConnectOptions(school.adminKeywords());
            QVERIFY(admin.open());
            QSqlQuery kill(admin);
            QVERIFY(kill.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                             "pg_stat_activity WHERE datname = current_database() "
                                             "AND pid <> pg_backend_pid()")));
            // The admin handle goes out of scope before removeDatabase, because Qt warns when a
            // connection is removed while a handle to it still exists.
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        QVERIFY(students.Append());
        QVERIFY(students.setValue(E::Nom, QStringLiteral("TAPÉ")));
        // Post fails with a message, the row stays in Insert with what was typed, and the table
        // still counts only PRÉSENT.
        QVERIFY(!students.Post());
        QVERIFY(!students.lastError().isEmpty());
        QCOMPARE(students.state(), Table::State::Insert);
        QCOMPARE(students.value(E::Nom).toString(), QStringLiteral("TAPÉ"));
        QCOMPARE(students.RecordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(ServerEngineTest)
#include "tst_serverengine.moc"
