/*
 * Checks what each student owes over a fresh school that `init` builds before every test.
 * `debtorList` gathers unpaid `Paiement` rows per student, while `studentDebt` and
 * `accountStatement` look at one student. The results are checked against a direct SQLite read of
 * the file, the home summary and reports printed to PDF. Payments are written only through `pay`,
 * debtors are asked for through `list`, and `unpaidInFile` reads the file over its own connection.
 * Because `init` replaces the whole school, tests that edit or delete payments leave the others
 * untouched.
 */
#include "core/data/fields.h"
#include "core/debts/accountstatement.h"
#include "core/debts/debtorlist.h"
#include "core/debts/debtviews.h"
#include "core/debts/studentdebt.h"
#include "core/home/homesummary.h"
#include "core/reports/reportrunner.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

namespace P = fields::Paiement;
using vocabulary::CourseType;

// Lets `DebtorFilter` values travel in `filters_data` columns.
Q_DECLARE_METATYPE(tavelo::DebtorFilter)

// What each student owes, over a small school: two students who owe on several courses, one
// who owes nothing, one whose file was deleted while he still owed.
class TestDebts : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so `init` can replace the whole school before each test.
    std::unique_ptr<TestSchool> m_school;
    int m_amina = 0; // AP3, owes 1500 (support) + 500,50 (improvement), paid one earlier
    int m_karim = 0; // AP4, owes 2000 + 0,25 (a state written in small letters)
    int m_sara = 0; // owes nothing
    // Payments are added for this key while no student row has it, so the list must still show a
    // debtor with no `Etudiant` data.
    const int m_gone = 99; // no row in Etudiant any more
    int m_late = 0; // Amina's support payment
    int m_early = 0; // Amina's improvement payment

    // `Verse` is set to `amount - rest`, so paid plus remaining always equals the amount.
    // `DateFin` is 28 days after `paidOn`, and every payment has 4 sessions. Only the payment of
    // the deleted student is given a name, and `perStudent` expects the list to show that name for
    // him.
    int pay(int student, CourseType type, const char *classCode, double amount, double rest,
            const char *state, QDate paidOn, const char *name = "")
    {
        return m_school->addPayment(student, int(type),
                                    {{P::CodeBadge, classCode},
                                     {P::NomPrenom, name},
                                     {P::Matiere, "MATHÉMATIQUES"},
                                     {P::Montant, amount},
                                     {P::Verse, amount - rest},
                                     {P::Reste, rest},
                                     {P::Etat, state},
                                     {P::NSession, 4},
                                     {P::DateDebut, paidOn},
                                     {P::DateFin, paidOn.addDays(28)},
                                     {P::DatePaiement, paidOn}});
    }

    Table &payments() { return (*m_school)[tables::Paiement]; }
    Table &students() { return (*m_school)[tables::Etudiant]; }

    // With no arguments, the list is unfiltered and ordered by amount owed.
    std::vector<Debtor> list(const DebtorFilter &filter = {},
                             DebtorOrder order = DebtorOrder::Amount)
    {
        return debtorList(payments(), students(), filter, order);
    }

    // The remainders of unpaid payments as another program reads them from the file.
    Money unpaidInFile() const
    {
        Money total;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "debts-check");
            db.setDatabaseName(m_school->databasePath());
            if (!db.open())
                return Money::fromCentimes(-1);
            QSqlQuery q(db);
            // `upper()` makes Karim's "non" payment count as unpaid too, as the debtor list counts
            // it.
            q.exec("SELECT \"Reste\" FROM \"Paiement\" WHERE upper(\"Etat\") = 'NON'");
            while (q.next())
                total += Money::fromStored(q.value(0));
        }
        QSqlDatabase::removeDatabase("debts-check");
        return total;
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        namespace E = fields::Etudiant;
        m_amina = m_school->addStudent("BENALI", "Amina", "0001",
                                       {{E::NiveauScolaire, "AP3"}, {E::Telephone, "0550 11"}});
        m_karim = m_school->addStudent("KACI", "Karim", "0002",
                                       {{E::NiveauScolaire, "AP4"}, {E::Telephone, "0660 22"}});
        m_sara = m_school->addStudent("SAADI", "Sara", "0003", {{E::NiveauScolaire, "AP3"}});
        const auto S = CourseType::Support;
        const auto I = CourseType::Improvement;
        m_late = pay(m_amina, S, "AP3.MA.A", 2000, 1500, "NON", {2026, 2, 10});
        // Amina's 1500 and 500,50 and Karim's 2000 and 0,25 are the unpaid remainders; the "OUI"
        // payments leave nothing owed.
        m_early = pay(m_amina, I, "PF1.AN.A", 1500, 500.50, "NON", {2026, 1, 5});
        pay(m_amina, S, "AP3.MA.A", 2000, 0, "OUI", {2025, 12, 1});
        pay(m_karim, S, "AP4.FR.B", 2500, 2000, "NON", {2026, 3, 1});
        pay(m_karim, S, "AP4.FR.B", 1000, 0.25, "non", {2026, 3, 8});
        pay(m_sara, S, "AP3.MA.A", 2000, 0, "OUI", {2026, 2, 2});
        pay(m_gone, I, "PF2.AN.A", 1500, 300, "NON", {2025, 11, 11}, "ANCIEN Élève");
    }

    // The debtor list adds up to the remainders of the file's unpaid payments, and to the home
    // summary's overall debt, to the centime.
    void totalEqualsTheFile()
    {
        const Money total = debtorsTotal(list());
        // 200050 (Amina) + 200025 (Karim) + 30000 (the deleted student) = 430075 centimes.
        QCOMPARE(total.centimes(), 430075);
        QCOMPARE(total, unpaidInFile());
        const HomeSummary home
            = computeHomeSummary(m_school->db(), QDate(2026, 3, 15), RightsLevel::Full);
        QCOMPARE(total, home.debtsOverall);
    }

    void perStudent()
    {
        const std::vector<Debtor> debtors = list();
        // Sara's only payment is "OUI" with no remainder, so she is left out.
        QCOMPARE(debtors.size(), size_t(3)); // Sara owes nothing
        struct Expected
        {
            qint64 key;
            const char *name;
            const char *level;
            const char *classes;
            const char *phone;
            qint64 centimes;
            int unpaid;
            QDate oldest;
        };
        // The expected order is by amount owed: 200050, then 200025, then 30000. Amina's oldest
        // unpaid payment is 2026-01-05, not her paid 2025-12-01 payment. The deleted student has
        // an empty level and phone because there is no `Etudiant` row to read them from.
        const Expected expected[] = {
            {m_amina,
             "BENALI Amina",
             "AP3",
             "AP3.MA.A, PF1.AN.A",
             "0550 11",
             200050,
             2,
             {2026, 1, 5}},
            {m_karim, "KACI Karim", "AP4", "AP4.FR.B", "0660 22", 200025, 2, {2026, 3, 1}},
            {m_gone, "ANCIEN Élève", "", "PF2.AN.A", "", 30000, 1, {2025, 11, 11}},
        };
        for (size_t i = 0; i < std::size(expected); ++i) {
            const Debtor &d = debtors[i];
            const Expected &e = expected[i];
            QCOMPARE(d.studentKey, e.key);
            QCOMPARE(d.name, QString(e.name));
            QCOMPARE(d.level, QString(e.level));
            QCOMPARE(d.classes, QString(e.classes));
            QCOMPARE(d.telephone, QString(e.phone));
            QCOMPARE(d.owed.centimes(), e.centimes);
            QCOMPARE(d.unpaid, e.unpaid);
            QCOMPARE(d.oldestUnpaid, e.oldest);
            // Each debtor is cross-checked against the single-student computation so the two
            // cannot drift apart.
            const StudentDebt one = studentDebt(payments(), e.key);
            QCOMPARE(one.owed, d.owed);
            QCOMPARE(one.unpaid, d.unpaid);
            QCOMPARE(one.oldestUnpaid, d.oldestUnpaid);
        }
        QVERIFY(studentDebt(payments(), m_sara).owed.isZero());
        QCOMPARE(studentDebt(payments(), m_sara).unpaid, 0);
    }

    void oldestFirst()
    {
        // Ordered by oldest unpaid payment: 2025-11-11, then 2026-01-05, then 2026-03-01.
        const std::vector<Debtor> debtors = list({}, DebtorOrder::Age);
        QCOMPARE(debtors.size(), size_t(3));
        QCOMPARE(debtors[0].studentKey, qint64(m_gone));
        QCOMPARE(debtors[1].studentKey, qint64(m_amina));
        QCOMPARE(debtors[2].studentKey, qint64(m_karim));
    }

    void filters_data()
    {
        QTest::addColumn<DebtorFilter>("filter");
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<qint64>("total");
        // The filter fields are level, class and course type, in that order. Support: Karim 200025
        // comes before Amina 150000, so totals are 350025. Improvement: Amina 50050 plus the
        // deleted student 30000 gives 80050.
        QTest::newRow("soutien") << DebtorFilter{{}, {}, CourseType::Support}
                                 << QList<qint64>{m_karim, m_amina} << qint64(350025);
        QTest::newRow("perfectionnement") << DebtorFilter{{}, {}, CourseType::Improvement}
                                          << QList<qint64>{m_amina, m_gone} << qint64(80050);
        // The class is given in small letters and still matches "AP3.MA.A". Sara's class is the
        // same, but she owes nothing and is not listed.
        QTest::newRow("classe") << DebtorFilter{{}, "ap3.ma.a", {}} << QList<qint64>{m_amina}
                                << qint64(150000);
        QTest::newRow("niveau") << DebtorFilter{"AP4", {}, {}} << QList<qint64>{m_karim}
                                << qint64(200025);
        // The level comes from Amina's student row, while the debt counted is her improvement
        // payment in class "PF1.AN.A", 50050.
        QTest::newRow("niveau et type") << DebtorFilter{"AP3", {}, CourseType::Improvement}
                                        << QList<qint64>{m_amina} << qint64(50050);
        // No AP3 student owes on Karim's class, so both the list and the total are empty.
        QTest::newRow("rien") << DebtorFilter{"AP3", "AP4.FR.B", {}} << QList<qint64>{}
                              << qint64(0);
    }
    void filters()
    {
        QFETCH(DebtorFilter, filter);
        QFETCH(QList<qint64>, keys);
        QFETCH(qint64, total);
        const std::vector<Debtor> debtors = list(filter);
        QList<qint64> got;
        for (const Debtor &d : debtors)
            got << d.studentKey;
        QCOMPARE(got, keys);
        QCOMPARE(debtorsTotal(debtors).centimes(), total);
    }

    // Oldest payment first; the balance grows by what each unpaid payment leaves owed and ends
    // on what the debtor list shows.
    void statementRunningBalance()
    {
        const std::vector<StatementLine> lines = accountStatement(payments(), m_amina);
        QCOMPARE(lines.size(), size_t(3));
        const QDate days[] = {{2025, 12, 1}, {2026, 1, 5}, {2026, 2, 10}};
        // The 2025-12-01 payment was fully paid, so the balance is 0. It then rises by 50050 and
        // by 150000, to 200050.
        const qint64 balances[] = {0, 50050, 200050};
        for (size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].paidOn, days[i]);
            QCOMPARE(lines[i].balance.centimes(), balances[i]);
        }
        QCOMPARE(lines[1].course, QString("PERFECTION"));
        QCOMPARE(lines[1].amount.centimes(), 150000);
        // 1500 minus the 500,50 left owed gives 999,50 paid.
        QCOMPARE(lines[1].paid.centimes(), 99950);
        QCOMPARE(lines[1].remaining.centimes(), 50050);
        QCOMPARE(lines[1].sessions, 4);
        QCOMPARE(lines.back().balance, studentDebt(payments(), m_amina).owed);
        // A student with no payments gets an empty statement.
        QVERIFY(accountStatement(payments(), 12345).empty());
    }

    // An edit and a deletion show at the next look, and the look leaves the clerk's filter and
    // current row of `Paiement` alone.
    void followsEditAndDeletion()
    {
        Table &p = payments();
        // The clerk's filter and current row are set up here so the end of the test can check that
        // the debt lookups left them unchanged.
        QVERIFY(p.SetFilter(where::like(P::Etat, "NON")));
        p.setCurrentPosition(2); // Karim's payment, which nothing here changes
        const qint64 current = p.value(P::Code).toLongLong();
        QCOMPARE(p.value(P::CodeEtudiant).toInt(), m_karim);

        // Leaving 1000 on the support payment makes Amina owe 1000 + 500,50 = 150050 centimes.
        QVERIFY(p.updateRow(m_late, {{P::Verse, 1000.0}, {P::Reste, 1000.0}}));
        QCOMPARE(studentDebt(p, m_amina).owed.centimes(), 150050);
        QVERIFY(p.deleteRow(m_early));
        StudentDebt amina = studentDebt(p, m_amina);
        // Deleting the improvement payment leaves 100000, and her oldest unpaid payment becomes
        // 2026-02-10.
        QCOMPARE(amina.owed.centimes(), 100000);
        QCOMPARE(amina.oldestUnpaid, QDate(2026, 2, 10));
        QVERIFY(p.updateRow(m_late, {{P::Verse, 2000.0}, {P::Reste, 0.0}, {P::Etat, "OUI"}}));
        amina = studentDebt(p, m_amina);
        QVERIFY(amina.owed.isZero());
        // With nothing owed, there is no oldest unpaid date.
        QVERIFY(!amina.oldestUnpaid.isValid());

        const std::vector<Debtor> debtors = list();
        // Only Karim and the deleted student still owe.
        QCOMPARE(debtors.size(), size_t(2));
        QCOMPARE(debtorsTotal(debtors), unpaidInFile());
        QVERIFY(p.isFiltered());
        QCOMPARE(p.value(P::Code).toLongLong(), current);
    }

    // The list and a statement print through the report engine, read back from the PDF.
    void printed()
    {
        DebtView debtors(m_school->db().store(), views::Debiteurs);
        debtors.show(list());
        DebtView statement(m_school->db().store(), views::ReleveCompte);
        statement.show(accountStatement(payments(), m_amina));
        QTemporaryDir out;
        // Report table names resolve to the two views' tables, and any other name resolves to the
        // school's own tables.
        const auto tables = [&](QStringView name) -> Table * {
            if (name == views::Debiteurs)
                return &debtors.table();
            if (name == views::ReleveCompte)
                return &statement.table();
            return m_school->db().table(name);
        };
        const auto print = [&](const QString &report, const QVariantMap &values) {
            ReportRequest r;
            r.name = report;
            r.values = values;
            r.workFolderReports = m_school->folder().reportsFolder();
            r.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
            QString message;
            const QString pdf = out.filePath(report + ".pdf");
            // On failure, the returned text is the error message, so the `QVERIFY2` below prints
            // why printing failed.
            if (printReportToPdf(r, tables, pdf, &message) != ReportOutcome::Written)
                return message;
            // Narrow and ordinary no-break spaces are turned into plain spaces, so amounts found
            // in the PDF text can be compared with `plain`'s text.
            return test::pdfText(pdf).replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        };
        const auto plain = [](Money m) {
            return m.text().replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        };

        const QString list = print("ListeDebiteurs", {});
        QVERIFY2(list.contains("LISTE DES DÉBITEURS"), qPrintable(list));
        for (const char *name : {"BENALI Amina", "KACI Karim", "ANCIEN Élève", "0660 22"})
            QVERIFY2(list.contains(name), name);
        // Sara owes nothing, so she is not on the printed list.
        QVERIFY(!list.contains("SAADI"));
        QVERIFY2(list.contains(plain(Money::fromCentimes(430075))), qPrintable(list));

        const QString sheet = print("ReleveCompte",
                                    {{"Etudiant", "BENALI Amina"},
                                     {"Niveau", "AP3"},
                                     {"Telephone", "0550 11"},
                                     {"Solde", 2000.50}});
        QVERIFY2(sheet.contains("RELEVÉ DE COMPTE"), qPrintable(sheet));
        QVERIFY(sheet.contains("BENALI Amina"));
        // Her statement's last two running balances and the date of her first payment must appear
        // on the sheet.
        for (qint64 c : {50050, 200050})
            QVERIFY2(sheet.contains(plain(Money::fromCentimes(c))), qPrintable(sheet));
        QVERIFY(sheet.contains("01/12/2025"));
    }
};

QTEST_MAIN(TestDebts)
#include "tst_debts.moc"
