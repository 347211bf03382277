// The journal and the receipts on both engines: every payment numbered once, in order and
// without a gap whatever fails; a journal row landing with its change or not at all; rows no
// one can change.
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/owntables.h"
#include "core/data/schooltransfer.h"
#include "core/data/store.h"
#include "core/data/table.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/journal/receiptprint.h"
#include "support/engineschool.h"
#include "support/files.h"

#include <QSqlQuery>
#include <QtTest>
#include <set>
#include <thread>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace P = fields::Paiement;
namespace R = fields::Recus;
namespace J = fields::JournalOperations;

// Works like the other file's helper, but the amount defaults to 8000 and Etat is OUI once the
// full amount is paid. It returns the new Code, or -1 at the first step that fails.
qint64 addPayment(Table &payments, const QString &name, double paid, double amount = 8000)
{
    if (!payments.Append() || !payments.setValue(P::NomPrenom, name)
        || !payments.setValue(P::CodeEtudiant, 1) || !payments.setValue(P::Montant, amount)
        || !payments.setValue(P::Verse, paid) || !payments.setValue(P::Reste, amount - paid)
        || !payments.setValue(P::Etat,
                              paid < amount ? QStringLiteral("NON") : QStringLiteral("OUI"))
        || !payments.Post())
        return -1;
    return payments.integer(P::Code);
}

// The rows of a table as another program reads them, one field each, in key order.
QStringList storedTexts(const DatabaseAddress &address, QStringView table, QStringView field)
{
    // A separate read-only Store sees only what was written to the file or server, not what the
    // desk's tables hold in memory.
    Store store;
    QString error;
    // On failure the error comes back as the only item, so the comparison that uses it fails and
    // shows the reason.
    if (!store.open(address, QString(), &error, Store::Access::ReadOnly))
        return {error};
    Table t(store, *Schema::table(table));
    if (!t.Refresh())
        return {t.lastError()};
    QStringList texts;
    // An empty filter visits every row; returning true goes on to the next one.
    t.visit({}, [&](const RowRef &row) {
        texts << row.text(field);
        return true;
    });
    return texts;
}

} // namespace

class OperationJournalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Several tests fix the clock; resetting it here keeps a failed test from leaving a fixed time
    // behind.
    void cleanup() { Clock::reset(); }

    // A failed save takes no number; a new year starts again at 1.
    void receiptsAreNumberedWithoutGaps_data() { addEngines(); }
    void receiptsAreNumberedWithoutGaps()
    {
        // server picks which engine, from the rows addEngines added, this run uses.
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        OperationJournal journal(db.store());
        journal.setAccount(QStringLiteral("Samia"));
        // The last day of 2026, so the first three receipts take 2026 numbers before the clock
        // moves into 2027.
        Clock::setNow(QDateTime(QDate(2026, 12, 31), QTime(17, 5)));
        Table &payments = db[tables::Paiement];
        QVERIFY(addPayment(payments, QStringLiteral("AMRANI Lina"), 5000) > 0);
        QVERIFY(addPayment(payments, QStringLiteral("BELKACEM Yanis"), 8000) > 0);

        // The journal's table gone underneath: the save fails whole, payment and number too.
        {
            Store other;
            QString error;
            QVERIFY2(other.open(school.address(), QString(), &error), qPrintable(error));
            QVERIFY2(
                other.runStatement(
                    QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(tables::JournalOperations)),
                    &error),
                qPrintable(error));
        }
        // With the journal table dropped, the whole save fails: the lists below show no fourth
        // payment in 2026, and no number is used up.
        QCOMPARE(addPayment(payments, QStringLiteral("CHERIF Nour"), 1000), -1);
        // Cancel drops the row that failed to post, so the next Append starts clean.
        payments.Cancel();
        QVERIFY(!payments.lastError().isEmpty());
        std::vector<const TableDef *> present;
        QString error;
        // The store's own tables are added back, so the journal table exists again before CHERIF
        // Nour is saved a second time.
        QVERIFY2(db.store().addOwnTables(&present, &error), qPrintable(error));

        // This save takes 2026-000003, the number the failed attempt never kept.
        QVERIFY(addPayment(payments, QStringLiteral("CHERIF Nour"), 1000) > 0);
        Clock::setNow(QDateTime(QDate(2027, 1, 2), QTime(8, 30)));
        // A new year starts again at 2027-000001.
        QVERIFY(addPayment(payments, QStringLiteral("DJEBBAR Ines"), 2000) > 0);

        QCOMPARE(storedTexts(school.address(), tables::Paiement, P::NomPrenom),
                 QStringList({"AMRANI Lina", "BELKACEM Yanis", "CHERIF Nour", "DJEBBAR Ines"}));
        QCOMPARE(storedTexts(school.address(), tables::Recus, R::Numero),
                 QStringList({"2026-000001", "2026-000002", "2026-000003", "2027-000001"}));
        QCOMPARE(storedTexts(school.address(), tables::Recus, R::Compte),
                 QStringList({"Samia", "Samia", "Samia", "Samia"}));
        // Each number names its own payment.
        QCOMPARE(storedTexts(school.address(), tables::Recus, R::CodePaiement),
                 storedTexts(school.address(), tables::Paiement, P::Code));
    }

    // Two desks saving at the same moment never get the same number, nor leave one out.
    void twoDesksSavingAtOnce_data() { addEngines(); }
    void twoDesksSavingAtOnce()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        {
            Database db;
            QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        }
        constexpr int Saves = 15;
        QStringList failures[2];
        // Each thread has its own Store and journal and writes errors only to its own failures
        // slot, so the two never share an object.
        auto desk = [&](int which) {
            Store store;
            QString error;
            if (!store.open(school.address(), QString(), &error)) {
                failures[which] << error;
                return;
            }
            OperationJournal journal(store);
            journal.setAccount(QStringLiteral("Poste %1").arg(which));
            const TableDef &def = *Schema::table(tables::Paiement);
            for (int i = 0; i < Saves; ++i) {
                // The row is sized to every field, and unset fields stay null. It goes straight
                // through store.insert, yet still gets a receipt and a journal row, as the counts
                // below show.
                std::vector<QVariant> row(def.fields.size());
                row[size_t(def.fieldIndex(P::NomPrenom))]
                    = QStringLiteral("Élève %1-%2").arg(which).arg(i);
                row[size_t(def.fieldIndex(P::Verse))] = 100.0;
                qint64 key = 0;
                if (!store.insert(def, row, &key, &error))
                    failures[which] << error;
            }
        };
        std::thread first(desk, 0);
        std::thread second(desk, 1);
        first.join();
        second.join();
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(),
                 qPrintable((failures[0] + failures[1]).join(u'\n')));
        QStringList numbers = storedTexts(school.address(), tables::Recus, R::Numero);
        numbers.sort();
        QStringList expected;
        // The clock is not fixed here, so the year is today's; ranks 1 to 30 are padded to six
        // digits, so rank 7 becomes year-000007. With one year and one width, the text sort gives
        // rank order.
        for (int rank = 1; rank <= 2 * Saves; ++rank)
            expected << QStringLiteral("%1-%2")
                            .arg(Clock::today().year())
                            .arg(rank, 6, 10, QLatin1Char('0'));
        QCOMPARE(numbers, expected);
        const QStringList paid = storedTexts(school.address(), tables::Recus, R::CodePaiement);
        // Thirty distinct payment codes across the receipts: no payment got two numbers.
        QCOMPARE(int(std::set<QString>(paid.begin(), paid.end()).size()), 2 * Saves);
        // One journal row per save, 30 in all.
        QCOMPARE(storedTexts(school.address(), tables::JournalOperations, J::Genre).size(),
                 2 * Saves);
    }

    // An edit and a deletion each leave one row with what changed and the money moved; a write
    // refused leaves none.
    void rowsLandWithTheirChange_data() { addEngines(); }
    void rowsLandWithTheirChange()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        // Two databases on the same school: desk does the work, and other plays a second desk.
        Database desk;
        Database other;
        QVERIFY2(school.isReady() && school.open(desk) && school.open(other),
                 qPrintable(school.error()));
        OperationJournal journal(desk.store());
        journal.setAccount(QStringLiteral("Karim"));
        journal.setDesk(QStringLiteral("ACCUEIL"));
        Table &payments = desk[tables::Paiement];
        const qint64 first = addPayment(payments, QStringLiteral("AMRANI Lina"), 2000);
        const qint64 second = addPayment(payments, QStringLiteral("BELKACEM Yanis"), 3000);
        QVERIFY(first > 0 && second > 0);

        // The clerk edits the second row while the first is current.
        QVERIFY(payments.locateKey(first));
        // Paid goes from 3000 to 5000 out of 8000, so Reste goes from 5000 to 3000.
        QVERIFY2(payments.updateRow(second, {{P::Verse, 5000.0}, {P::Reste, 3000.0}}),
                 qPrintable(payments.lastError()));
        QVERIFY2(payments.deleteRow(first), qPrintable(payments.lastError()));

        // Another desk changed the second payment since: this desk's deletion is refused.
        QVERIFY(other[tables::Paiement].Refresh());
        // Other changes the second payment after desk loaded it, so desk's deletion is refused and
        // journals nothing: only four rows are expected.
        QVERIFY(other[tables::Paiement].updateRow(second, {{P::Observation, "vu"}}));
        QVERIFY(!payments.deleteRow(second));

        const DatabaseAddress &at = school.address();
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Genre),
                 QStringList({"Paiement enregistré", "Paiement enregistré", "Paiement modifié",
                              "Paiement supprimé"}));
        // A save records what was paid, the edit records the difference 5000 - 3000 = 2000, and
        // the deletion records minus what had been paid.
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Montant),
                 QStringList({"2000", "3000", "2000", "-2000"}));
        // Cle holds the key of the payment each row is about.
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Cle),
                 QStringList({QString::number(first), QString::number(second),
                              QString::number(second), QString::number(first)}));
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Compte).value(3), "Karim");
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Poste).value(0), "ACCUEIL");
        const QStringList details = storedTexts(at, tables::JournalOperations, J::Detail);
        // Amounts are formatted through Money::text, so the expected text matches whatever format
        // it uses.
        const auto da = [](int dinars) {
            return Money::fromCentimes(dinars * 100).text();
        };
        QVERIFY2(details[2].contains("VERSÉ : " + da(3000) + " → " + da(5000))
                     && details[2].contains("RESTE : " + da(5000) + " → " + da(3000)),
                 qPrintable(details[2]));
        QVERIFY2(details[3].contains("AMRANI Lina") && details[3].contains("Versé " + da(2000)),
                 qPrintable(details[3]));
        // The edited payment's receipt says so; the other's does not.
        const QStringList edited = storedTexts(at, tables::Recus, R::ModifieLe);
        // Receipts in key order: the first payment's receipt has no edit date, while the second's
        // starts with today's date as dd/MM/yyyy.
        QVERIFY(edited[0].isEmpty());
        QVERIFY2(edited[1].startsWith(Clock::today().toString("dd/MM/yyyy")),
                 qPrintable(edited[1]));

        // An account's new password is said, never written.
        Table &accounts = desk[tables::Utilisateurs];
        QVERIFY(accounts.Append());
        QVERIFY(accounts.setValue(fields::Utilisateurs::Utilisateur, "Nadia"));
        QVERIFY(accounts.setValue(fields::Utilisateurs::Passe, "secret-haché"));
        QVERIFY(accounts.Post());
        QVERIFY(accounts.updateRow(accounts.integer(fields::Utilisateurs::Code),
                                   {{fields::Utilisateurs::Passe, "autre-haché"}}));
        const QStringList all = storedTexts(at, tables::JournalOperations, J::Detail);
        // mid(4) skips the four payment rows written before.
        QCOMPARE(storedTexts(at, tables::JournalOperations, J::Genre).mid(4),
                 QStringList({"Compte créé", "Compte modifié"}));
        // Neither stored password text appears in any detail; the last detail only says the
        // password changed.
        QVERIFY2(!all.join(u' ').contains("haché") && all.last().contains("changé"),
                 qPrintable(all.join(u'\n')));
    }

    // Neither the program nor another tool changes or deletes a journal row.
    void journalRowsCannotChange_data() { addEngines(); }
    void journalRowsCannotChange()
    {
        QFETCH(bool, server);
        EngineSchool school(server);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        OperationJournal journal(db.store());
        QVERIFY(journal.record(operationkinds::Login, "Connexion de Samia").isDone());
        Table &rows = db[tables::JournalOperations];
        QVERIFY(rows.Refresh());
        QCOMPARE(rows.RecordCount(), 1);
        const qint64 key = rows.integer(J::Code);
        // The update is refused with an error that contains owntables::Unalterable, and the
        // deletion is refused too.
        QVERIFY(!rows.updateRow(key, {{J::Detail, "effacé"}}));
        QVERIFY2(rows.lastError().contains(owntables::Unalterable), qPrintable(rows.lastError()));
        QVERIFY(!rows.deleteRow(key));

        Store other;
        QString error;
        QVERIFY(other.open(school.address(), QString(), &error));
        // A raw DELETE from another connection is refused as well, so the rule holds in the
        // database itself and not only in Table.
        QVERIFY(!other.runStatement(
            QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(tables::JournalOperations)),
            &error));
        QCOMPARE(storedTexts(school.address(), tables::JournalOperations, J::Detail),
                 QStringList({"Connexion de Samia"}));
    }

    // The first print is the original; every later one says so in large letters and counts;
    // an edited payment says when.
    void reprintsSayDuplicata()
    {
        EngineSchool school(false);
        Database db;
        QVERIFY2(school.isReady() && school.open(db), qPrintable(school.error()));
        OperationJournal journal(db.store());
        journal.setAccount(QStringLiteral("Samia"));
        Table &payments = db[tables::Paiement];
        const qint64 other = addPayment(payments, QStringLiteral("AMRANI Lina"), 1000);
        const qint64 key = addPayment(payments, QStringLiteral("BELKACEM Yanis"), 3000);
        QVERIFY(other > 0 && key > 0);
        // The cursor is put on the other payment to show that printing by key does not move it.
        QVERIFY(payments.locateKey(other));
        QTemporaryDir dir;
        ReportRequest request;
        request.workFolderReports = dir.filePath(QStringLiteral("Imprimer"));
        request.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        QString message;
        // The receipt number is read before printing so the first copy can be checked for it.
        const QString number = findReceipt(db, key)->number;
        QStringList texts;
        for (int print = 0; print < 3; ++print) {
            const QString pdf = dir.filePath(QStringLiteral("reçu%1.pdf").arg(print));
            QCOMPARE(printReceiptToPdf(db, key, request, pdf, &message), ReportOutcome::Written);
            texts << pdfText(pdf, false).simplified();
            // The edit comes after the second print, so only the third copy says MODIFIÉ LE.
            if (print == 1)
                QVERIFY(payments.updateRow(key, {{P::Verse, 8000.0}, {P::Reste, 0.0}}));
        }
        QVERIFY2(texts[0].contains(number) && texts[0].contains("BELKACEM Yanis")
                     && texts[0].contains("Samia") && !texts[0].contains("DUPLICATA"),
                 qPrintable(texts[0]));
        QVERIFY2(texts[1].contains("DUPLICATA n° 1") && !texts[1].contains("MODIFIÉ"),
                 qPrintable(texts[1]));
        QVERIFY2(texts[2].contains("DUPLICATA n° 2") && texts[2].contains("MODIFIÉ LE"),
                 qPrintable(texts[2]));
        // The clerk's current row stayed on the other payment.
        QCOMPARE(payments.integer(P::Code), other);
        // All three prints are counted, the original included.
        QCOMPARE(findReceipt(db, key)->prints, 3);
    }

    // A school moved to a server and back keeps its receipts and journal, tallied on both sides.
    void ownTablesTravelWithTheSchool()
    {
        EngineSchool file(false);
        EngineSchool server(true);
        QVERIFY2(file.isReady() && server.isReady(), qPrintable(file.error() + server.error()));
        {
            Database db;
            QVERIFY(file.open(db));
            OperationJournal journal(db.store());
            // One payment of 2500 paid gives one receipt and one journal row, whose Montant of
            // 2500 is 250000 centimes in the tally below.
            QVERIFY(addPayment(db[tables::Paiement], QStringLiteral("AMRANI Lina"), 2500) > 0);
        }
        Store from;
        Store to;
        QString error;
        QVERIFY(from.open(file.address(), QString(), &error, Store::Access::ReadOnly));
        QVERIFY(to.open(server.address(), QString(), &error));
        // Both tables are dropped on the server, so the transfer has to create them and copy their
        // rows.
        QVERIFY(to.runStatement(
            QStringLiteral("DROP TABLE %1, %2")
                .arg(quoteIdentifier(tables::Recus), quoteIdentifier(tables::JournalOperations)),
            &error));
        SchoolTally tally;
        QVERIFY2(transferSchool(from, to, TransferTarget::Replace, &tally, &error),
                 qPrintable(error));
        QStringList lines = tallyLines(tally);
        QVERIFY2(lines.contains("Reçus : 1 ligne(s)")
                     && lines.contains("JournalOpérations : 1 ligne(s), Montant "
                                       + Money::fromCentimes(250000).text()),
                 qPrintable(lines.join(u'\n')));
        // The receipt numbers reach the server unchanged.
        QCOMPARE(storedTexts(server.address(), tables::Recus, R::Numero),
                 storedTexts(file.address(), tables::Recus, R::Numero));
    }
};

QTEST_MAIN(OperationJournalTest)
#include "tst_operationjournal.moc"
