// The journal as the owner reads it: filtered by dates, account, kind and detail without moving
// the shared table, and the day's money per account ("Caisse du jour") added up from it.
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/journal/journalfilter.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/journal/tillday.h"
#include "core/reports/reportrunner.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace P = fields::Paiement;
namespace J = fields::JournalOperations;
namespace K = operationkinds;

// Two days in a row, so the date filters and the till day can tell them apart: clerkDays writes
// Monday's rows at 9 and 10 and Tuesday's rows between 8 and 14.
const QDate Monday(2026, 12, 14);
const QDate Tuesday(2026, 12, 15);

// Appends and posts one payment of a fixed 9000 with the given paid sum, so paid 5000 leaves Reste
// 4000. It returns the new row's Code, or -1 at the first step that fails, so callers check for a
// key above 0.
qint64 addPayment(Table &payments, const QString &name, double paid)
{
    const double amount = 9000;
    if (!payments.Append() || !payments.setValue(P::NomPrenom, name)
        || !payments.setValue(P::CodeEtudiant, 1) || !payments.setValue(P::Montant, amount)
        || !payments.setValue(P::Verse, paid) || !payments.setValue(P::Reste, amount - paid)
        || !payments.setValue(P::Etat, QStringLiteral("NON")) || !payments.Post())
        return -1;
    return payments.integer(P::Code);
}

// Reads one field of every row, in the table's current order, so the view's order can be compared;
// the field index is looked up once before the loop.
QStringList visibleTexts(const Table &table, QStringView field)
{
    QStringList texts;
    const int f = table.fieldIndex(field);
    for (int row = 0; row < table.RecordCount(); ++row)
        texts << table.valueAt(row, f).toString();
    return texts;
}

} // namespace

class JournalFilterTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init before each test, so every test starts from the same ten journal rows.
    std::unique_ptr<TestSchool> m_school;

    // Two days at the desk, three accounts: payments saved, one edited, one deleted by another
    // clerk, an expense, a login and a refused login that move no money.
    void clerkDays()
    {
        Database &db = m_school->db();
        OperationJournal journal(db.store());
        Table &payments = db[tables::Paiement];
        // Each journal row takes its time from Clock, so the clock is set before every write and
        // reset at the end for the tests that follow.
        const auto at = [](const QDate &day, int hour) {
            Clock::setNow(QDateTime(day, QTime(hour, 0)));
        };

        at(Monday, 9);
        journal.setAccount(QStringLiteral("SAMIA"));
        // Saving a payment writes its own journal row under the account set just before, with no
        // call to record.
        QVERIFY(addPayment(payments, QStringLiteral("AMRANI Lina"), 9000) > 0);
        at(Monday, 10);
        journal.setAccount(QStringLiteral("KARIM"));
        QVERIFY(journal
                    .record(K::ExpenseSaved, QStringLiteral("Ramette de papier"), 0,
                            Money::fromCentimes(250000))
                    .isDone());

        at(Tuesday, 8);
        journal.setAccount(QStringLiteral("ADMIN"));
        QVERIFY(journal.record(K::Login, QStringLiteral("Ouverture de session")).isDone());
        QVERIFY(journal.record(K::LoginRefused, QStringLiteral("Mot de passe de l'école faux"))
                    .isDone());
        at(Tuesday, 9);
        journal.setAccount(QStringLiteral("SAMIA"));
        const qint64 lina = addPayment(payments, QStringLiteral("BENALI Lina"), 5000);
        const qint64 yanis = addPayment(payments, QStringLiteral("CHERIF Yanis"), 3000);
        QVERIFY(lina > 0 && yanis > 0);
        at(Tuesday, 11);
        // Edits BENALI Lina's row by key, from 5000 paid to 6000, which journals an edit moving
        // +1000 (SAMIA's corrections in tillDayAddsEachAccountsMoney).
        QVERIFY(payments.updateRow(lina, {{P::Verse, 6000.0}, {P::Reste, 3000.0}}));
        at(Tuesday, 14);
        journal.setAccount(QStringLiteral("KARIM"));
        QVERIFY(addPayment(payments, QStringLiteral("DJEBBAR Ines"), 2000) > 0);
        // KARIM deletes the payment SAMIA saved, so the deletion and its -3000 count against
        // KARIM.
        QVERIFY(payments.deleteRow(yanis));
        QVERIFY(journal
                    .record(K::ExpenseSaved, QStringLiteral("Facture d'électricité"), 0,
                            Money::fromCentimes(150000))
                    .isDone());
        // The journal rows were written through the store, so the shared table is refreshed to
        // load them before they are counted.
        QVERIFY(db[tables::JournalOperations].Refresh());
        Clock::reset();
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        clerkDays();
        // Two rows on Monday and eight on Tuesday: two logins, three saves, an edit, a deletion
        // and an expense.
        QCOMPARE(m_school->db()[tables::JournalOperations].RecordCount(), 10);
    }
    void cleanup()
    {
        m_school.reset();
        Clock::reset();
    }

    // The filter parts are given in JournalFilter's order (from, until, account, kind, text), and
    // an empty QDate or QString leaves that part open. The first row's expected kinds are
    // clerkDays read backwards.
    void filtersNarrowTheOwnCopyNewestFirst_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("kinds");

        const QString saved = K::PaymentSaved.toString();
        QTest::newRow("nothing chosen: every row, newest first")
            << QDate() << QDate() << QString() << QString() << QString()
            << QStringList{K::ExpenseSaved.toString(),
                           K::PaymentDeleted.toString(),
                           saved,
                           K::PaymentEdited.toString(),
                           saved,
                           saved,
                           K::LoginRefused.toString(),
                           K::Login.toString(),
                           K::ExpenseSaved.toString(),
                           saved};
        QTest::newRow("one day") << Monday << Monday << QString() << QString() << QString()
                                 << QStringList{K::ExpenseSaved.toString(), saved};
        // The lowercase "karim" still matches KARIM. From Tuesday on with no end, this leaves
        // DJEBBAR Ines's save, the deletion and the electricity expense, newest first.
        QTest::newRow("from a day on, one account, any letter case")
            << Tuesday << QDate() << "karim" << QString() << QString()
            << QStringList{K::ExpenseSaved.toString(), K::PaymentDeleted.toString(), saved};
        // Up to Monday, and of one kind only, this leaves AMRANI Lina's payment; Monday's expense
        // is of another kind.
        QTest::newRow("until a day, one kind")
            << QDate() << Monday << QString() << saved << QString() << QStringList{saved};
        QTest::newRow("a word of the detail, with its apostrophe")
            << QDate() << QDate() << QString() << QString() << "l'école"
            << QStringList{K::LoginRefused.toString()};
        // An account with no rows gives an empty list, not a failure.
        QTest::newRow("an account that did nothing")
            << QDate() << QDate() << "NADIA" << QString() << QString() << QStringList{};
    }
    void filtersNarrowTheOwnCopyNewestFirst()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QString, account);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, kinds);

        Table &shared = m_school->db()[tables::JournalOperations];
        // The shared table's current row is moved off the start so the checks at the end can show
        // that the view did not move it.
        shared.setCurrentPosition(2);
        JournalView view(m_school->db().store());
        QString error;
        QVERIFY2(view.show(shared, {from, until, account, kind, text}, &error), qPrintable(error));
        QCOMPARE(visibleTexts(view.table(), J::Genre), kinds);
        // The keys are compared as numbers, because as text "10" would sort before "9".
        const QStringList keys = visibleTexts(view.table(), J::Code);
        for (int i = 1; i < keys.size(); ++i)
            QVERIFY(keys[i - 1].toLongLong() > keys[i].toLongLong());
        // The shared table is as the other screens left it.
        QVERIFY(!shared.isFiltered());
        QCOMPARE(shared.sortText(), QString());
        QCOMPARE(shared.RecordCount(), 10);
        QCOMPARE(shared.currentPosition(), 2);
    }

    // The copy stays as it was taken while rows are written, and takes them when shown again;
    // the list of accounts names each clerk once.
    void showingAgainTakesNewRows()
    {
        Database &db = m_school->db();
        Table &shared = db[tables::JournalOperations];
        JournalView view(db.store());
        // Only ADMIN: Tuesday's login and refused login, so two rows.
        const JournalFilter admin{QDate(), QDate(), QStringLiteral("ADMIN"), {}, {}};
        QVERIFY(view.show(shared, admin));
        QCOMPARE(view.table().RecordCount(), 2);
        {
            OperationJournal journal(db.store());
            journal.setAccount(QStringLiteral("ADMIN"));
            QVERIFY(journal.record(K::Backup, QStringLiteral("Sauvegarde manuelle")).isDone());
        }
        QVERIFY(shared.Refresh());
        // The shared table has refreshed, yet the view still holds only the two rows it copied.
        QCOMPARE(view.table().RecordCount(), 2);
        QVERIFY(view.show(shared, admin));
        QCOMPARE(view.table().RecordCount(), 3);
        // Newest first, so the backup row written last comes first.
        QCOMPARE(visibleTexts(view.table(), J::Genre).first(), K::Backup.toString());
        // Each account comes once, in this order, although SAMIA and KARIM each wrote several
        // rows.
        QCOMPARE(journalAccounts(shared), QStringList({"ADMIN", "KARIM", "SAMIA"}));
    }

    void periodEndingBeforeItStartsIsRefused()
    {
        // A period with an open start, or an end on or after its start, is accepted; only an end
        // before the start is refused.
        QVERIFY(isJournalPeriod(Monday, Tuesday));
        QVERIFY(isJournalPeriod(Tuesday, Tuesday));
        QVERIFY(isJournalPeriod(QDate(), Monday));
        QVERIFY(!isJournalPeriod(Tuesday, Monday));
    }

    void tillDayAddsEachAccountsMoney()
    {
        const Table &journal = m_school->db()[tables::JournalOperations];
        // Worked through Tuesday: KARIM saved 2000 and deleted 3000, so his takings are -1000, and
        // his 1500 expense brings his balance to -2500. SAMIA saved 5000 + 3000 and corrected
        // +1000, so her takings are 9000. The totals are takings 8000 and balance 6500. Money
        // counts centimes, so 200000 is 2000.
        const TillDay tuesday = computeTillDay(journal, Tuesday);
        QCOMPARE(tuesday.lines.size(), 2u); // ADMIN moved no money
        const TillLine &karim = tuesday.lines[0];
        QCOMPARE(karim.account, QString("KARIM"));
        // Only the save counts as a payment; the deletion counts only as money in corrections.
        QCOMPARE(karim.payments, 1);
        QCOMPARE(karim.saved, Money::fromCentimes(200000));
        QCOMPARE(karim.corrections, Money::fromCentimes(-300000)); // the payment he deleted
        QCOMPARE(karim.takings(), Money::fromCentimes(-100000));
        QCOMPARE(karim.expenses, Money::fromCentimes(150000));
        QCOMPARE(karim.balance(), Money::fromCentimes(-250000));
        const TillLine &samia = tuesday.lines[1];
        QCOMPARE(samia.account, QString("SAMIA"));
        QCOMPARE(samia.payments, 2);
        QCOMPARE(samia.saved, Money::fromCentimes(800000));
        QCOMPARE(samia.corrections, Money::fromCentimes(100000)); // 5 000 then 6 000 paid
        QCOMPARE(samia.takings(), Money::fromCentimes(900000));
        QCOMPARE(samia.expenses, Money());
        QCOMPARE(tuesday.total.payments, 3);
        QCOMPARE(tuesday.total.takings(), Money::fromCentimes(800000));
        QCOMPARE(tuesday.total.expenses, Money::fromCentimes(150000));
        QCOMPARE(tuesday.total.balance(), Money::fromCentimes(650000));

        const TillDay monday = computeTillDay(journal, Monday);
        QCOMPARE(monday.lines.size(), 2u);
        // Monday holds SAMIA's 9000 saved and KARIM's 2500 paper expense, so two lines.
        QCOMPARE(monday.total.saved, Money::fromCentimes(900000));
        QCOMPARE(monday.total.expenses, Money::fromCentimes(250000));
        // A day with no journal rows gives no lines.
        QVERIFY(computeTillDay(journal, Tuesday.addDays(1)).lines.empty());
    }

    // The printed till: every account and the day's totals, read back from the PDF.
    void tillDayPrints()
    {
        Database &db = m_school->db();
        TillView till(db.store());
        // TillView copies the computed day into a table. The lookup lambda below hands that table
        // to the report under TillDayTableName and every other name to the database.
        till.show(computeTillDay(db[tables::JournalOperations], Tuesday));
        QCOMPARE(till.table().RecordCount(), 2);
        QTemporaryDir out;
        const QString pdf = out.filePath("caisse.pdf");
        ReportRequest request;
        request.name = QStringLiteral("CaisseDuJour");
        request.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        request.workFolderReports = m_school->folder().reportsFolder();
        request.values = {{"Jour", "15/12/2026"}, {"Heure", "18:30"}};
        QString message;
        QCOMPARE(
            printReportToPdf(
                request,
                [&](QStringView t) { return t == TillDayTableName ? &till.table() : db.table(t); },
                pdf, &message),
            ReportOutcome::Written);
        // Formatted amounts may contain narrow (U+202F) or regular (U+00A0) no-break spaces; both
        // become plain spaces so "-1 000,00 DA", KARIM's takings, can be matched.
        const QString text = pdfText(pdf).replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        QVERIFY2(text.contains("CAISSE DU JOUR"), qPrintable(text));
        QVERIFY(text.contains("Journée du 15/12/2026"));
        QVERIFY(text.contains("KARIM") && text.contains("SAMIA"));
        QVERIFY(text.contains("-1 000,00 DA"));
        QVERIFY(text.contains("8 000,00 DA")); // the day's takings
        QVERIFY(text.contains("6 500,00 DA")); // what the drawer holds
    }
};

QTEST_MAIN(JournalFilterTest)
#include "tst_journalfilter.moc"
