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
        pay(payments, "01", "2027", 4000, 7000 - 0.004); // the debt rounds to 7000,00
        spend(school[tables::Frais], "01", "2027", 4000);
        const HomeSummary s = ComputeHomeSummary(school.db(), m_today, 1);
        QCOMPARE(s.revenueMonth, QString("10000,00 DA"));
        QCOMPARE(s.expensesMonth, QString("4000,00 DA"));
        QCOMPARE(s.debtsMonth, QString("7000,00 DA"));
        QCOMPARE(s.profitMonthHint, QString("Pertes estimés mois-ci"));
        QCOMPARE(s.profitMonth, QString("1000,00 DA"));
        QCOMPARE(s.profitTotalHint, QString("Pertes estimés TOTAL"));
        QCOMPARE(s.profitTotal, QString("1000,00 DA"));
    }

    void monthYearAndOverall()
    {
        TestSchool school;
        Table &students = school[tables::Etudiant];
        for (int i = 0; i < 3; ++i)
            QVERIFY(TestSchool::add(students, {{u"Nom", "ÉLÈVE"}}) > 0);
        QVERIFY(TestSchool::add(school[tables::Professeurs], {{u"Nom", "PROF"}}) > 0);
        Table &payments = school[tables::Paiement];
        pay(payments, "01", "2027", 2500.5, 500); // this month
        pay(payments, "02", "2027", 1000, 0); // later this year
        pay(payments, "12", "2026", 8000, 1234.25); // December of last year: debts only
        pay(payments, "01", "2026", 9000, 100); // same month, last year: debts only
        Table &expenses = school[tables::Frais];
        spend(expenses, "01", "2027", 700);
        spend(expenses, "03", "2027", 300);
        spend(expenses, "01", "2026", 5000);
        // A filter left by a screen does not change the figures, and is lifted.
        QVERIFY(students.SetFilter("Nom like 'X'"));
        QVERIFY(payments.SetFilter("Etat like 'OUI'"));

        const HomeSummary s = ComputeHomeSummary(school.db(), m_today, 1);
        QCOMPARE(s.students, QString("3"));
        QCOMPARE(s.teachers, QString("1"));
        QCOMPARE(s.revenueMonth, QString("2500,50 DA"));
        QCOMPARE(s.revenueTotal, QString("3500,50 DA"));
        QCOMPARE(s.expensesMonth, QString("700,00 DA"));
        QCOMPARE(s.expensesTotal, QString("1000,00 DA"));
        QCOMPARE(s.debtsMonth, QString("500,00 DA"));
        QCOMPARE(s.debtsOverall, QString("1834,25 DA"));
        QCOMPARE(s.profitMonthHint, QString("Bénéfices estimés mois-ci"));
        QCOMPARE(s.profitMonth, QString("1300,50 DA"));
        QCOMPARE(s.profitTotalHint, QString("Bénéfices estimés TOTAL"));
        QCOMPARE(s.profitTotal, QString("666,25 DA"));
        for (QStringView t :
             {tables::Etudiant, tables::Professeurs, tables::Paiement, tables::Frais})
            QVERIFY(!school[t].isFiltered());
        QCOMPARE(students.RecordCount(), 3);
    }

    void emptySchoolIsAProfitOfZero()
    {
        TestSchool school;
        const HomeSummary s = ComputeHomeSummary(school.db(), m_today, 1);
        QCOMPARE(s.students, QString("0"));
        QCOMPARE(s.revenueTotal, QString("0,00 DA"));
        QCOMPARE(s.profitMonthHint, QString("Bénéfices estimés mois-ci"));
        QCOMPARE(s.profitTotal, QString("0,00 DA"));
    }

    void restrictedLevelHidesMoney()
    {
        TestSchool school;
        QVERIFY(TestSchool::add(school[tables::Etudiant], {{u"Nom", "A"}}) > 0);
        pay(school[tables::Paiement], "01", "2027", 1000, 0);
        const HomeSummary s = ComputeHomeSummary(school.db(), m_today, 2);
        QCOMPARE(s.students, QString("1"));
        QCOMPARE(s.teachers, QString("0"));
        for (const QString &money :
             {s.revenueMonth, s.revenueTotal, s.expensesMonth, s.expensesTotal, s.debtsMonth,
              s.debtsOverall, s.profitMonth, s.profitTotal})
            QCOMPARE(money, QString("CACHÉ !"));
    }
};

QTEST_GUILESS_MAIN(TestHomeSummary)
#include "tst_homesummary.moc"
