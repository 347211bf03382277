/*
 * Tests the payment list screen's rules against a TestSchool holding the five payments below, with
 * the table sorted by payment date. Each filter test applies an optional starting filter, builds
 * PaymentControlInputs from the screen's values and the current row count, and turns them into a
 * PaymentFilter. It applies that filter and compares the keys left in view. Other tests cover the
 * period condition, totals in exact centimes, edits that recompute the remainder and state, edit
 * refusals, the edit date rule, and deletion by rights. init rebuilds the school before every
 * test, so no test sees another's changes.
 */
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/money.h"
#include "core/payments/paymentcontrol.h"
#include "core/payments/paymenttexts.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace {

namespace F = fields::Paiement;

using Keys = QList<int>;

// One payment row to seed; the remainder and the OUI/NON state are derived from amount and paid in
// init.
struct Payment
{
    const char *name;
    const char *badge;
    const char *subject;
    const char *classCode;
    QDate paidOn;
    double amount;
    double paid;
};

// Five payments over two years; their keys are 1 to 5 in this order.
const Payment Payments[] = {
    {"BENALI Karim", "0001", "ANGLAIS", "EN.2.A", {2026, 3, 5}, 10000, 8000},
    {"BENALI Karim", "0001", "FRANÇAIS", "AP3.FR.A", {2026, 3, 20}, 4000, 4000},
    {"SAADI Lina", "0002", "ANGLAIS", "EN.2.B", {2026, 4, 10}, 9000, 9000},
    {"O'NEIL Sarah", "0003", "MATHS", "AM1.MA.A", {2025, 3, 1}, 5000, 2500},
    {"BENALI Amine", "0010", "ANGLAIS", "EN.1.A", {2026, 3, 28}, 1800.5, 0.25},
};

// Reads the key field of each record the table currently shows, in view order, so filters and
// sorts can be compared as plain lists.
Keys visibleKeys(const Table &t)
{
    Keys keys;
    for (int i = 0; i < t.RecordCount(); ++i)
        keys << t.valueAt(i, t.def().keyIndex()).toInt();
    return keys;
}

} // namespace

class TestPaymentControl : public QObject
{
    Q_OBJECT

private:
    // A fresh school per test, created in init; payments() requires init to have run.
    std::unique_ptr<TestSchool> m_school;
    Table &payments() { return (*m_school)[tables::Paiement]; }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        for (const Payment &p : Payments) {
            // A payment paid beyond its amount owes 0, never a negative rest; key 1 gives 10000 -
            // 8000 = 2000 and "NON", keys 2 and 3 give 0 and "OUI".
            const double rest = std::max(0.0, p.amount - p.paid);
            QVERIFY(TestSchool::add(payments(),
                                    {{F::NomPrenom, p.name},
                                     {F::Badge, p.badge},
                                     {F::Matiere, p.subject},
                                     {F::CodeBadge, p.classCode},
                                     {F::DatePaiement, p.paidOn},
                                     {F::Montant, p.amount},
                                     {F::Verse, p.paid},
                                     {F::Reste, rest},
                                     {F::Etat, rest > 0 ? "NON" : "OUI"}})
                    > 0);
        }
        // Sorting by date fixes the view order, so the full list reads 4, 1, 2, 5, 3 (key 4 is
        // from 2025).
        QVERIFY(payments().SetSort("DatePaiement ASC"));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("before"); // the filter in force when the clerk acts
        QTest::addColumn<QString>("operation");
        // Index into paymentControlSearchModes(); in the rows below, 0 is name, 2 badge, 4 subject
        // and 6 class, while 1 and 3 are separators that leave the starting filter in place.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<Keys>("listed"); // in payment date order
        const QDate march1(2026, 3, 1);
        const QDate march31(2026, 3, 31);
        // A period filter set beforehand, to show which operations drop it; its text has no space
        // before "and".
        const QString april = "DatePaiement >= '01/04/2026'and DatePaiement <='30/04/2026'";
        // Every payment in date order, the answer whenever an operation clears the filter.
        const Keys all = {4, 1, 2, 5, 3};
        // Matching ignores case: "benali" finds BENALI Karim (1, 2) and BENALI Amine (5).
        QTest::newRow("name") << ""
                              << "search" << 0 << "benali" << QDate() << QDate() << false
                              << Keys{1, 2, 5};
        // The apostrophe in the typed name must not break the filter's quoting.
        QTest::newRow("name with a quote")
            << ""
            << "search" << 0 << "o'neil" << QDate() << QDate() << false << Keys{4};
        // Substring match: "001" is in both 0001 and 0010.
        QTest::newRow("badge") << ""
                               << "search" << 2 << "001" << QDate() << QDate() << false
                               << Keys{1, 2, 5};
        QTest::newRow("subject") << ""
                                 << "search" << 4 << "ang" << QDate() << QDate() << false
                                 << Keys{1, 5, 3};
        QTest::newRow("class") << ""
                               << "search" << 6 << "en.2" << QDate() << QDate() << false
                               << Keys{1, 3};
        QTest::newRow("separator keeps the filter")
            << "Etat like 'OUI'"
            << "search" << 1 << "x" << QDate() << QDate() << false << Keys{2, 3};
        // An empty search text clears the starting filter instead of keeping it.
        QTest::newRow("empty text lists all")
            << "Etat like 'OUI'"
            << "search" << 0 << "" << QDate() << QDate() << false << all;
        QTest::newRow("search replaces a period")
            << april << "search" << 0 << "benali" << QDate() << QDate() << false << Keys{1, 2, 5};
        QTest::newRow("period") << ""
                                << "period" << 0 << "" << march1 << march31 << false
                                << Keys{1, 2, 5};
        QTest::newRow("period of one day")
            << ""
            << "period" << 0 << "" << QDate(2026, 3, 20) << QDate(2026, 3, 20) << false << Keys{2};
        // With the start after the end, or a date missing, the period is dropped and everything is
        // listed.
        QTest::newRow("period inverted lists all")
            << april << "period" << 0 << "" << march31 << march1 << false << all;
        QTest::newRow("period missing a date")
            << april << "period" << 0 << "" << march1 << QDate() << false << all;
        // Subject "ang" in March only: keys 1 and 5, while key 3 (ANGLAIS, April) falls outside
        // the dates.
        QTest::newRow("combined") << ""
                                  << "combined" << 4 << "ang" << march1 << march31 << true
                                  << Keys{1, 5};
        QTest::newRow("combined, class")
            << ""
            << "combined" << 6 << "EN" << march1 << QDate(2026, 4, 30) << true << Keys{1, 5, 3};
        QTest::newRow("combined, box unchecked")
            << april << "combined" << 4 << "ang" << march1 << march31 << false << all;
        QTest::newRow("combined, empty text")
            << april << "combined" << 4 << "" << march1 << march31 << true << all;
        // The starting filter shows no rows, so the recorded count is 0 and the combined filter
        // lists all.
        QTest::newRow("combined, empty list")
            << "Matiere like 'XYZ'"
            << "combined" << 4 << "ang" << march1 << march31 << true << all;
        QTest::newRow("combined, separator")
            << "Etat like 'OUI'"
            << "combined" << 3 << "ang" << march1 << march31 << true << Keys{2, 3};
        // With the combined box off, the state filter ignores text and dates: every "NON" payment
        // (4, 1, 5), whatever the year.
        QTest::newRow("unpaid, all years")
            << april << "unpaid" << 0 << "benali" << march1 << march31 << false << Keys{4, 1, 5};
        QTest::newRow("paid") << ""
                              << "paid" << 0 << "" << QDate() << QDate() << false << Keys{2, 3};
        QTest::newRow("unpaid, combined")
            << ""
            << "unpaid" << 0 << "benali" << march1 << march31 << true << Keys{1, 5};
        // Badge 0001 in March and paid: only key 2, since key 1 still owes 2000.
        QTest::newRow("paid, combined")
            << ""
            << "paid" << 2 << "0001" << march1 << march31 << true << Keys{2};
        // Combined with a date missing lists all, even for a state filter.
        QTest::newRow("paid, combined, a date missing")
            << april << "paid" << 0 << "benali" << march1 << QDate() << true << all;
    }
    void filters()
    {
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, activated);
        QFETCH(Keys, listed);
        if (!before.isEmpty())
            QVERIFY2(payments().SetFilter(before), qPrintable(payments().lastError()));
        // The row count is taken after the starting filter, so operations see what the clerk's
        // list held.
        const PaymentControlInputs in{paymentSearchModeAt(paymentControlSearchModes(), mode),
                                      text,
                                      from,
                                      to,
                                      activated,
                                      payments().RecordCount()};
        PaymentFilter filter;
        if (operation == "search")
            filter = SearchPayments(in);
        else if (operation == "period")
            filter = FilterPaymentsByPeriod(in);
        else if (operation == "combined")
            filter = ApplyCombinedPaymentFilter(in);
        else
            filter = FilterPaymentsByState(in, operation == "paid");
        QVERIFY2(applyPaymentFilter(payments(), filter), qPrintable(payments().lastError()));
        QCOMPARE(visibleKeys(payments()), listed);
    }

    // Checks that paymentPeriodCondition keeps exactly the rows of the typed period text; from 2
    // to 28 March that is keys 1, 2 and 5, including key 5 dated on the end day itself.
    void periodConditionKeepsWhatTheProgramsFormKeeps()
    {
        // Both bounds included, as the program's own text of a period reads.
        QVERIFY(
            payments().SetFilter("DatePaiement >= '02/03/2026'and DatePaiement <='28/03/2026'"));
        const Keys typed = visibleKeys(payments());
        QVERIFY(
            payments().SetFilter(paymentPeriodCondition(QDate(2026, 3, 2), QDate(2026, 3, 28))));
        QCOMPARE(visibleKeys(payments()), typed);
        // A non-empty list, so the equality above is not met by two empty views.
        QVERIFY(!typed.isEmpty());
        payments().ClearFilter();
    }

    // Subject filter keeps keys 1, 3 and 5: amounts 10000 + 9000 + 1800.5 = 20800.5, paid 8000 +
    // 9000 + 0.25 = 17000.25, remainders 2000 + 0 + 1800.25 = 3800.25, compared in centimes.
    void totalsOfTheRowsOnView()
    {
        QVERIFY(payments().SetFilter("Matiere like '*ang*'"));
        // Moves to the last of the three rows so the test can show SumPaymentTotals restores the
        // position.
        payments().Last();
        const PaymentTotals t = SumPaymentTotals(payments());
        QCOMPARE(t.amount.centimes(), qint64(2080050));
        QCOMPARE(t.paid.centimes(), qint64(1700025));
        QCOMPARE(t.remainder.centimes(), qint64(380025));
        // Adding up moves nothing the clerk sees.
        QCOMPARE(payments().currentPosition(), 2);
        QCOMPARE(payments().filterText(), QString("Matiere like '*ang*'"));
    }

    void totalsAreExactOverManySmallAmounts()
    {
        // 120,000 payments of 0,10, 0,20 and 0,70 DA: a sum of doubles drifts, centimes do not.
        std::vector<std::vector<QVariant>> rows;
        const TableDef &def = payments().def();
        const double amounts[] = {0.10, 0.20, 0.70};
        // The three amounts cycle, 40000 times each: amounts total 40000 x (0.10 + 0.20 + 0.70) =
        // 40000, paid 120000 x 0.10 = 12000, remainders 40000 x 0.70 = 28000.
        for (int i = 0; i < 120000; ++i) {
            // Fields left unset stay as default QVariants; only the summed columns and the subject
            // used for the filter are filled.
            std::vector<QVariant> row(def.fields.size());
            row[size_t(def.fieldIndex(F::Montant))] = amounts[i % 3];
            row[size_t(def.fieldIndex(F::Verse))] = 0.10;
            row[size_t(def.fieldIndex(F::Reste))] = amounts[i % 3] - 0.10;
            row[size_t(def.fieldIndex(F::Matiere))] = QStringLiteral("DICTÉE");
            rows.push_back(std::move(row));
        }
        QVERIFY2(payments().appendRows(rows), qPrintable(payments().lastError()));
        QVERIFY(payments().SetFilter("Matiere like 'DICTÉE'"));
        QCOMPARE(payments().RecordCount(), 120000);
        const PaymentTotals t = SumPaymentTotals(payments());
        QCOMPARE(t.amount.centimes(), qint64(4000000));
        QCOMPARE(t.paid.centimes(), qint64(1200000));
        QCOMPARE(t.remainder.centimes(), qint64(2800000));
        // The total's text must match formatMoney on the same figure.
        QCOMPARE(t.amount.text(), formatMoney(40000.0));
    }

    void editRecomputesRemainderAndState_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<double>("rest");
        QTest::addColumn<QString>("state");
        QTest::newRow("still owing") << "10000"
                                     << "8000" << 2000.0 << "NON";
        QTest::newRow("paid off") << "10000"
                                  << "10000" << 0.0 << "OUI";
        QTest::newRow("paid more: never below 0") << "10000"
                                                  << "12000" << 0.0 << "OUI";
        // "12000,5" - "10000" gives 2000.5 still owed.
        QTest::newRow("amount raised") << "12000,5"
                                       << "10000" << 2000.5 << "NON";
        // 0.3 - 0.1 in doubles is not exactly 0.2; QCOMPARE on doubles compares fuzzily, so this
        // row passes on a remainder that rounds to 0.2.
        QTest::newRow("decimal comma") << "0,3"
                                       << "0,1" << 0.2 << "NON";
    }
    void editRecomputesRemainderAndState()
    {
        QFETCH(QString, amount);
        QFETCH(QString, paid);
        QFETCH(double, rest);
        QFETCH(QString, state);
        // The payment of key 2 is edited while the clerk's list shows others.
        QVERIFY(payments().SetFilter("Matiere like 'ANGLAIS'"));
        // Edits by key, not by the current row: key 2 is FRANÇAIS and lies outside the ANGLAIS
        // filter. The brace list holds amount, start, end, paid and observation.
        const Outcome save = SavePaymentEdits(
            payments(), 2,
            {amount, QDate(2026, 3, 2), QDate(2026, 3, 30), paid, "DEUX SEANCES OFFERTES"});
        QVERIFY2(save.isDone(), qPrintable(save.refusal() + save.error()));
        // Read back from the stored file, so the check does not depend on what the filtered view
        // shows.
        const QVariantMap row = m_school->rowInFile(tables::Paiement, 2);
        // Stored figures are compared with the typed text read with a decimal point.
        QCOMPARE(row.value("Montant").toDouble(), typedAmountOr(amount));
        QCOMPARE(row.value("Versé").toDouble(), typedAmountOr(paid));
        QCOMPARE(row.value("Reste").toDouble(), rest);
        QCOMPARE(row.value("Etat").toString(), state);
        QCOMPARE(row.value("DateDebut").toString(), QString("2026-03-02"));
        QCOMPARE(row.value("DateFin").toString(), QString("2026-03-30"));
        QCOMPARE(row.value("Observation").toString(), QString("DEUX SEANCES OFFERTES"));
        // The state filter reads the new state.
        QVERIFY(payments().SetFilter("Etat like '" + state + "' and Code = '2'"));
        QCOMPARE(payments().RecordCount(), 1);
    }

    void editRefused_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("payment gone")
            << qint64(99) << "100" << QDate(2026, 3, 2) << paymenttexts::PaymentGone;
        QTest::newRow("amount no number")
            << qint64(2) << "1,2,3" << QDate(2026, 3, 2) << moneytexts::NotAFigure;
        // An empty start date, as applyPaymentEditDateRule leaves it, must be refused as an
        // incomplete period.
        QTest::newRow("start emptied by the date rule")
            << qint64(2) << "100" << QDate() << paymenttexts::IncompletePeriod;
    }
    void editRefused()
    {
        QFETCH(qint64, key);
        QFETCH(QString, amount);
        QFETCH(QDate, start);
        QFETCH(QString, refusal);
        const Outcome save
            = SavePaymentEdits(payments(), key, {amount, start, QDate(2026, 3, 30), "0", {}});
        QVERIFY(!save.isDone());
        QCOMPARE(save.refusal(), refusal);
        // Key 2's amount is still the seeded 4000 after each refusal, so a refused save writes
        // nothing.
        QCOMPARE(m_school->rowInFile(tables::Paiement, 2).value("Montant").toDouble(), 4000.0);
    }

    // With the start after the end, true empties the start and keeps the end, false empties the
    // end; dates in order or equal are kept.
    void editorDateRule()
    {
        const QDate a(2026, 3, 1);
        const QDate b(2026, 3, 29);
        QCOMPARE(applyPaymentEditDateRule({b, a}, true).start, QDate());
        QCOMPARE(applyPaymentEditDateRule({b, a}, true).end, a);
        QCOMPARE(applyPaymentEditDateRule({b, a}, false).end, QDate());
        QCOMPARE(applyPaymentEditDateRule({a, b}, true).start, a);
        QCOMPARE(applyPaymentEditDateRule({a, a}, false).end, a);
    }

    // Deletes by the code in the request, not by the current row: the view shows unpaid keys 4, 1,
    // 5 with key 5 current, and key 3 is the one removed.
    void deletionNeedsFullRightsAndTakesTheRememberedPayment()
    {
        DeletionRegistry registry;
        addPaymentDeletions(registry);
        DeletionRequest request;
        request.kind = DeletionKind::Payment;
        request.paymentCode = 3;
        // The clerk's list shows other payments, another row current.
        QVERIFY(payments().SetFilter("Etat like 'NON'"));
        payments().Last();
        // Restricted rights are refused with nothing removed; the outcome marks why.
        const DeletionOutcome refused
            = registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request);
        QVERIFY(refused.refusedForRights);
        QVERIFY(!refused.deleted);
        QCOMPARE(m_school->countInFile(tables::Paiement), 5);

        const DeletionOutcome done
            = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        QVERIFY(done.deleted);
        QCOMPARE(m_school->countInFile(tables::Paiement), 4);
        QCOMPARE(m_school->countInFile(tables::Paiement, "\"Code\" = 3"), 0);
        // Key 3 was not in the unpaid view, so that view is unchanged after the delete.
        QCOMPARE(visibleKeys(payments()), Keys({4, 1, 5}));

        // Gone meanwhile: nothing else is deleted in its place.
        const DeletionOutcome again
            = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        // A second request for the same code finds nothing and removes no other row.
        QVERIFY(!again.deleted);
        QCOMPARE(m_school->countInFile(tables::Paiement), 4);
    }

private:
    // Turns a typed amount such as "12000,5" into 12000.5 by swapping the decimal comma for a
    // point.
    static double typedAmountOr(const QString &text)
    {
        return QString(text).replace(',', '.').toDouble();
    }
};

QTEST_GUILESS_MAIN(TestPaymentControl)
#include "tst_paymentcontrol.moc"
