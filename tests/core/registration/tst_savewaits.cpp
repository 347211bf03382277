/*
 * Checks the sentences that explain why a save button stays disabled, for the registration form
 * and for the expense form, and which partly filled registration forms count as holding input.
 * Registration rows start from one complete student and spoil the single field their data row
 * names. Expense rows build an entry from their columns and also check that saving is allowed
 * exactly when no sentence is returned. Every case compares the whole French sentence, so a change
 * of wording in the waits functions must be repeated here.
 */
#include "core/expenses/expensetexts.h"
#include "core/expenses/expensewaits.h"
#include "core/registration/registrationwaits.h"

#include <QTest>

using namespace tavelo;

// What a disabled save button says it waits for, and what counts as a form being typed in.
class TestSaveWaits : public QObject
{
    Q_OBJECT

private:
    // A student whose checked fields all hold valid values, so that spoiling one field leaves it
    // as the only cause of a wait text. Observation and portrait stay empty.
    static StudentInput complete()
    {
        StudentInput s;
        s.name = "BENALI";
        s.givenName = "Amina";
        s.birthDate = "14/03/2012";
        s.address = "12 RUE";
        s.telephone = "0550";
        s.category = "EN : ENFANT";
        s.family = "AP : PRIMAIRE";
        s.registrationDate = "15/12/2026";
        s.province = "Alger";
        return s;
    }

private Q_SLOTS:
    void registration_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Passed as the second argument of registrationWaitsFor; the "no line" row shows that zero
        // alone yields the course-list sentence, even for a complete student.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("said");
        // An empty field name matches no branch in registration(), so the student stays complete;
        // with one line nothing is waited for and the empty text is expected.
        QTest::newRow("complete") << ""
                                  << "" << 1 << "";
        QTest::newRow("no line") << ""
                                 << "" << 0
                                 << "Il manque encore : un cours dans la liste des cours.";
        // Three spaces count as a missing name, so the check is more than a plain emptiness test.
        QTest::newRow("blank name") << "name"
                                    << "   " << 1 << "Il manque encore : le nom.";
        QTest::newRow("no given name") << "givenName"
                                       << "" << 1 << "Il manque encore : le prénom.";
        // The thirty-first of February: the text has the right shape but is no real day, and it
        // must be refused like a blank date.
        QTest::newRow("impossible birth date")
            << "birthDate"
            << "31/02/2012" << 1 << "Il manque encore : une date de naissance valide.";
        // A masked date with day and month typed but the year still blank is not a valid date.
        QTest::newRow("half a date")
            << "registrationDate"
            << "15/12/    " << 1 << "Il manque encore : une date d'inscription valide.";
        QTest::newRow("no telephone") << "telephone"
                                      << "" << 1 << "Il manque encore : le numéro de téléphone.";
        QTest::newRow("no category") << "category"
                                     << "" << 1 << "Il manque encore : la catégorie.";
    }

    void registration()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, lines);
        QFETCH(QString, said);
        StudentInput s = complete();
        // Only these six fields can be spoiled; a data row naming any other field would quietly
        // test the complete student.
        if (field == "name")
            s.name = value;
        else if (field == "givenName")
            s.givenName = value;
        else if (field == "birthDate")
            s.birthDate = value;
        else if (field == "registrationDate")
            s.registrationDate = value;
        else if (field == "telephone")
            s.telephone = value;
        else if (field == "category")
            s.category = value;
        QCOMPARE(registrationWaitsFor(s, lines), said);
    }

    // A form whose only values are an empty date mask, a registration date, a province and a
    // category does not count as holding input with zero course lines. One course line, one typed
    // digit, an observation or a portrait is each enough on its own.
    void holdsInput()
    {
        StudentInput fresh;
        fresh.birthDate = "  /  /    ";
        fresh.registrationDate = "15/12/2026";
        fresh.province = "Alger";
        fresh.category = "AD : ADULTE";
        QVERIFY(!registrationHoldsInput(fresh, 0));
        QVERIFY(registrationHoldsInput(fresh, 1));
        StudentInput typed = fresh;
        // One character typed into the birth-date mask already counts as input.
        typed.birthDate = "1 /  /    ";
        QVERIFY(registrationHoldsInput(typed, 0));
        typed = fresh;
        typed.observation = "Vient le soir";
        QVERIFY(registrationHoldsInput(typed, 0));
        typed = fresh;
        typed.portrait = "BM";
        QVERIFY(registrationHoldsInput(typed, 0));
    }

    void expense_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        // Rows that do not test the payment mode all use cash.
        const QString cash = expensetexts::Cash;
        QTest::newRow("complete") << "LOYER"
                                  << "Facture"
                                  << "1500" << cash << "";
        QTest::newRow("no category") << ""
                                     << "Facture"
                                     << "1500" << cash << "Il manque encore : le type de frais.";
        // The separator entry is a non-empty string, yet it is refused as a document type.
        QTest::newRow("separator") << "LOYER" << expensetexts::DocumentSeparator << "1500" << cash
                                   << "Il manque encore : le type de document.";
        // Both amount and mode are empty here, yet only the amount is named: one missing item is
        // reported, the amount before the mode.
        QTest::newRow("no amount") << "LOYER"
                                   << "Facture"
                                   << ""
                                   << ""
                                   << "Il manque encore : le montant.";
        // A comma-decimal zero is read as an amount, but it is refused as not greater than zero.
        QTest::newRow("zero") << "LOYER"
                              << "Facture"
                              << "0,00" << cash
                              << "Il manque encore : un montant supérieur à zéro.";
        QTest::newRow("no mode") << "LOYER"
                                 << "Facture"
                                 << "1500"
                                 << ""
                                 << "Il manque encore : le mode de paiement.";
    }

    void expense()
    {
        QFETCH(QString, category);
        QFETCH(QString, document);
        QFETCH(QString, amount);
        QFETCH(QString, mode);
        QFETCH(QString, said);
        ExpenseEntry e;
        e.category = category;
        // Supplier and document number hold fixed non-empty values, so only the four columns
        // decide the outcome.
        e.supplier = "SEAAL";
        e.documentType = document;
        e.documentNumber = "12/3";
        e.amountText = amount;
        e.paymentMode = mode;
        QCOMPARE(expenseWaitsFor(e), said);
        // The two functions must agree: saving is allowed exactly when the wait text is empty.
        QCOMPARE(said.isEmpty(), canSaveExpense(e));
    }
};

QTEST_MAIN(TestSaveWaits)
#include "tst_savewaits.moc"
