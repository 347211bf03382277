#include "core/data/csvexchange.h"
#include "support/testschool.h"

#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// Lists to and from a spreadsheet, exactly.
class TestCsvExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportsTheVisibleRowsExactly()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &expenses = school[tables::Frais];
        QVERIFY(TestSchool::add(expenses,
                                {{u"Type", "Loyer"},
                                 {u"Date", QDate(2026, 11, 3)},
                                 {u"N°Document", "F-12"},
                                 {u"Montant", 45000.0},
                                 {u"NPMontant", "payé, \"en retard\"\nvoir note"}})
                > 0);
        QVERIFY(TestSchool::add(expenses, {{u"Type", "Électricité"}, {u"Montant", 0.1}}) > 0);
        QVERIFY(TestSchool::add(expenses, {{u"Type", "Loyer"}, {u"Montant", 1234.5}}) > 0);
        QVERIFY(expenses.SetFilter("Type like 'loyer'"));
        QVERIFY(expenses.SetSort("Montant ASC"));
        const QByteArray csv = exportCsv(expenses);
        QCOMPARE(csv,
                 QByteArray("Type,Date,Fournisseur,TypeDocument,N°Document,ModePaiement,Montant,"
                            "NPMontant,Mois,Année,Code\r\n"
                            "Loyer,,,,,,1234.5,,,,3\r\n"
                            "Loyer,03/11/2026,,,F-12,,45000,\"payé, \"\"en retard\"\"\nvoir "
                            "note\",,,1\r\n"));
    }

    void roundTrip()
    {
        TestSchool from;
        Table &students = from[tables::Etudiant];
        QVERIFY(TestSchool::add(students,
                                {{u"Nom", "O'NEIL"},
                                 {u"Prénom", "Sarah, dite « Sa »"},
                                 {u"DateNaissance", QDate(2010, 2, 28)},
                                 {u"ChiffreAffaire", 12345.678},
                                 {u"Observation", "ligne 1\r\nligne 2"},
                                 {u"Portrait", QByteArray("BM\x01\x02", 4)}})
                > 0);
        QVERIFY(TestSchool::add(students, {{u"Nom", "  espaces  "}, {u"ChiffreAffaire", -0.5}})
                > 0);
        const QByteArray csv = exportCsv(students);

        TestSchool to;
        Table &copy = to[tables::Etudiant];
        QString error;
        QCOMPARE(importCsv(copy, csv, &error), 2);
        QVERIFY(error.isEmpty());
        // Same text out again, blobs left empty both times.
        QCOMPARE(exportCsv(copy), csv);
        QVERIFY(copy.Locate("Nom", {"O'NEIL"}));
        QCOMPARE(copy.date(u"DateNaissance"), QDate(2010, 2, 28));
        QCOMPARE(copy.real(u"ChiffreAffaire"), 12345.678);
        QVERIFY(copy.isNull(u"Portrait"));
        QVERIFY(copy.isNull(u"E-mail"));
    }

    void badLineRefusesWholeImport_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const QByteArray header = "Nom,DateNaissance,ChiffreAffaire\r\n";
        const QByteArray good = "BENALI,01/02/2010,10\r\n";
        QTest::newRow("unknown field") << QByteArray("Nom,Couleur\r\nA,rouge\r\n")
                                       << "Ligne 1 : le champ « Couleur » n'existe pas";
        QTest::newRow("bad date") << header + good + "HADJ,31/02/2010,5\r\n"
                                  << "Ligne 3, champ « DateNaissance »";
        QTest::newRow("bad number") << header + good + good + "X,,douze\r\n"
                                    << "Ligne 4, champ « ChiffreAffaire »";
        QTest::newRow("text too long") << header + QByteArray(101, 'N') + ",,\r\n"
                                       << "Ligne 2, champ « Nom » : Le champ « Nom » accepte au "
                                          "plus 100 caractères";
        QTest::newRow("missing value") << header + "BENALI,01/02/2010\r\n"
                                       << "Ligne 2 : 2 valeurs pour 3 champs";
        // A quoted line break moves the line count on.
        QTest::newRow("line after a quoted break") << header + "\"A\r\nB\",,1\r\nC,,x\r\n"
                                                   << "Ligne 4, champ « ChiffreAffaire »";
        QTest::newRow("open quote") << header + "\"BENALI,,1\r\n"
                                    << "Ligne 2 : guillemet fermant manquant";
    }

    void badLineRefusesWholeImport()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        TestSchool school;
        Table &students = school[tables::Etudiant];
        QVERIFY(TestSchool::add(students, {{u"Nom", "DÉJÀ LÀ"}}) > 0);
        QString error;
        QCOMPARE(importCsv(students, csv, &error), -1);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(school.countInFile(tables::Etudiant), 1);
    }

    void keysAreAssignedByTheStore()
    {
        TestSchool school;
        Table &groups = school[tables::Groupe];
        QVERIFY(TestSchool::add(groups, {{u"Groupe", "A"}}) > 0);
        QString error;
        // Header in another order and the key column present: its values are not used.
        QCOMPARE(importCsv(groups, "Groupe,N°\nB,1\nC,1\n", &error), 2);
        QCOMPARE(school.countInFile(tables::Groupe, "\"N°\" = 3 AND Groupe = 'C'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestCsvExchange)
#include "tst_csvexchange.moc"
