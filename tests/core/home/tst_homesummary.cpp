/*
 * Checks computeHomeSummary and its text helpers, each test on a fresh school with today fixed at
 * 15 January 2027. The tests show that month figures are January 2027, revenue and expense totals
 * cover the year 2027, and debtsOverall covers every year. Each profit subtracts expenses and the
 * debts of its span from revenue. Restricted rights leave the money at zero and show it as hidden
 * text.
 */
#include "core/home/homesummary.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// The home summary's figures as numbers, from a small school on 15/01/2027.
class TestHomeSummary : public QObject
{
    Q_OBJECT

private:
    const QDate m_today{2027, 1, 15};

    // A payment with a remaining rest is stored with Etat NON, and only such rows count as debt.
    static void pay(Table &payments, const char *month, const char *year, double amount,
                    double rest)
    {
        QVERIFY(TestSchool::add(payments,
                                {{u"MoisPaiement", month},
                                 {u"AnnéePaiement", year},
                                 {u"Montant", amount},
                                 {u"Versé", amount - rest},
                                 {u"Reste", rest},
                                 {u"Etat", rest > 0 ? "NON" : "OUI"}})
                > 0);
    }

    static void spend(Table &expenses, const char *month, const char *year, double amount)
    {
        QVERIFY(
            TestSchool::add(expenses, {{u"Mois", month}, {u"Année", year}, {u"Montant", amount}})
            > 0);
    }

private Q_SLOTS:
    void lossOfTheMonth()
    {
        TestSchool school;
        Table &payments = school[tables::Paiement];
        pay(payments, "01", "2027", 6000, 0);
        // 7000 - 0.004 is 6999.996, which rounds to 700000 centimes. Profit is 10000 - 4000 - 7000
        // = -1000, which turns the hint into "Pertes".
        pay(payments, "01", "2027", 4000, 7000 - 0.004); // the debt rounds to 7000,00
        spend(school[tables::Frais], "01", "2027", 4000);
        const HomeSummary s = computeHomeSummary(school.db(), m_today, RightsLevel::Full);
        QCOMPARE(s.revenueMonth.centimes(), 1000000);
        QCOMPARE(s.expensesMonth.centimes(), 400000);
        QCOMPARE(s.debtsMonth.centimes(), 700000);
        QCOMPARE(s.profitMonth().centimes(), -100000);
        QCOMPARE(profitMonthHint(s), QString("Pertes estimés mois-ci"));
        // summaryFigure writes no thousands separator and keeps the minus sign.
        QCOMPARE(summaryFigure(s, s.profitMonth()), QString("-1000,00 DA"));
        QCOMPARE(profitTotalHint(s), QString("Pertes estimés TOTAL"));
        QCOMPARE(summaryFigure(s, s.profitTotal()), QString("-1000,00 DA"));
    }

    // A negative amount in the file (an import, another program) is shown as it counts.
    void negativeAmountKeepsItsSign()
    {
        TestSchool school;
        pay(school[tables::Paiement], "01", "2027", 300, 0);
        // A negative expense subtracts as it counts: 300 - (-500.25) - 0 = 800.25.
        spend(school[tables::Frais], "01", "2027", -500.25);
        const HomeSummary s = computeHomeSummary(school.db(), m_today, RightsLevel::Full);
        QCOMPARE(summaryFigure(s, s.revenueMonth), QString("300,00 DA"));
        QCOMPARE(summaryFigure(s, s.expensesMonth), QString("-500,25 DA"));
        QCOMPARE(summaryFigure(s, s.profitMonth()), QString("800,25 DA"));
        QCOMPARE(profitMonthHint(s), QString("Bénéfices estimés mois-ci"));
    }

    void monthYearAndOverall()
    {
        TestSchool school;
        Table &students = school[tables::Etudiant];
        for (int i = 0; i < 3; ++i)
            QVERIFY(TestSchool::add(students, {{u"Nom", "ÉLÈVE"}}) > 0);
        QVERIFY(TestSchool::add(school[tables::Professeurs], {{u"Nom", "PROF"}}) > 0);
        Table &payments = school[tables::Paiement];
        // Month figures: revenue 2500.5, debt 500.
        pay(payments, "01", "2027", 2500.5, 500); // this month
        // February 2027 is after today, but it is in the same year, so it counts in the year's
        // revenue: 2500.5 + 1000 = 3500.5.
        pay(payments, "02", "2027", 1000, 0); // later this year
        pay(payments, "12", "2026", 8000, 1234.25); // December of last year: debts only
        // January 2026 shares the month number but not the year, so only its debt of 100 counts,
        // in debtsOverall: 500 + 1234.25 + 100 = 1834.25.
        pay(payments, "01", "2026", 9000, 100); // same month, last year: debts only
        Table &expenses = school[tables::Frais];
        spend(expenses, "01", "2027", 700);
        spend(expenses, "03", "2027", 300);
        spend(expenses, "01", "2026", 5000);
        // What a screen shows does not change the figures, and stays as it was.
        QVERIFY(students.SetFilter("Nom like 'X'"));
        QVERIFY(payments.SetFilter("Etat like 'OUI'"));
        QVERIFY(payments.SetSort("Montant DESC"));
        payments.setCurrentPosition(1);
        const qint64 chosenPayment = payments.value(u"Code").toLongLong();

        const HomeSummary s = computeHomeSummary(school.db(), m_today, RightsLevel::Full);
        QCOMPARE(s.students, 3);
        QCOMPARE(s.teachers, 1);
        QCOMPARE(s.revenueMonth.centimes(), 250050);
        QCOMPARE(s.revenueTotal.centimes(), 350050);
        QCOMPARE(s.expensesMonth.centimes(), 70000);
        QCOMPARE(s.expensesTotal.centimes(), 100000);
        QCOMPARE(s.debtsMonth.centimes(), 50000);
        QCOMPARE(s.debtsOverall.centimes(), 183425);
        // 2500.5 - 700 - 500 = 1300.5.
        QCOMPARE(s.profitMonth().centimes(), 130050);
        QCOMPARE(profitMonthHint(s), QString("Bénéfices estimés mois-ci"));
        QCOMPARE(summaryFigure(s, s.profitMonth()), QString("1300,50 DA"));
        // The year's total is 3500.5 - 1000 - 1834.25 = 666.25, so the overall debts, from every
        // year, are subtracted.
        QCOMPARE(s.profitTotal().centimes(), 66625);
        QCOMPARE(profitTotalHint(s), QString("Bénéfices estimés TOTAL"));
        QCOMPARE(summaryFigure(s, s.debtsOverall), QString("1834,25 DA"));
        QCOMPARE(students.filterText(), QString("Nom like 'X'"));
        QCOMPARE(students.RecordCount(), 0);
        QCOMPARE(payments.filterText(), QString("Etat like 'OUI'"));
        QCOMPARE(payments.sortText(), QString("Montant DESC"));
        QCOMPARE(payments.value(u"Code").toLongLong(), chosenPayment);
    }

    void emptySchoolIsAProfitOfZero()
    {
        TestSchool school;
        const HomeSummary s = computeHomeSummary(school.db(), m_today, RightsLevel::Full);
        QCOMPARE(s.students, 0);
        QCOMPARE(summaryFigure(s, s.revenueTotal), QString("0,00 DA"));
        // A profit of zero takes the "Bénéfices" hint, not "Pertes".
        QCOMPARE(profitMonthHint(s), QString("Bénéfices estimés mois-ci"));
        QCOMPARE(summaryFigure(s, s.profitTotal()), QString("0,00 DA"));
    }

    void restrictedLevelHidesMoney()
    {
        TestSchool school;
        QVERIFY(TestSchool::add(school[tables::Etudiant], {{u"Nom", "A"}}) > 0);
        pay(school[tables::Paiement], "01", "2027", 1000, 0);
        const HomeSummary s = computeHomeSummary(school.db(), m_today, RightsLevel::Restricted);
        QCOMPARE(s.students, 1);
        QCOMPARE(s.teachers, 0);
        // Under Restricted rights the money is not summed, while students and teachers are still
        // counted.
        QCOMPARE(s.revenueTotal.centimes(), 0);
        // Every amount, profits included, shows as "CACHÉ !" instead of a figure.
        for (Money money : {s.revenueMonth, s.revenueTotal, s.profitMonth(), s.profitTotal()})
            QCOMPARE(summaryFigure(s, money), QString("CACHÉ !"));
        QCOMPARE(profitMonthHint(s), QString("Bénéfices estimés mois-ci"));
    }
};

// Needs no GUI application, unlike the finance test.
QTEST_GUILESS_MAIN(TestHomeSummary)
#include "tst_homesummary.moc"
