/*
 * Checks the spreadsheet exchange. exportCsv writes a table's visible rows, under its filter and
 * sort, as UTF-8 text with CRLF line ends, quoting cells that hold commas, quotes or line breaks,
 * and leaving secret fields empty. A second form streams straight from the store and must give the
 * same bytes. importCsv reads such text into a table, checks every line and cell, and adds nothing
 * when any line fails, naming the line and field. Each case builds its own TestSchool, so no state
 * passes between cases.
 */
#include "core/data/csvexchange.h"
#include "core/data/fieldvalue.h"
#include "core/data/filterexpression.h"
#include "core/data/store.h"
#include "support/testschool.h"

#include <QBuffer>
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
        // Three expenses, two of them rent. The filter below matches 'Loyer' whatever the case,
        // and the sort puts 1234.5 (key 3) before 45000 (key 1).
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
        // The header follows the table's field order, with Code last here. The date is written day
        // first, and 45000.0 loses its decimal point. The note is quoted, with each inner quote
        // doubled and its line break kept inside the quotes.
        QCOMPARE(csv,
                 QByteArray("Type,Date,Fournisseur,TypeDocument,N°Document,ModePaiement,Montant,"
                            "NPMontant,Mois,Année,Code\r\n"
                            "Loyer,,,,,,1234.5,,,,3\r\n"
                            "Loyer,03/11/2026,,,F-12,,45000,\"payé, \"\"en retard\"\"\nvoir "
                            "note\",,,1\r\n"));
    }

    // The export writes from the columns; each cell must be the text the rest of the program
    // gives the same value, whatever another tool stored.
    void exportWritesEachValueAsItsPlainText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("payment") << "Paiement"
                                 << "INSERT INTO \"Paiement\" (\"NomPrénom\", \"DatePaiement\", "
                                    "\"Montant\", \"Versé\", \"NSession\", \"Observation\") "
                                    "VALUES ('ÉLÈVE \"un\", deux', '2025-03-09', 1500.25, -0.0, 8, "
                                    "'ligne\r\nsuite')";
        // A year 999 date, a year 9999 date and 1e21 must all come out as the same plain text the
        // rest of the program gives them.
        QTest::newRow("old and far dates") << "Paiement"
                                           << "INSERT INTO \"Paiement\" (\"DatePaiement\", "
                                              "\"DateDebut\", \"Montant\") VALUES ('0999-01-05', "
                                              "'9999-12-31', 1e21)";
        QTest::newRow("bytes out of UTF-8")
            << "Etudiant"
            << "INSERT INTO \"Etudiant\" (\"Nom\", \"Prénom\") VALUES (CAST(X'41FF42' AS TEXT), "
               "CAST(X'C3A9C3' AS TEXT))";
        // The account row has a comma in the user name and a secret Passe.
        QTest::newRow("account") << "Utilisateurs"
                                 << "INSERT INTO \"Utilisateurs\" (\"Utilisateur\", \"Passe\", "
                                    "\"Numéro\") VALUES ('A,B', 'secret', 0)";
    }

    void exportWritesEachValueAsItsPlainText()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        TestSchool school;
        // Each insert runs twice through the file itself rather than the table, so the values are
        // whatever the engine stored. Refresh then reads both rows into the open table.
        QVERIFY(TestSchool::execInFile(school.databasePath(), {insert, insert}));
        Table &t = school[table];
        QVERIFY(t.Refresh());
        QCOMPARE(t.RecordCount(), 2);
        // A cell is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are
        // doubled. The expected text is rebuilt from plainText, so the export must agree with it
        // cell by cell.
        const auto quote = [](QString text) {
            if (!text.contains(',') && !text.contains('"') && !text.contains('\n')
                && !text.contains('\r'))
                return text;
            return '"' + text.replace('"', "\"\"") + '"';
        };
        const auto &fields = t.def().fields;
        QStringList lines;
        QStringList cells;
        for (const FieldDef &f : fields)
            cells << quote(f.name.toString());
        lines << cells.join(',');
        for (int row = 0; row < t.RecordCount(); ++row) {
            cells.clear();
            for (size_t f = 0; f < fields.size(); ++f)
                cells << (fields[f].secret ? QString()
                                           : quote(plainText(fields[f], t.valueAt(row, int(f)))));
            lines << cells.join(',');
        }
        // Every line ends in CRLF, the last one included.
        QCOMPARE(exportCsv(t), (lines.join("\r\n") + "\r\n").toUtf8());

        // Straight from the file, without the open table: the same bytes.
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        QString error;
        // This form reads the rows from the store, using only the table's definition. It must
        // write byte for byte what the open table writes.
        QVERIFY2(exportCsv(school.db().store(), t.def(), streamed, &error), qPrintable(error));
        QCOMPARE(streamed.data(), exportCsv(t));
    }

    // A filtered list written as the file is read holds the rows the open table's filter keeps,
    // whether the engine picks them or they are filtered in memory: letter case folded beyond
    // ASCII, wildcards of the engine taken literally, empty texts apart from nulls.
    void filteredExportKeepsTheTablesRows_data()
    {
        QTest::addColumn<QString>("filter");
        // The rows below include one starting with U+212A for the '*karim*' filter, a name holding
        // _ and %, an empty Ville beside a null one, and dates matched in day-first form.
        const char *filters[] = {
            "NomPrénom like '*ali*'",
            "NomPrénom like 'ali*' or Ville like '*ORAN'",
            "NomPrénom like 'ALI BEN' and Ville like '*an*'",
            "NomPrénom like '*karim*'",
            "NomPrénom like '*élo*'",
            "NomPrénom like '*_b%*'",
            "Ville like '*'",
            "Ville = ''",
            "Ville <> 'oran'",
            "Code > 3 and NomPrénom like '*a*'",
            "Code = 2 or NomPrénom like '*e*'",
            "DateInscription = '03/11/2026' or Ville like '*tl*'",
        };
        for (const char *filter : filters)
            QTest::newRow(filter) << QString::fromUtf8(filter);
    }

    void filteredExportKeepsTheTablesRows()
    {
        QFETCH(QString, filter);
        // Seven students in mixed letter case, with a null name, a null Ville and an empty Ville.
        TestSchool school;
        QVERIFY(TestSchool::execInFile(
            school.databasePath(),
            {"INSERT INTO \"Etudiant\" (\"NomPrénom\", \"Ville\", \"DateInscription\") VALUES "
             "('ALI BEN', 'Oran', '2026-11-03'), ('Salim Ali', NULL, NULL), "
             "('\u212AARIM', 'Tlemcen', '2026-11-04'), ('Élodie', '', NULL), "
             "('a_b%c', 'ORAN', '2026-11-03'), ('axbyc', 'Alger', NULL), (NULL, 'Blida', NULL)"}));
        Table &students = school[tables::Etudiant];
        QVERIFY(students.Refresh());
        QCOMPARE(students.RecordCount(), 7);
        QVERIFY2(students.SetFilter(filter), qPrintable(students.lastError()));
        QString error;
        // The parsed filter goes to the streamed export. That export must keep exactly the rows
        // that the open table's SetFilter keeps.
        const auto parsed = FilterExpression::parse(filter, students.def(), &error);
        QVERIFY2(parsed, qPrintable(error));
        QBuffer streamed;
        streamed.open(QIODevice::WriteOnly);
        QVERIFY2(exportCsv(school.db().store(), students.def(), streamed, &error, &*parsed),
                 qPrintable(error));
        QCOMPARE(streamed.data(), exportCsv(students));
    }

    // A list written as the file is read still writes nothing when a value far down cannot be
    // read, and says which.
    void streamedExportIsAllOrNothing()
    {
        TestSchool school;
        // One statement generates 5000 rows. Row 4999 then gets a date that cannot be read, so the
        // export has read almost everything before it meets the fault.
        QVERIFY(TestSchool::execInFile(
            school.databasePath(),
            {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
             "INSERT INTO \"Frais\" (\"Type\", \"Date\", \"Montant\", \"NPMontant\") "
             "SELECT 'Loyer', '2026-11-03', i * 10.5, 'note ' || i FROM n",
             "UPDATE \"Frais\" SET \"Date\" = 'bientôt' WHERE \"Code\" = 4999"}));
        const TableDef &expenses = *Schema::table(tables::Frais);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString error;
        // The export fails and the buffer stays empty. The error names the key and the text that
        // could not be read.
        QVERIFY(!exportCsv(school.db().store(), expenses, out, &error));
        QCOMPARE(out.data(), QByteArray());
        QVERIFY2(error.contains("clé 4999") && error.contains("bientôt"), qPrintable(error));

        QVERIFY(TestSchool::execInFile(
            school.databasePath(),
            {"UPDATE \"Frais\" SET \"Date\" = '2026-11-04' WHERE \"Code\" = 4999"}));
        QVERIFY2(exportCsv(school.db().store(), expenses, out, &error), qPrintable(error));
        // 5000 rows plus the header give 5001 line ends.
        QCOMPARE(out.data().count("\r\n"), 5001);
        Table &open = school[tables::Frais];
        QVERIFY(open.Refresh());
        QCOMPARE(out.data(), exportCsv(open));
    }

    void roundTrip()
    {
        TestSchool from;
        Table &students = from[tables::Etudiant];
        // The first student has a quote, a comma and guillemets in the names, a CRLF remark and a
        // blob. The second has a name with leading and trailing spaces.
        QVERIFY(TestSchool::add(students,
                                {{u"Nom", "O'NEIL"},
                                 {u"Prénom", "Sarah, dite « Sa »"},
                                 {u"DateNaissance", QDate(2010, 2, 28)},
                                 {u"ChiffreAffaire", 12345.67},
                                 {u"Observation", "ligne 1\r\nligne 2"},
                                 {u"Portrait", QByteArray("BM\x01\x02", 4)}})
                > 0);
        QVERIFY(TestSchool::add(students, {{u"Nom", "  espaces  "}, {u"ChiffreAffaire", 0.5}}) > 0);
        const QByteArray csv = exportCsv(students);

        TestSchool to;
        Table &copy = to[tables::Etudiant];
        QString error;
        // Both rows are added. Exporting the copy then gives the same bytes, so the spaces and
        // line breaks survive the round trip, while the blob is not carried and stays null.
        QCOMPARE(importCsv(copy, csv, &error), 2);
        QVERIFY(error.isEmpty());
        // Same text out again, blobs left empty both times.
        QCOMPARE(exportCsv(copy), csv);
        QVERIFY(copy.Locate("Nom", {"O'NEIL"}));
        QCOMPARE(copy.date(u"DateNaissance"), QDate(2010, 2, 28));
        QCOMPARE(copy.real(u"ChiffreAffaire"), 12345.67);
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
        // 101 characters where Nom allows at most 100.
        QTest::newRow("text too long") << header + QByteArray(101, 'N') + ",,\r\n"
                                       << "Ligne 2, champ « Nom » : Le champ « Nom » accepte au "
                                          "plus 100 caractères";
        // A line that is short of a value is refused by count, not filled with nulls.
        QTest::newRow("missing value") << header + "BENALI,01/02/2010\r\n"
                                       << "Ligne 2 : 2 valeurs pour 3 champs";
        // A quoted line break in a multi-line field moves the line count on.
        QTest::newRow("line after a quoted break")
            << QByteArray("Observation,ChiffreAffaire\r\n\"A\r\nB\",1\r\nC,x\r\n")
            << "Ligne 4, champ « ChiffreAffaire »";
        // Nom is a one-line field, so a quoted CRLF in it is refused, as is the line separator in
        // the next case.
        QTest::newRow("line break in a one-line field")
            << header + "\"A\r\nB\",,1\r\n"
            << "Ligne 2, champ « Nom » : un saut de ligne";
        QTest::newRow("line separator in a one-line field")
            << header
                + "A\xE2\x80\xA8"
                  "B,,1\r\n"
            << "Ligne 2, champ « Nom » : un saut de ligne";
        // Even a real date is refused when its year is before 1900.
        QTest::newRow("year before 1900") << header + "A,31/12/1899,1\r\n"
                                          << "Ligne 2, champ « DateNaissance » : « 31/12/1899 »";
        QTest::newRow("open quote") << header + good + "BENALI,\"01/02/2010,1\r\n"
                                    << "Ligne 3, champ « DateNaissance » : guillemet fermant "
                                       "manquant";
        QTest::newRow("quote inside a bare field") << header + "BEN\"ALI,,1\r\n"
                                                   << "Ligne 2, champ « Nom » : guillemet dans "
                                                      "un champ sans guillemets";
        QTest::newRow("text after a closing quote") << header + "\"BEN\"ALI,,1\r\n"
                                                    << "Ligne 2, champ « Nom » : texte après";
        // A spreadsheet saved in Windows-1252: é is the single byte E9.
        QTest::newRow("Windows-1252") << header + good + "H\xE9LA,,1\r\n"
                                      << "Ligne 3, champ « Nom » : le texte n'est pas en UTF-8";
        // The literal holds a zero byte, so its size of 9 is given. Control characters are refused
        // and named by code, C1 ones included.
        QTest::newRow("NUL") << header + QByteArray("A\0B,,1\r\n", 9)
                             << "Ligne 2, champ « Nom » : caractère de contrôle interdit (code 0)";
        QTest::newRow("escape") << header + "A\x1B[2J,,1\r\n"
                                << "Ligne 2, champ « Nom » : caractère de contrôle interdit "
                                   "(code 27)";
        QTest::newRow("C1 control") << header + "A\xC2\x85,,1\r\n"
                                    << "Ligne 2, champ « Nom » : caractère de contrôle interdit "
                                       "(code 133)";
        // A letter O, a space or trailing text in the date makes it fail, and ISO order is not
        // read as a date either.
        QTest::newRow("letter O in the year") << header + "A,15/01/2O26,1\r\n"
                                              << "Ligne 2, champ « DateNaissance » : « "
                                                 "15/01/2O26 » n'est pas une date";
        QTest::newRow("space in the year") << header + "A,15/01/20 6,1\r\n"
                                           << "Ligne 2, champ « DateNaissance »";
        QTest::newRow("text after the date") << header + "A,15/01/2026 bis,1\r\n"
                                             << "Ligne 2, champ « DateNaissance »";
        QTest::newRow("ISO date") << header + "A,2026-01-15,1\r\n"
                                  << "Ligne 2, champ « DateNaissance »";
        // Long offending text is cut to 60 characters followed by an ellipsis, which keeps the
        // message under the 300 characters checked below.
        QTest::newRow("long value is cut")
            << header + "A,," + QByteArray(5000, '9') + "x\r\n"
            << "Ligne 2, champ « ChiffreAffaire » : « " + QString(60, u'9') + "… » n'est pas";
        QTest::newRow("long header is cut")
            << QByteArray(5000, 'Z') + "\r\nA\r\n"
            << "Ligne 1 : le champ « " + QString(60, u'Z') + "… » n'existe pas";
    }

    void badLineRefusesWholeImport()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        TestSchool school;
        Table &students = school[tables::Etudiant];
        // After a refused import, the row already there must stay the only one, both in the open
        // table and in the file.
        QVERIFY(TestSchool::add(students, {{u"Nom", "DÉJÀ LÀ"}}) > 0);
        QString error;
        QCOMPARE(importCsv(students, csv, &error), -1);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(error.size() < 300);
        QCOMPARE(students.RecordCount(), 1);
        QCOMPARE(school.countInFile(tables::Etudiant), 1);
    }

    // A number field takes digits and at most one decimal point; whatever else a spreadsheet
    // writes (grouping, a comma, an exponent) would be read as another number, so it is refused.
    void numberTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        QTest::addColumn<QString>("message");
        const QVariant refused;
        // Amounts take digits with at most two decimals. The twelve-digit case is accepted, while
        // the twenty-three-digit one is refused as too large.
        QTest::newRow("whole amount") << "Montant" << QByteArray("1500") << QVariant(1500.0) << "";
        QTest::newRow("centimes") << "Montant" << QByteArray("12500.75") << QVariant(12500.75)
                                  << "";
        QTest::newRow("one decimal") << "Montant" << QByteArray("0.5") << QVariant(0.5) << "";
        QTest::newRow("twelve digits")
            << "Montant" << QByteArray("999999999999.99") << QVariant(999999999999.99) << "";
        QTest::newRow("session count") << "NSession" << QByteArray("12") << QVariant(12) << "";
        QTest::newRow("comma for thousands")
            << "Montant" << QByteArray("\"1,000\"") << refused << "« 1,000 » n'est pas un montant";
        QTest::newRow("decimal comma") << "Montant" << QByteArray("\"12,500\"") << refused
                                       << "« 12,500 » n'est pas un montant";
        QTest::newRow("space for thousands")
            << "Montant" << QByteArray("1 000") << refused << "« 1 000 » n'est pas un montant";
        QTest::newRow("exponent") << "Montant" << QByteArray("1e5") << refused
                                  << "« 1e5 » n'est pas un montant";
        QTest::newRow("exponent with a comma")
            << "Montant" << QByteArray("\"2,5e3\"") << refused << "n'est pas un montant";
        QTest::newRow("negative exponent")
            << "Montant" << QByteArray("1e-5") << refused << "n'est pas un montant";
        // A minus sign is refused, as are three decimals, two points and a bare trailing point.
        QTest::newRow("negative amount")
            << "Montant" << QByteArray("-50") << refused << "« -50 » n'est pas un montant";
        QTest::newRow("three decimals")
            << "Montant" << QByteArray("10.125") << refused << "plus de deux décimales";
        QTest::newRow("two points")
            << "Montant" << QByteArray("1.2.3") << refused << "n'est pas un montant";
        QTest::newRow("bare point")
            << "Montant" << QByteArray("5.") << refused << "n'est pas un montant";
        QTest::newRow("huge amount") << "Montant" << QByteArray("99999999999999999999999")
                                     << refused << "montant trop grand";
        // NSession takes whole numbers only: no point, no sign, only ASCII digits, and nothing too
        // large.
        QTest::newRow("point in a count")
            << "NSession" << QByteArray("2.5") << refused << "« 2.5 » n'est pas un nombre entier";
        QTest::newRow("sign in a count")
            << "NSession" << QByteArray("+3") << refused << "n'est pas un nombre entier";
        QTest::newRow("huge count") << "NSession" << QByteArray("99999999999999999999999")
                                    << refused << "nombre trop grand";
        QTest::newRow("Arabic-Indic digits")
            << "NSession" << QByteArray("\xD9\xA3") << refused << "n'est pas un nombre entier";
    }

    void numberTexts()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, text);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        TestSchool school;
        Table &payments = school[tables::Paiement];
        QString error;
        const qint64 added = importCsv(
            payments, "NomPrénom," + field.toUtf8() + "\r\nBENALI," + text + "\r\n", &error);
        if (!stored.isValid()) {
            QCOMPARE(added, -1);
            QVERIFY2(error.startsWith("Ligne 2, champ « " + field + " » : ")
                         && error.contains(message),
                     qPrintable(error));
            // A refused value leaves no payment in the file.
            QCOMPARE(school.countInFile(tables::Paiement), 0);
            return;
        }
        QVERIFY2(added == 1, qPrintable(error));
        QVERIFY(payments.Refresh());
        payments.First();
        // Comparing as doubles lets the count 12 and the amounts match what was stored.
        QCOMPARE(payments.value(field).toDouble(), stored.toDouble());
    }

    void tabsAndMultiLineRemarksAreKept()
    {
        TestSchool school;
        Table &students = school[tables::Etudiant];
        QString error;
        // Lines end in a bare LF here. The tab stays in the one-line Nom, and the quoted LF stays
        // in Observation.
        QCOMPARE(importCsv(students, "Nom,Observation\nA\tB,\"l1\nl2\"\n", &error), 1);
        QCOMPARE(students.text(u"Nom"), "A\tB");
        QCOMPARE(students.text(u"Observation"), "l1\nl2");
    }

    void numbersAreWrittenPlain_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // No exponent, no trailing zeros, and negative zero written as 0.
        QTest::newRow("hundred thousand") << 100000.0 << "100000";
        QTest::newRow("large") << 1e21 << "1000000000000000000000";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("cents") << 1234.56 << "1234.56";
        QTest::newRow("negative zero") << -0.0 << "0";
    }

    // Export, " like " and the amount inputs all read the same plain text.
    void numbersAreWrittenPlain()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(plainNumber(amount), text);
        // The text must read back to itself. The export cell and a like filter must both use that
        // text.
        QCOMPARE(plainNumber(text.toDouble()), text);
        TestSchool school;
        Table &expenses = school[tables::Frais];
        QVERIFY(TestSchool::add(expenses, {{u"Type", "X"}, {u"Montant", amount}}) > 0);
        QVERIFY(exportCsv(expenses).contains("," + text.toUtf8() + ","));
        QVERIFY(expenses.SetFilter("Montant like '*" + text + "'"));
        QCOMPARE(expenses.RecordCount(), 1);
        // The amount input shows the same digits with a decimal comma.
        QCOMPARE(amountInputText(amount), QString(text).replace('.', ','));
    }

    void passwordsNeverLeave()
    {
        TestSchool school;
        Table &users = school[tables::Utilisateurs];
        QVERIFY(TestSchool::add(users,
                                {{u"Utilisateur", "ADMIN"},
                                 {u"Passe", "$argon2id$v=19$m=65536,t=2,p=1$c2VsAAAA$aGFzaA"},
                                 {u"Numéro", 1}})
                > 0);
        // The stored hash never appears: the Passe cell is empty. In this table Code comes first.
        QCOMPARE(exportCsv(users),
                 QByteArray("Code,Utilisateur,Passe,Type,Numéro\r\n"
                            "1,ADMIN,,,1\r\n"));
    }

    // The streaming form, as the command line runs it: rows go to the file as they are read,
    // and a fault on the last line still leaves nothing.
    void streamedImportIsAllOrNothing()
    {
        TestSchool school;
        QByteArray csv = "NomPrénom,DatePaiement,Montant,NSession\r\n";
        // 25000 good lines, followed by a last line whose NSession ends in x.
        for (int i = 0; i < 25000; ++i)
            csv += "ELEVE " + QByteArray::number(i) + ",15/01/2026,1500," + QByteArray::number(i)
                + "\r\n";
        const QByteArray bad = csv + "DERNIER,15/01/2026,1500,5000000000x\r\n";
        QBuffer input;
        input.setData(bad);
        input.open(QIODevice::ReadOnly);
        QString error;
        QCOMPARE(importCsv(school.db().store(), *Schema::table(tables::Paiement), input, &error),
                 qint64(-1));
        QVERIFY2(error.startsWith("Ligne 25002, champ « NSession »"), qPrintable(error));
        QCOMPARE(school.countInFile(tables::Paiement), 0);

        // A key beyond 32 bits is a number like any other.
        input.close();
        input.setData(csv + "DERNIER,15/01/2026,1500,5000000000\r\n");
        input.open(QIODevice::ReadOnly);
        std::vector<qint64> seen;
        ImportOptions options;
        // Progress is reported every 10000 lines, so 25001 lines give only 10000 and 20000.
        options.progress = [&seen](qint64 lines) {
            seen.push_back(lines);
        };
        QCOMPARE(importCsv(school.db().store(), *Schema::table(tables::Paiement), input, &error,
                           options),
                 qint64(25001));
        QCOMPARE(seen, (std::vector<qint64>{10000, 20000}));
        // 5000000000 is beyond 32 bits and is stored whole, both in the file and as read back.
        QCOMPARE(school.countInFile(tables::Paiement, "\"NSession\" = 5000000000"), 1);
        Table &payments = school[tables::Paiement];
        QVERIFY(payments.Refresh());
        QVERIFY(payments.Locate("NSession", {"5000000000"}));
        QCOMPARE(payments.integer(u"NSession"), Q_INT64_C(5000000000));
    }

    void keysAreAssignedByTheStore()
    {
        TestSchool school;
        Table &groups = school[tables::Groupe];
        QVERIFY(TestSchool::add(groups, {{u"Groupe", "A"}}) > 0);
        QString error;
        // Header in another order and the key column present: its values are not used.
        QCOMPARE(importCsv(groups, "Groupe,N°\nB,1\nC,1\n", &error), 2);
        // A already holds key 1, so B and C get 2 and 3. The 1 given for both in the N° column is
        // ignored, and the repeated value causes no refusal.
        QCOMPARE(school.countInFile(tables::Groupe, "\"N°\" = 3 AND Groupe = 'C'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestCsvExchange)
#include "tst_csvexchange.moc"
