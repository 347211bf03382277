/*
 * Checks that conditions built with the `where` helpers keep the same `Paiement` rows as the same
 * condition typed as filter text, by visiting the table with each and comparing the keys they
 * collect. `initTestCase` adds four payments once, and every data row of both tests runs against
 * those rows. `keysOf` is the one way a condition's result is read. Each test also sets the
 * condition as the table's filter, checks the record count and clears the filter again so the next
 * data row starts unfiltered. The refusal test checks that a refused condition leaves the filter
 * already in place.
 */
#include "core/data/where.h"
#include "support/testschool.h"

#include <QTest>

// Lets `QTest::addColumn<Where>` and `QFETCH(Where, …)` carry `Where` values in the data tables.
Q_DECLARE_METATYPE(tavelo::Where)

using namespace tavelo;
using tavelo::test::TestSchool;

// Conditions built in code keep the rows the same condition typed as a filter text keeps, and
// are refused as the text would be.
class TestWhere : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function; the rows added in `initTestCase` are never removed, so each
    // comparison runs over the same four payments.
    TestSchool m_school;

    // Collects the keys in the order `visit` hands rows over, so two conditions match only if they
    // give the same rows in the same order.
    QList<qint64> keysOf(const Where &where)
    {
        QList<qint64> keys;
        // The callback returns true on every row and never stops the walk early.
        m_school[tables::Paiement].visit(where, [&keys](const RowRef &row) {
            keys << row.key();
            return true;
        });
        return keys;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_school.isReady(), qPrintable(m_school.error()));
        Table &payments = m_school[tables::Paiement];
        struct Payment
        {
            qint64 student;
            const char *name, *subject, *state;
            QDate paid;
            double rest;
        };
        // The rows mix letter cases ("MATHS", "maths", "Anglais", "ANGLAIS"), contain a quote
        // ("O'NEIL") and an accented capital ("ÉLODIE"). Student codes 12, 7 and 120 share digits.
        // The keys that `add` assigns are not kept, so every test compares against the typed text
        // rather than fixed keys.
        const Payment rows[] = {
            {12, "BENALI Karim", "MATHS", "NON", QDate(2026, 3, 2), 2000},
            {12, "BENALI Karim", "Anglais", "OUI", QDate(2026, 3, 30), 0},
            {7, "O'NEIL Sarah", "ANGLAIS", "NON", QDate(2026, 4, 1), 150.5},
            {120, "ÉLODIE Ben", "maths", "OUI", QDate(2025, 12, 31), 0},
        };
        for (const Payment &p : rows) {
            // `add` returns the new row's key, so a value of zero or less means the row was not
            // written.
            QVERIFY(TestSchool::add(payments,
                                    {{u"CodeEtudiant", p.student},
                                     {u"NomPrénom", QString::fromUtf8(p.name)},
                                     {u"Matiere", QString::fromUtf8(p.subject)},
                                     {u"Etat", QString::fromUtf8(p.state)},
                                     {u"DatePaiement", p.paid},
                                     {u"Reste", p.rest}})
                    > 0);
        }
    }

    void keepsTheRowsOfTheSameText_data()
    {
        QTest::addColumn<Where>("built");
        QTest::addColumn<QString>("typed");
        using namespace where;
        QTest::newRow("key") << key(u"CodeEtudiant", 12) << "CodeEtudiant = '12'";
        // Student 1 must match none of 12, 120 or 7, so a key condition cannot act as a prefix or
        // substring match.
        QTest::newRow("key is not a prefix") << key(u"CodeEtudiant", 1) << "CodeEtudiant = '1'";
        // `rowKey` takes the table's definition to find its key field, which the typed text names
        // as `Code`.
        QTest::newRow("the row of a key")
            << rowKey(m_school[tables::Paiement].def(), 3) << "Code = '3'";
        QTest::newRow("text ignores case")
            << equals(u"Matiere", "anglais") << "Matiere = 'anglais'";
        // The quote in "o'n" is doubled in the typed text ('*o''n*'), so the built condition must
        // escape it the same way to keep "O'NEIL Sarah".
        QTest::newRow("quote in a value")
            << contains(u"NomPrénom", "o'n") << "NomPrénom like '*o''n*'";
        QTest::newRow("accents folded")
            << contains(u"NomPrénom", "élo") << "NomPrénom like '*élo*'";
        // With `equals`, "MA*" is compared literally and matches no row. With `like`, the star
        // stays a wildcard, as in the next row.
        QTest::newRow("a star in equals is a character")
            << equals(u"Matiere", "MA*") << "Matiere = 'MA*'";
        QTest::newRow("like keeps its wildcards")
            << like(u"Matiere", "MA*") << "Matiere like 'MA*'";
        QTest::newRow("and, or")
            << ((key(u"CodeEtudiant", 12) && like(u"Etat", "NON")) || equals(u"Matiere", "maths"))
            << "(CodeEtudiant = '12' and Etat like 'NON') or Matiere = 'maths'";
        QTest::newRow("or inside and")
            << (key(u"CodeEtudiant", 12) && (like(u"Etat", "OUI") || like(u"Matiere", "MATHS")))
            << "CodeEtudiant = '12' and (Etat like 'OUI' or Matiere like 'MATHS')";
        QTest::newRow("dates") << (from(u"DatePaiement", QDate(2026, 3, 2))
                                   && until(u"DatePaiement", QDate(2026, 3, 30)))
                               << "DatePaiement >= '02/03/2026' and DatePaiement <= '30/03/2026'";
        // The typed part is parenthesised in the expected text, so joining it with `&&` must keep
        // its `or` grouped before the `and`.
        QTest::newRow("a typed text joined")
            << (Where("Etat like 'NON' or Reste = '0'") && key(u"CodeEtudiant", 12))
            << "(Etat like 'NON' or Reste = '0') and CodeEtudiant = '12'";
        // An empty `Where` and an empty text both keep every row.
        QTest::newRow("every row") << Where() << "";
    }
    void keepsTheRowsOfTheSameText()
    {
        QFETCH(Where, built);
        QFETCH(QString, typed);
        // The expected keys come from the typed text, so the test holds whatever rows the table
        // has.
        const QList<qint64> expected = keysOf(Where(typed));
        QCOMPARE(keysOf(built), expected);
        // What the table says it is filtered on reads back to the same rows.
        QCOMPARE(keysOf(Where(built.text())), expected);
        Table &payments = m_school[tables::Paiement];
        // `SetFilter` returns false on refusal, and `lastError` then holds the message that is
        // printed on failure.
        QVERIFY2(payments.SetFilter(built), qPrintable(payments.lastError()));
        QCOMPARE(payments.RecordCount(), int(expected.size()));
        // The table is shared across data rows, so the filter must be cleared before the next row
        // runs.
        payments.ClearFilter();
    }

    void refusesWhatTheTextWouldRefuse_data()
    {
        QTest::addColumn<Where>("built");
        QTest::addColumn<QString>("message");
        // "Matière" with an accent is not the field "Matiere", so the condition names a field the
        // table lacks.
        QTest::newRow("unknown field") << where::equals(u"Matière", "MATHS")
                                       << "Filtre invalide : le champ « Matière » n'existe pas "
                                          "dans la table « Paiement ».";
        // `Reste` is numeric, so a non-numeric value is refused before any row is read.
        QTest::newRow("not a number") << where::equals(u"Reste", "beaucoup")
                                      << "Filtre invalide : « beaucoup » n'est pas un nombre "
                                         "(champ « Reste »).";
    }
    void refusesWhatTheTextWouldRefuse()
    {
        QFETCH(Where, built);
        QFETCH(QString, message);
        Table &payments = m_school[tables::Paiement];
        // This filter keeps the two "NON" payments, which gives the failed `SetFilter` below a
        // filter in place that it must not disturb.
        payments.SetFilter(QStringLiteral("Etat like 'NON'"));
        QVERIFY(!payments.SetFilter(built));
        QCOMPARE(payments.lastError(), message);
        // The filter in place stays.
        QCOMPARE(payments.RecordCount(), 2);
        // Counting with the refused condition gives zero rows rather than falling back to the
        // current filter.
        QCOMPARE(payments.count(built), 0);
        payments.ClearFilter();
    }
};

QTEST_GUILESS_MAIN(TestWhere)
#include "tst_where.moc"
