/*
 * Tests how table data reaches the screen: how single values are formatted for display, and how
 * TableModel shows a table as a grid. The formats cases read field definitions from Schema and
 * compare formatForDisplay output with exact strings. The grid test builds a TestSchool, wraps its
 * payments table in a TableModel and changes the table directly. It then checks that headers, row
 * counts and cell text follow each change without any explicit refresh.
 */
#include "core/data/formats.h"
#include "core/data/tablemodel.h"
#include "support/testschool.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// What a grid shows: columns, labels, formats, and rows that follow the table.
class TestTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names a schema table and field, a stored value and the exact text expected. Codes
    // are zero-padded to four digits, but longer numbers are kept whole, and a null value shows as
    // an empty string.
    void formats_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // Expected money text groups thousands with U+202F rather than an ordinary space, so
        // expected strings built with plain spaces would not match.
        const QString nnbsp = QString(QChar(0x202F));
        QTest::newRow("money") << "Paiement"
                               << "Montant" << QVariant(1234567.5)
                               << "1" + nnbsp + "234" + nnbsp + "567,50 DA";
        QTest::newRow("money zero") << "Paiement"
                                    << "Reste" << QVariant(0.0) << "0,00 DA";
        QTest::newRow("payment code") << "Paiement"
                                      << "Code" << QVariant(42) << "PAM0042";
        QTest::newRow("payment code past four digits") << "Paiement"
                                                       << "Code" << QVariant(123456) << "PAM123456";
        QTest::newRow("teacher code") << "Professeurs"
                                      << "Code" << QVariant(7) << "PRF0007";
        QTest::newRow("student code") << "Etudiant"
                                      << "Code" << QVariant(15) << "0015";
        QTest::newRow("date") << "Paiement"
                              << "DateDebut" << QVariant(QDate(2026, 3, 5)) << "05/03/2026";
        QTest::newRow("null") << "Paiement"
                              << "DateFin" << QVariant() << "";
        QTest::newRow("plain integer") << "Paiement"
                                       << "NSession" << QVariant(8) << "8";
    }

    void formats()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        const TableDef *def = Schema::table(table);
        // The fieldIndex result is cast to size_t to index the field list, so every row must name
        // a field that exists in its table.
        QCOMPARE(formatForDisplay(def->fields[size_t(def->fieldIndex(field))], value), shown);
    }

    void gridFollowsTheTable()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &payments = school[tables::Paiement];
        TableModel model(payments);
        // The tester checks every signal the model emits for the rest of the test and reports any
        // inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Shown fields in schema order, with their labels; hidden fields are not columns.
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{"CODE PAM.", "ÉTUDIANT", "CLASSE", "COURS", "MATIERE", "DATE DEBUT",
                              "DATE FIN", "N° SESSION", "MONTANT", "VERSÉ", "RESTE"}));

        // Each add must return a positive value. The model must pick up the three new rows on its
        // own.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(TestSchool::add(payments,
                                    {{u"NomPrénom", QStringLiteral("ÉLÈVE %1").arg(i)},
                                     {u"Montant", 1000.0 * i},
                                     {u"CodeEtudiant", i}})
                    > 0);
        }
        QCOMPARE(model.rowCount(), 3);
        // columnOf maps a table field index to its grid column, which differ because hidden fields
        // take no column.
        const int amount = model.columnOf(payments.fieldIndex(u"Montant"));
        QCOMPARE(model.index(2, amount).data().toString(),
                 QString("3" + QString(QChar(0x202F)) + "000,00 DA"));

        // The filter leaves only student 2. Column 1 is the ÉTUDIANT column, which shows the
        // NomPrénom value.
        QVERIFY(payments.SetFilter("CodeEtudiant like '2'"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("ÉLÈVE 2"));
        // Edit, setValue and Post on the filtered row must reach the grid as changed cell text,
        // and DeleteCurrent must reach it as a removed row.
        QVERIFY(payments.Edit());
        payments.setValue(u"NomPrénom", "ÉLÈVE DEUX");
        QVERIFY(payments.Post());
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("ÉLÈVE DEUX"));
        QVERIFY(payments.DeleteCurrent());
        QCOMPARE(model.rowCount(), 0);
        // Clearing the filter brings back students 1 and 3, so two rows remain.
        payments.ClearFilter();
        QCOMPARE(model.rowCount(), 2);

        // Columns are switched at run time and keep schema order.
        model.setFieldVisible(u"Badge", true);
        // Badge lands at column 1, between Code and NomPrénom, because shown columns keep schema
        // order instead of being appended.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("N° BADGE"));
        model.setFieldVisible(u"NomPrénom", false);
        // Hiding NomPrénom takes the count from 12 back to 11 and moves CLASSE from column 3 to
        // column 2.
        QCOMPARE(model.columnCount(), 11);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("CLASSE"));
    }
};

QTEST_GUILESS_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
