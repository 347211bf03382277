/*
 * Checks the expense desk over a fresh school for each test. It covers the save-button rule and
 * `SaveExpense` for an `ExpenseEntry`; the day, month and all views with their totals and the
 * filter texts they set; deletion through a `DeletionRegistry`; the salary person list; and the
 * deletion of category and supplier names. `addMonth` adds six `Frais` rows and keeps their keys
 * in `m_keys` in insertion order, so data rows name the rows they expect by position. Tests
 * compare what the `Frais` table shows with expected keys and centime totals, and several count
 * rows directly in the file. `cleanup` drops the school and resets `Clock` after each test.
 */
#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/expenses/expensedeletion.h"
#include "core/expenses/expenseentry.h"
#include "core/expenses/expensenames.h"
#include "core/expenses/expensetexts.h"
#include "core/expenses/expenseviews.h"
#include "core/expenses/salaries.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;
namespace F = tavelo::fields::Frais;
namespace T = tavelo::expensetexts;

// Lets `ExpenseEntry` values travel in `saveButtonRule_data` columns.
Q_DECLARE_METATYPE(tavelo::ExpenseEntry)

namespace {

// A full entry, in field order: category, supplier, document type, document number, amount text,
// payment mode, observation. Each variant in `saveButtonRule_data` starts from it and changes one
// field.
ExpenseEntry completeEntry()
{
    return {"LOYER", "SONELGAZ", T::Invoice, "F-12", "1500", T::Cash, "LOYER DE MARS"};
}

// Keys of the rows a table shows, in order.
QList<qint64> shownKeys(Table &table)
{
    QList<qint64> keys;
    // Values are read by position up to `RecordCount`, so the list follows the table's current
    // filter and order.
    const int key = table.def().keyIndex();
    for (int i = 0; i < table.RecordCount(); ++i)
        keys << table.valueAt(i, key).toLongLong();
    return keys;
}

} // namespace

class TestExpenses : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    Table &expenses() { return (*m_school)[tables::Frais]; }

    // `Mois` is the two-digit month and `Annee` the four-digit year, both as text taken from
    // `day`. Returns the key that `add` gives the new row.
    int addExpense(const char *type, const QDate &day, const char *supplier, double amount)
    {
        return TestSchool::add(expenses(),
                               {{F::Type, type},
                                {F::Date, day},
                                {F::Fournisseur, supplier},
                                {F::Montant, amount},
                                {F::Mois, day.toString("MM")},
                                {F::Annee, day.toString("yyyy")}});
    }

    // A small month of expenses: amounts whose float sum drifts, two categories, a row of the
    // same month in another year and one of the next month.
    QList<int> m_keys;
    // March 2026 totals: 25000,10 + 0,20 on the 2nd gives 2500030 centimes; the rent rows give
    // 25000,80, or 2500080; all four rows give 57001,00, or 5700100. Adding the 2025 and April
    // rows gives 10600100 for the whole table.
    void addMonth()
    {
        m_keys = {
            addExpense("LOYER", QDate(2026, 3, 2), "SCI EL BARAKA", 25000.10),
            addExpense("ÉLECTRICITÉ", QDate(2026, 3, 2), "SONELGAZ", 0.20),
            addExpense("LOYER", QDate(2026, 3, 15), "SCI EL BARAKA", 0.70),
            addExpense("SALAIRES", QDate(2026, 3, 31), "ÉCOLE", 32000.00),
            addExpense("LOYER", QDate(2025, 3, 2), "SCI EL BARAKA", 24000.00),
            addExpense("LOYER", QDate(2026, 4, 1), "SCI EL BARAKA", 25000.00),
        };
        // A failed `QVERIFY` here returns only from `addMonth`, so the calling test carries on and
        // fails on its later checks.
        for (int key : m_keys)
            QVERIFY(key > 0);
    }

private Q_SLOTS:
    void init()
    {
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    }

    void cleanup()
    {
        m_school.reset();
        Clock::reset();
    }

    void saveButtonRule_data()
    {
        QTest::addColumn<ExpenseEntry>("entry");
        QTest::addColumn<bool>("allowed");
        const ExpenseEntry ok = completeEntry();
        // Copies the full entry and applies one change to the copy.
        auto with = [&ok](auto change) {
            ExpenseEntry e = ok;
            change(e);
            return e;
        };
        QTest::newRow("complete") << ok << true;
        // French writing with a space for thousands and a comma for decimals is accepted.
        QTest::newRow("decimal amount")
            << with([](ExpenseEntry &e) { e.amountText = "1 250,50"; }) << true;
        // Without an invoice, the document number is the `NoDocumentNumber` text rather than
        // empty.
        QTest::newRow("without invoice") << with([](ExpenseEntry &e) {
            e.documentType = T::NoInvoice;
            e.documentNumber = T::NoDocumentNumber;
        }) << true;
        QTest::newRow("cheque") << with([](ExpenseEntry &e) { e.paymentMode = T::Cheque; }) << true;
        QTest::newRow("no observation")
            << with([](ExpenseEntry &e) { e.observation.clear(); }) << true;
        // Every way of writing zero, including an empty text and a lone comma, disables saving.
        for (const char *zero : {"", "0", "0,00", "0,0", "00", ",", "0,000"}) {
            QTest::addRow("amount '%s'", zero)
                << with([zero](ExpenseEntry &e) { e.amountText = zero; }) << false;
        }
        QTest::newRow("separator document")
            << with([](ExpenseEntry &e) { e.documentType = T::DocumentSeparator; }) << false;
        QTest::newRow("no document")
            << with([](ExpenseEntry &e) { e.documentType.clear(); }) << false;
        // An invoice needs its number, unlike the no-invoice case above.
        QTest::newRow("invoice without number")
            << with([](ExpenseEntry &e) { e.documentNumber.clear(); }) << false;
        QTest::newRow("no supplier") << with([](ExpenseEntry &e) { e.supplier.clear(); }) << false;
        QTest::newRow("no category") << with([](ExpenseEntry &e) { e.category.clear(); }) << false;
        QTest::newRow("no payment mode")
            << with([](ExpenseEntry &e) { e.paymentMode.clear(); }) << false;
    }

    void saveButtonRule()
    {
        QFETCH(ExpenseEntry, entry);
        QFETCH(bool, allowed);
        QCOMPARE(canSaveExpense(entry), allowed);
    }

    void saveExpenseWritesWhatTheReadersNeed_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::newRow("january") << QDate(2026, 1, 5) << "01"
                                 << "2026";
        QTest::newRow("december") << QDate(2025, 12, 31) << "12"
                                  << "2025";
    }

    void saveExpenseWritesWhatTheReadersNeed()
    {
        QFETCH(QDate, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        ExpenseEntry entry = completeEntry();
        entry.amountText = "1 250,50";
        const Outcome saved = SaveExpense(expenses(), entry, day);
        QVERIFY2(saved.isDone(), qPrintable(saved.text()));
        QVERIFY(saved.key() > 0);
        // The SQL spells out the stored form: 1250.5 from "1 250,50", the text stored for
        // `T::Invoice` and `T::Cash`, `Mois` and `Année` as text, and `Date` in ISO form.
        const QString where
            = QString("\"Code\" = %1 AND \"Type\" = 'LOYER' AND \"Fournisseur\" = 'SONELGAZ' "
                      "AND \"TypeDocument\" = 'Facture' AND \"N°Document\" = 'F-12' "
                      "AND \"ModePaiement\" = 'ESPÈCES . .' AND \"Montant\" = 1250.5 "
                      "AND \"NPMontant\" = 'LOYER DE MARS' AND \"Mois\" = '%2' "
                      "AND \"Année\" = '%3' AND \"Date\" = '%4'")
                  .arg(saved.key())
                  .arg(month, year, day.toString(Qt::ISODate));
        QCOMPARE(m_school->countInFile(tables::Frais, where), 1);
        // What the home summary and the monthly view read finds it.
        QCOMPARE(expenses().sum(F::Montant, monthExpensesFilter(day.month(), year, {})).centimes(),
                 125050);
        QCOMPARE(expenses().count(dayExpensesFilter(day)), 1);
    }

    void saveExpenseRefusesAnIncompleteEntry()
    {
        ExpenseEntry entry = completeEntry();
        entry.documentType = T::DocumentSeparator;
        const Outcome saved = SaveExpense(expenses(), entry, QDate(2026, 3, 1));
        QVERIFY(saved.isRefused());
        QCOMPARE(saved.refusal(), QString("La dépense est incomplète : rien n'a été enregistré."));
        QCOMPARE(m_school->countInFile(tables::Frais), 0);
        // A refused entry leaves the table in browse state as well as writing no row.
        QCOMPARE(expenses().state(), Table::State::Browse);
    }

    void views_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("category");
        // The keys exist only after `addMonth` runs inside the test, so the data table can name
        // expected rows only by position.
        QTest::addColumn<QList<int>>("rows"); // positions in m_keys
        QTest::addColumn<qint64>("total");
        using K = ExpenseViewKind;
        // Rows 0 and 1 on 2026-03-02: 25000,10 + 0,20 = 2500030 centimes.
        QTest::newRow("day") << int(K::Day) << QDate(2026, 3, 2) << 0 << ""
                             << "" << QList{0, 1} << qint64(2500030);
        QTest::newRow("day without expenses") << int(K::Day) << QDate(2026, 3, 3) << 0 << ""
                                              << "" << QList<int>{} << qint64(0);
        QTest::newRow("month of one category") << int(K::Month) << QDate() << 3 << "2026"
                                               << "LOYER" << QList{0, 2} << qint64(2500080);
        // The category matches whatever its letter case, giving the same two rent rows.
        QTest::newRow("month, category in other letter case")
            << int(K::Month) << QDate() << 3 << "2026"
            << "loyer" << QList{0, 2} << qint64(2500080);
        QTest::newRow("month of all categories")
            << int(K::Month) << QDate() << 3 << "2026" << T::AllCategories << QList{0, 1, 2, 3}
            << qint64(5700100);
        QTest::newRow("month of an unused category") << int(K::Month) << QDate() << 3 << "2026"
                                                     << "EAU" << QList<int>{} << qint64(0);
        // Only row 4 is in March 2025.
        QTest::newRow("same month, other year") << int(K::Month) << QDate() << 3 << "2025"
                                                << T::AllCategories << QList{4} << qint64(2400000);
        QTest::newRow("all") << int(K::All) << QDate() << 0 << ""
                             << "" << QList{0, 1, 2, 3, 4, 5} << qint64(10600100);
    }

    void views()
    {
        QFETCH(int, kind);
        QFETCH(QDate, day);
        QFETCH(int, month);
        QFETCH(QString, year);
        QFETCH(QString, category);
        QFETCH(QList<int>, rows);
        QFETCH(qint64, total);
        addMonth();
        ExpenseView view;
        switch (ExpenseViewKind(kind)) {
        case ExpenseViewKind::Day:
            view = dayExpensesView(expenses(), day);
            break;
        case ExpenseViewKind::Month:
            view = monthExpensesView(expenses(), month, year, category);
            break;
        default:
            // From a narrowed table: the view lists everything again.
            expenses().SetFilter("Type like 'LOYER'");
            view = allExpensesView(expenses());
        }
        QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
        QCOMPARE(int(view.kind), kind);
        QList<qint64> expected;
        for (int position : rows)
            expected << m_keys[position];
        QCOMPARE(shownKeys(expenses()), expected);
        QCOMPARE(view.total.centimes(), total);
        QCOMPARE(shownExpensesTotal(expenses()).centimes(), total);
        // Only the day view hides the date column and allows the day print; only the month view
        // allows the month print.
        QCOMPARE(view.showsDate(), ExpenseViewKind(kind) != ExpenseViewKind::Day);
        QCOMPARE(view.allowsDayPrint(), ExpenseViewKind(kind) == ExpenseViewKind::Day);
        QCOMPARE(view.allowsMonthPrint(), ExpenseViewKind(kind) == ExpenseViewKind::Month);
        // The total is this desk's own: no row of the file carries it.
        QCOMPARE(m_school->countInFile(tables::Parametres, "\"TotalFraisMois\" IS NOT NULL"), 0);
        QCOMPARE(m_school->countInFile(tables::TypeFrais, "\"TotalFraisMois\" IS NOT NULL"), 0);
    }

    void viewsFindExpensesOfAnotherDesk()
    {
        addMonth();
        // The row is written straight into the file after `addMonth`, and the month view must
        // still find it: three rent rows and 2500080 + 9999 centimes.
        QVERIFY(TestSchool::execInFile(
            m_school->databasePath(),
            {"INSERT INTO \"Frais\" (\"Type\", \"Date\", \"Montant\", \"Mois\", \"Année\") "
             "VALUES ('LOYER', '2026-03-20', 99.99, '03', '2026')"}));
        const ExpenseView view = monthExpensesView(expenses(), 3, "2026", "LOYER");
        QCOMPARE(expenses().RecordCount(), 3);
        QCOMPARE(view.total.centimes(), qint64(2500080 + 9999));
    }

    void filterTexts()
    {
        // Day filters use dd/MM/yyyy dates, and months are padded to two digits. `AllCategories`
        // adds no `Type` clause, and a quote in a category is doubled.
        QCOMPARE(dayExpensesFilter(QDate(2026, 3, 5)).text(), QString("Date like '05/03/2026'"));
        QCOMPARE(monthExpensesFilter(3, "2016", T::AllCategories).text(),
                 QString("Mois like '03' and Année like '2016'"));
        QCOMPARE(monthExpensesFilter(12, "2016", "L'EAU").text(),
                 QString("Mois like '12' and Année like '2016' and Type = 'L''EAU'"));
        QVERIFY(isFutureDay(QDate(2026, 3, 6), QDate(2026, 3, 5)));
        // Only a strictly later day counts as future; the same day does not.
        QVERIFY(!isFutureDay(QDate(2026, 3, 5), QDate(2026, 3, 5)));
    }

    void deletionRecomputesTheTotal()
    {
        addMonth();
        DeletionRegistry registry;
        // Registers the expense handler on this registry so that it can serve
        // `DeletionKind::Expense` requests.
        addExpenseDeletion(registry);
        const ExpenseView view = monthExpensesView(expenses(), 3, "2026", T::AllCategories);
        QCOMPARE(view.total.centimes(), qint64(5700100));
        // The clerk chose the third row; the table's current row is elsewhere.
        expenses().First();
        DeletionRequest request;
        request.kind = DeletionKind::Expense;
        request.key = m_keys[2];

        // Restricted rights delete nothing.
        DeletionOutcome outcome
            = registry.PerformDeletion(m_school->db(), RightsLevel::Restricted, request);
        QVERIFY(outcome.refusedForRights);
        QVERIFY(!outcome.deleted);
        QCOMPARE(m_school->countInFile(tables::Frais), 6);

        outcome = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        QVERIFY(outcome.deleted);
        QCOMPARE(m_school->countInFile(tables::Frais, QString("\"Code\" = %1").arg(m_keys[2])), 0);
        QCOMPARE(m_school->countInFile(tables::Frais), 5);
        // Rows 0, 1 and 3 remain shown, and the total drops by the deleted 0,70, which is 70
        // centimes.
        QCOMPARE(shownKeys(expenses()), (QList<qint64>{m_keys[0], m_keys[1], m_keys[3]}));
        QCOMPARE(shownExpensesTotal(expenses()).centimes(), qint64(5700100 - 70));

        // Deleted meanwhile: nothing else goes in its place.
        outcome = registry.PerformDeletion(m_school->db(), RightsLevel::Full, request);
        QVERIFY(!outcome.deleted);
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(m_school->countInFile(tables::Frais), 5);
        request.key = 0;
        QVERIFY(!registry.PerformDeletion(m_school->db(), RightsLevel::Full, request).deleted);
        QCOMPARE(m_school->countInFile(tables::Frais), 5);
    }

    void salaryPersons()
    {
        Table &teachers = (*m_school)[tables::Professeurs];
        // 41 dashes in 81 characters means the dashes are joined by single spaces. With no
        // teachers, the list holds only `OtherWorkers` and the separator, and `firstSalaryPerson`
        // gives 0.
        QCOMPARE(salarySeparator().count('-'), 41);
        QCOMPARE(salarySeparator().size(), 81);
        QCOMPARE(firstSalaryPerson(tavelo::salaryPersons(teachers)), 0);
        QCOMPARE(tavelo::salaryPersons(teachers),
                 (QStringList{T::OtherWorkers, salarySeparator()}));

        // A teacher with an empty name is added but left out of the salary list.
        for (const char *name : {"SAADI Omar", "", "BELKACEM Nadia"})
            QVERIFY(TestSchool::add(teachers, {{u"NomPrénom", name}}) > 0);
        // A teacher list narrowed elsewhere stays as it is; the salary list has every teacher.
        QVERIFY(teachers.SetFilter("NomPrénom like '*NADIA*'"));
        const QStringList persons = tavelo::salaryPersons(teachers);
        QCOMPARE(persons,
                 (QStringList{"AUTRES TRAVAILLEURS ! . . .",
                              "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                              "- - - - - - - - - - -",
                              "SAADI Omar", "BELKACEM Nadia"}));
        // The first teacher comes after the two fixed entries, at index 2.
        QCOMPARE(firstSalaryPerson(persons), 2);
        QCOMPARE(teachers.RecordCount(), 1);
        QCOMPARE(teachers.filterText(), QString("NomPrénom like '*NADIA*'"));

        QCOMPARE(
            ComposeSalaryNote("SAADI Omar", "01/03/2026", "31/03/2026"),
            QString("Salaire de l'employé : SAADI Omar  |  Période : 01/03/2026 , 31/03/2026"));
        // The match is exact: another letter case or a trailing space is not the salary category.
        QVERIFY(isSalaryCategory("SALAIRES"));
        QVERIFY(!isSalaryCategory("Salaires"));
        QVERIFY(!isSalaryCategory("SALAIRES "));
    }

    void unusedNamesAreDeleted_data()
    {
        QTest::addColumn<bool>("category");
        QTest::newRow("category") << true;
        QTest::newRow("supplier") << false;
    }

    void unusedNamesAreDeleted()
    {
        QFETCH(bool, category);
        // The same test runs for categories and for suppliers, chosen by `category`.
        const QStringView table = category ? tables::TypeFrais : tables::Fournisseur;
        const QStringView field
            = category ? fields::TypeFrais::Type : fields::Fournisseur::Fournisseur;
        Table &names = (*m_school)[table];
        for (const char *name : {"LOYER", "EAU", "SONELGAZ", "SCI EL BARAKA", "ÉCOLE"})
            QVERIFY(TestSchool::add(names, {{field, name}}) > 0);
        addMonth();
        const auto remove = [&](const QString &name) {
            return category ? DeleteExpenseCategory(m_school->db(), name)
                            : DeleteSupplier(m_school->db(), name);
        };
        // What the clerk sees of the expenses stays put.
        dayExpensesView(expenses(), QDate(2026, 3, 2));
        expenses().Last();
        const QList<qint64> shown = shownKeys(expenses());

        // The name used by the expenses is given in small letters and is still found in use.
        const QString used = category ? "loyer" : "sonelgaz";
        QCOMPARE(remove(used).result, NameDeletion::InUse);
        QCOMPARE(remove("EAU").result, NameDeletion::Deleted);
        // Deleting the same name again, or an empty name, finds nothing.
        QCOMPARE(remove("EAU").result, NameDeletion::NotFound);
        QCOMPARE(remove(QString()).result, NameDeletion::NotFound);
        const QStringList left = category ? expenseCategories(names) : suppliers(names);
        // The names left keep their table order.
        QCOMPARE(left, (QStringList{"LOYER", "SONELGAZ", "SCI EL BARAKA", "ÉCOLE"}));
        QCOMPARE(m_school->countInFile(table), 4);

        QCOMPARE(shownKeys(expenses()), shown);
        QCOMPARE(expenses().currentPosition(), shown.size() - 1);
        QCOMPARE(expenses().filterText(), dayExpensesFilter(QDate(2026, 3, 2)).text());
    }

    void namesListedInTableOrder()
    {
        Table &categories = (*m_school)[tables::TypeFrais];
        // The empty name is added but not listed. The filter on the categories is ignored, so both
        // "LOYER" and "EAU" appear in table order.
        for (const char *name : {"LOYER", "", "EAU"})
            QVERIFY(TestSchool::add(categories, {{u"Type", name}}) > 0);
        QVERIFY(categories.SetFilter("Type like 'EAU'"));
        QCOMPARE(expenseCategories(categories), (QStringList{"LOYER", "EAU"}));
    }
};

QTEST_GUILESS_MAIN(TestExpenses)
#include "tst_expenses.moc"
