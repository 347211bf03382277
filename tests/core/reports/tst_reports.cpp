/*
 * Renders reports from a small school to PDF and other formats, then checks their content by
 * reading them back with poppler tools, zbarimg and libzip. initTestCase fills the settings, two
 * students, three payments and two expenses. The test functions print reports by name through
 * request() and print(). Several of them check that printing leaves the screens' filters, sorts
 * and current rows, and the saved settings row, as they were. Amounts are compared through
 * money(), which turns the narrow and no-break spaces of formatMoney into ordinary spaces. All
 * tests share one school and one output folder, so a test that sets a filter, sort or custom
 * definition undoes it before it ends.
 */
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/schema.h"
#include "core/reports/badgenumber.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportrunner.h"
#include "core/reports/studentfile.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <zip.h>

using namespace tavelo;
using tavelo::test::pdfText;
using tavelo::test::TestSchool;

namespace P = tavelo::fields::Parametres;

// Reports rendered to PDF from a small school and read back with poppler's pdftotext, as a
// reader of the paper would see them.
class TestReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSchool> m_school;
    QTemporaryDir m_out;
    // Key of the first student; every payment is linked to it.
    int m_aliKey = -1;
    // Key of the third payment, the one the receipt and the student file print.
    int m_paymentKey = -1;

    // Both definition folders are set: the school's own reports folder and the shipped one.
    ReportRequest request(const QString &name, const QVariantMap &values = {})
    {
        ReportRequest r;
        r.name = name;
        r.values = values;
        r.workFolderReports = m_school->folder().reportsFolder();
        r.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        return r;
    }

    // Prints a report and returns its text; empty when nothing was written.
    QString print(const QString &name, const QVariantMap &values = {},
                  ReportOutcome expected = ReportOutcome::Written)
    {
        const QString pdf = m_out.filePath(name + ".pdf");
        // A file left by an earlier call is removed first, so it cannot be read back when this
        // call writes nothing.
        QFile::remove(pdf);
        QString message;
        const ReportOutcome outcome
            = printReportToPdf(request(name, values), m_school->db(), pdf, &message);
        if (outcome != expected) {
            qWarning() << "outcome" << int(outcome) << message;
            // A marker text that no caller looks for, so its contains checks fail and the warning
            // shows the outcome.
            return "<mauvais résultat>";
        }
        // Empty when nothing was written, as after NoRows.
        return QFile::exists(pdf) ? pdfText(pdf) : QString();
    }

    // Money as the report shows it, with ordinary spaces as pdftotext gives them back.
    static QString money(double amount)
    {
        QString s = formatMoney(amount);
        s.replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
        return s;
    }
    // The same space replacement as money(), applied to a whole read-back text.
    static QString plain(QString s)
    {
        return s.replace(QChar(0x202f), ' ').replace(QChar(0xa0), ' ');
    }

    // A snapshot of the settings fields the reports use, plus a hash of the logo bytes, so two
    // snapshots differ whenever any of them changes.
    QStringList settingsRow()
    {
        Table &settings = (*m_school)[tables::Parametres];
        QStringList row;
        for (QStringView f : {P::NT1, P::NT2, P::NT3, P::NT4, P::NT5, P::PI1, P::PI2, P::PI3,
                              P::PI4, P::PI5, P::TotalFraisMois, P::Mois, P::Date1, P::Date2})
            row << settings.findValue(QString(), f).toString();
        row << QString::number(qHash(settings.findValue(QString(), P::LOGO).toByteArray()));
        return row;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // TAVELO_KEEP_REPORTS=1 keeps the printed files, to look at them.
        m_out.setAutoRemove(qEnvironmentVariableIsEmpty("TAVELO_KEEP_REPORTS"));
        m_school = std::make_unique<TestSchool>();
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // pdftotext must be installed, since every printed text is read back through it.
        QVERIFY(!QStandardPaths::findExecutable("pdftotext").isEmpty());
        TestSchool &s = *m_school;
        // logoIsPrinted looks for this 60 by 40 size in the PDF's image list.
        QImage logo(60, 40, QImage::Format_RGB32);
        logo.fill(QColor(30, 60, 120));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "BMP");
        // NT4, PI2, PI3 and PI5 stay unset.
        QVERIFY(TestSchool::add(s[tables::Parametres],
                                {{P::NT1, "ÉCOLE LES ÉTOILES"},
                                 {P::NT2, "Cours de soutien et de perfectionnement"},
                                 {P::NT3, "12, rue des Frères Bouadou — Oran"},
                                 {P::NT5, "Agrément n° 42/2016"},
                                 {P::PI1, "Tél. 041 00 00 00"},
                                 {P::PI4, "Merci de votre confiance"},
                                 {P::Mois, "Janvier"},
                                 {P::LOGO, png}})
                > 0);
        namespace E = tavelo::fields::Etudiant;
        Table &students = s[tables::Etudiant];
        m_aliKey = TestSchool::add(students,
                                   {{E::NBadge, "ET0001"},
                                    {E::Nom, "BENALI"},
                                    {E::Prenom, "Ali"},
                                    {E::NomPrenom, "BENALI Ali"},
                                    {E::Categorie, "ET"},
                                    {E::NiveauScolaire, "AS3"},
                                    {E::DateInscription, QDate(2026, 9, 14)},
                                    {E::Telephone, "0550 11 22 33"}});
        TestSchool::add(students,
                        {{E::NBadge, "ET0002"},
                         {E::Nom, "KACI"},
                         {E::Prenom, "Nour"},
                         {E::NomPrenom, "KACI Nour"},
                         {E::Categorie, "EN"},
                         {E::NiveauScolaire, "AP5"},
                         {E::DateInscription, QDate(2026, 10, 2)},
                         {E::Telephone, "0661 44 55 66"}});
        namespace PA = tavelo::fields::Paiement;
        Table &payments = s[tables::Paiement];
        auto pay
            = [&](int student, const QString &name, double due, double paid, const QDate &from) {
                  return TestSchool::add(payments,
                                         {{PA::CodeEtudiant, student},
                                          {PA::Badge, "ET0001"},
                                          {PA::NomPrenom, name},
                                          {PA::CodeCours, 1},
                                          {PA::Cours, "SOUTIENS"},
                                          {PA::Matiere, "MATHÉMATIQUES"},
                                          {PA::CodeBadge, "AS3-MA-A"},
                                          {PA::DateDebut, from},
                                          {PA::DateFin, from.addDays(27)},
                                          {PA::NSession, 8},
                                          {PA::Montant, due},
                                          {PA::Verse, paid},
                                          {PA::Reste, due - paid},
                                          {PA::DatePaiement, from}});
              };
        // Amounts whose floating sum drifts: only whole centimes give 0,30.
        pay(m_aliKey, "BENALI Ali", 0.10, 0.10, QDate(2026, 11, 2));
        // Totals over the three payments: due 0.10 + 0.20 + 12500.75 = 12501.05, paid 0.10 + 0.10
        // + 10000.50 = 10000.70, rest 0 + 0.10 + 2500.25 = 2500.35.
        pay(m_aliKey, "BENALI Ali", 0.20, 0.10, QDate(2026, 12, 1));
        m_paymentKey = pay(m_aliKey, "BENALI Ali", 12500.75, 10000.50, QDate(2026, 12, 7));
        QVERIFY(m_paymentKey > 0);
        namespace F = tavelo::fields::Frais;
        Table &expenses = s[tables::Frais];
        // Two expenses on the same day, whose total is 45000 + 1234.56 = 46234.56.
        for (auto [type, amount] : {std::pair{"Loyer", 45000.0}, std::pair{"Fournitures", 1234.56}})
            QVERIFY(TestSchool::add(expenses,
                                    {{F::Type, type},
                                     {F::Date, QDate(2026, 12, 10)},
                                     {F::Fournisseur, "PAPETERIE ZAHRA"},
                                     {F::TypeDocument, "Facture"},
                                     {F::ModePaiement, "ESPÈCES . ."},
                                     {F::NPMontant, QString("PAYÉ ") + type},
                                     {F::Montant, amount},
                                     {F::Mois, "12"},
                                     {F::Annee, "2026"}})
                    > 0);
    }

    // Every shipped definition reads without a fault.
    void shippedDefinitionsLoad()
    {
        const QDir dir(QStringLiteral(TAVELO_SHIPPED_REPORTS));
        const QStringList files = dir.entryList({"*.json"});
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            QString error;
            // Each definition must load and its base name must belong to the catalogue.
            QVERIFY2(loadReportDefinition(dir.filePath(file), &error), qPrintable(error));
            QVERIFY2(isCatalogueReport(QFileInfo(file).completeBaseName()), qPrintable(file));
        }
    }

    void headerFooterAndPages()
    {
        // The header and footer come from the settings row; the registration date is expected in
        // day/month/year form.
        const QString text = print("ListeEtudiants");
        for (const char *expected :
             {"ÉCOLE LES ÉTOILES", "Cours de soutien et de perfectionnement", "Agrément n° 42/2016",
              "Tél. 041 00 00 00", "Merci de votre confiance", "LISTE DES ÉTUDIANTS", "Page 1 / 1",
              "BENALI", "KACI", "0550 11 22 33", "14/09/2026", "2 étudiant(s)"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // The list follows the screen's filter and sort, and leaves them as they were.
    void listFollowsTheScreen()
    {
        Table &students = (*m_school)[tables::Etudiant];
        // The pattern is lower case while the stored name is capitalised, so the like comparison
        // ignores case.
        QVERIFY(students.SetFilter("NomPrénom like '*nour*'"));
        QString text = print("ListeEtudiants");
        QVERIFY(text.contains("KACI"));
        QVERIFY(!text.contains("BENALI"));
        QVERIFY(text.contains("1 étudiant(s)"));
        // Printing must leave the screen's filter text as it was.
        QCOMPARE(students.filterText(), QString("NomPrénom like '*nour*'"));
        students.ClearFilter();
        QVERIFY(students.SetSort("Nom DESC"));
        text = print("ListeEtudiants");
        // With a descending sort on the family name, K comes before B in the printed list.
        QVERIFY(text.indexOf("KACI") < text.indexOf("BENALI"));
        // Restores the default order for the tests that follow.
        QVERIFY(students.SetSort(QString()));
    }

    void paymentListTotalsInCentimes()
    {
        const QString text = print("ListePaiement",
                                   {{"Date1", QDate(2026, 11, 1)}, {"Date2", QDate(2026, 12, 31)}});
        QVERIFY(text.contains("Période du 01/11/2026 au 31/12/2026"));
        const QStringList lines = text.split('\n');
        // The first line holding TOTAL must carry all three sums: due, paid and rest.
        const auto total = std::find_if(lines.begin(), lines.end(),
                                        [](const QString &l) { return l.contains("TOTAL"); });
        QVERIFY(total != lines.end());
        for (double amount : {12501.05, 10000.70, 2500.35})
            QVERIFY2(total->contains(money(amount)), qPrintable(*total + " / " + money(amount)));
        // The payment's reference is printed as PAM000 followed by its key.
        QVERIFY(text.contains("PAM000" + QString::number(m_paymentKey)));
        QVERIFY(text.contains("3 paiement(s)"));
        // Without a period the line is left out.
        QVERIFY(!print("ListePaiement").contains("Période"));
    }

    // The receipt of the chosen payment, with its student found without moving the list.
    void receipt()
    {
        Table &payments = (*m_school)[tables::Paiement];
        Table &students = (*m_school)[tables::Etudiant];
        // The chosen payment becomes current, and the students are moved to their last row. The
        // receipt must then find its student by the payment's link, not by the student list's
        // position.
        QVERIFY(payments.locateKey(m_paymentKey));
        students.Last();
        const int studentRow = students.currentPosition();
        const QString text = print("FichierPaiement");
        for (const QString &expected :
             {QString("REÇU DE PAIEMENT"), QString("BENALI Ali"), QString("0550 11 22 33"),
              QString("AS3-MA-A"), QString("du 07/12/2026 au 03/01/2027"), money(12500.75),
              money(10000.50), money(2500.25), QString("07/12/2026"),
              QString("Cachet et signature"), QString("ÉCOLE LES ÉTOILES")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // 0.20 is another payment's due amount; its absence shows that only the chosen payment is
        // printed.
        QVERIFY(!text.contains(money(0.20)));
        QCOMPARE(students.currentPosition(), studentRow);
        QCOMPARE(payments.value(fields::Paiement::Code).toInt(), m_paymentKey);
    }

    void expensesOfTheDay()
    {
        const QString text = print("Frais");
        QVERIFY(text.contains("Journée du 10/12/2026"));
        QVERIFY(text.contains("PAPETERIE ZAHRA"));
        // The total of the two expenses.
        QVERIFY2(text.contains(money(46234.56)), qPrintable(text));
        QVERIFY(text.contains("2 dépense(s)"));
        // The remark says who or what was paid, in the day's list and the month's.
        const QString month = print("FraisMois2", {{"Mois", "Décembre"}});
        QVERIFY(month.contains("Décembre 2026"));
        for (const QString &t : {text, month})
            QVERIFY2(t.contains("PAYÉ Loyer") && t.contains("PAYÉ Fournitures"), qPrintable(t));
    }

    // A list without rows prints nothing and says so; a sub-list without rows says it on paper.
    void nothingToPrint()
    {
        Table &expenses = (*m_school)[tables::Frais];
        // No expense has this type, so the list is empty: the outcome is NoRows, no file is left
        // and the message says there is nothing to print.
        QVERIFY(expenses.SetFilter("Type like 'Électricité'"));
        QString message;
        const QString pdf = m_out.filePath("vide.pdf");
        QCOMPARE(printReportToPdf(request("Frais"), m_school->db(), pdf, &message),
                 ReportOutcome::NoRows);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(message.contains("rien à imprimer"));
        expenses.ClearFilter();

        // A definition in the school's folder is used instead of the shipped one. Its Paiement
        // block asks for the current student's payments in a subject that none has, so the
        // sub-list is empty and NoInformationText is printed in its place.
        QDir().mkpath(m_school->folder().reportsFolder());
        QFile own(m_school->folder().reportsFolder() + "/ListeEtudiants.json");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("{\"titre\": \"FICHE\", \"table\": \"Etudiant\", \"blocs\": [\n"
                  "            {\"tableau\": \"Paiement\", \"où\": \"CodeEtudiant like "
                  "'{Etudiant.Code}' and Matiere like 'CHIMIE'\",\n"
                  "             \"colonnes\": [{\"champ\": \"Montant\"}]}]}");
        own.close();
        const QString text = print("ListeEtudiants");
        // Removed at once, so later tests print the shipped list again.
        own.remove();
        QVERIFY2(text.contains(NoInformationText.toString()), qPrintable(text));
    }

    void brokenDefinitions_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        // The colon is missing after "table" on the second line, and the message must name that
        // line.
        QTest::newRow("not json") << QByteArray("{\"titre\": \"A\",\n\"table\" \"Etudiant\"}")
                                  << "ligne 2";
        QTest::newRow("unknown table")
            << QByteArray("{\"table\": \"Élèves\", \"blocs\": [{\"texte\": \"a\"}]}")
            << "table inconnue : Élèves";
        QTest::newRow("unknown field")
            << QByteArray("{\"table\": \"Etudiant\", \"blocs\": [{\"texte\": \"{Etudiant.Age}\"}]}")
            << "champ inconnu : Etudiant.Age";
        // An unknown column is expected to be reported by its field name.
        QTest::newRow("unknown column")
            << QByteArray("{\"table\": \"Etudiant\", \"blocs\": [{\"tableau\": \"Etudiant\", "
                          "\"colonnes\": [{\"champ\": \"Age\"}]}]}")
            << "Age";
        // The field reference is never closed.
        QTest::newRow("open brace")
            << QByteArray("{\"table\": \"Etudiant\", \"blocs\": [{\"texte\": \"{Etudiant.Nom\"}]}")
            << "accolade";
    }

    // A missing or broken definition is refused in words that name the file; nothing is written.
    void brokenDefinitions()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        QDir().mkpath(m_school->folder().reportsFolder());
        // Written into the school's folder, so the broken content is read instead of the shipped
        // definition.
        const QString path = m_school->folder().reportsFolder() + "/ListeProfesseurs.json";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QString message;
        const QString pdf = m_out.filePath("casse.pdf");
        const ReportOutcome outcome
            = printReportToPdf(request("ListeProfesseurs"), m_school->db(), pdf, &message);
        // Removed before the checks, because a failing check returns at once and would leave the
        // file for the next row.
        QFile::remove(path);
        QCOMPARE(outcome, ReportOutcome::Failed);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY2(message.contains(path) && message.contains(fault), qPrintable(message));
    }

    void missingAndUnknown()
    {
        ReportRequest r = request("ListeEtudiants");
        // The program folder does not exist, so the shipped definition cannot be found: the
        // outcome is Failed and the message names the file.
        r.programReports = m_out.filePath("nulle-part");
        QString message;
        QCOMPARE(printReportToPdf(r, m_school->db(), m_out.filePath("x.pdf"), &message),
                 ReportOutcome::Failed);
        QVERIFY2(message.contains("introuvable") && message.contains("ListeEtudiants.json"),
                 qPrintable(message));
        // A name outside the catalogue gives UnknownReport rather than Failed.
        QCOMPARE(printReportToPdf(request("Bulletin"), m_school->db(), m_out.filePath("x.pdf"),
                                  &message),
                 ReportOutcome::UnknownReport);
        QVERIFY(message.contains("Bulletin"));
        QVERIFY(!QFile::exists(m_out.filePath("x.pdf")));
    }

    // The student file: his latest payment heads the page, the payment ending first closes it,
    // his debt and turnover added in whole centimes.
    void studentFile()
    {
        Table &students = (*m_school)[tables::Etudiant];
        Table &payments = (*m_school)[tables::Paiement];
        // Computed from the payments alone. The latest payment is the third, and the first to end
        // is the first payment, 27 days after its start.
        const StudentFileValues v = studentFileValues(payments, m_aliKey);
        QCOMPARE(v.latestPayment, QString("Le : 07/12/2026 | SOUTIENS | MATHÉMATIQUES | AS3-MA-A"));
        QCOMPARE(v.firstEnding, QString("Le : 29/11/2026 | SOUTIENS | MATHÉMATIQUES | AS3-MA-A"));
        // The debt 250035 centimes is 2500.35, the sum of the rests; the turnover 1250105 is
        // 12501.05, the sum of the dues.
        QCOMPARE(v.debt.centimes(), 250035);
        QCOMPARE(v.turnover.centimes(), 1250105);
        QVERIFY(students.locateKey(m_aliKey));
        const QString text = print("FichierEtudiant", v.reportValues());
        for (const QString &expected :
             {v.latestPayment, v.firstEnding, money(2500.35), money(12501.05),
              QString("FICHE DE L'ÉTUDIANT"), QString("PAM000") + QString::number(m_paymentKey)})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // This settings line is printed by the student list but not by the student file.
        QVERIFY(!text.contains("Agrément n° 42/2016"));
    }

    void studentFileWithoutPayments()
    {
        Table &students = (*m_school)[tables::Etudiant];
        // The second student, who has no payments.
        QVERIFY(students.Locate("NBadge", {"ET0002"}));
        const StudentFileValues v
            = studentFileValues((*m_school)[tables::Paiement], students.integer(u"Code"));
        QCOMPARE(v.latestPayment, NoInformationText.toString());
        QCOMPARE(v.firstEnding, NoInformationText.toString());
        const QString text = print("FichierEtudiant", v.reportValues());
        // In the header, the footer, and for the courses and the payments.
        QCOMPARE(text.count(NoInformationText.toString()), 4);
        QVERIFY(text.contains("KACI Nour"));
        QVERIFY(text.contains("Tél. 041 00 00 00"));
    }

    // Printing hands its values to the report: the settings row, in memory and in the file,
    // stays what the school saved.
    void settingsRowUnchanged()
    {
        // The prints below pass values named like settings fields: Mois, TotalFraisMois, Date1 and
        // Date2. Afterwards both the row in memory and the stored row must keep the saved values.
        const QStringList before = settingsRow();
        print("ListePaiement", {{"Date1", QDate(2026, 11, 1)}, {"Date2", QDate(2026, 12, 31)}});
        print("FraisMois2", {{"Mois", "Décembre"}, {"TotalFraisMois", 99.0}});
        print("FichierPaiement");
        print("FichierEtudiant",
              studentFileValues((*m_school)[tables::Paiement], m_aliKey).reportValues());
        QCOMPARE(settingsRow(), before);
        QCOMPARE(m_school->countInFile(tables::Parametres,
                                       "\"NT5\" = 'Agrément n° 42/2016' and "
                                       "\"Mois\" = 'Janvier' and \"Date1\" is null"),
                 1);
    }

    // A cancelled print leaves no file behind, and reports how far it went.
    void cancelLeavesNoFile()
    {
        const QString pdf = m_out.filePath("annule.pdf");
        QString message;
        qint64 seenTotal = 0;
        // The progress callback returns false on its first call, which cancels the print. Its
        // total is 2, the number of students.
        const ReportOutcome outcome
            = printReportToPdf(request("ListeEtudiants"), m_school->db(), pdf, &message,
                               [&seenTotal](qint64, qint64 total) {
                                   seenTotal = total;
                                   return false;
                               });
        QCOMPARE(outcome, ReportOutcome::Cancelled);
        QCOMPARE(seenTotal, 2);
        QVERIFY(!QFile::exists(pdf));
        // No partial file with the same name prefix may remain either.
        QVERIFY(QDir(m_out.path()).entryList({"annule*"}).isEmpty());
    }

    // Runs a program found on the path, waits up to 60 seconds and returns what it wrote to
    // standard output.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(program), arguments);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The badge of the chosen student on a card-sized page, its bar code read back by a scanner's
    // decoder from the page drawn as a picture; every student's badge, ten to an A4 sheet.
    void badges()
    {
        QVERIFY2(!QStandardPaths::findExecutable("zbarimg").isEmpty(),
                 "zbarimg manquant : lancez scripts/install-deps.sh");
        Table &students = (*m_school)[tables::Etudiant];
        // The single badge is printed for the current student, here the last one.
        students.Last();
        const QString pdf = m_out.filePath("badge.pdf");
        QString message;
        QCOMPARE(printReportToPdf(request("BadgeEtudiants"), m_school->db(), pdf, &message),
                 ReportOutcome::Written);
        const QString text = pdfText(pdf);
        for (const char *expected : {"KACI Nour", "AP5", "N° ET0002", "ÉCOLE LES ÉTOILES"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        QVERIFY(!text.contains("BENALI"));
        // 243 by 153 points is about 85.7 by 54.0 millimetres, at 72 points to the inch.
        QVERIFY(run("pdfinfo", {pdf}).contains("243 x 153 pts"));
        // Drawn at 300 dots per inch into one PNG, so zbarimg can decode the bar code.
        run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, m_out.filePath("badge")});
        QCOMPARE(run("zbarimg", {"-q", m_out.filePath("badge.png")}).trimmed(),
                 QString("CODE-128:ET0002"));

        const QString all = m_out.filePath("badges.pdf");
        // TousLesBadges prints every student's badge on one A4 sheet.
        QCOMPARE(printReportToPdf(request("BadgeEtudiants", {{"TousLesBadges", true}}),
                                  m_school->db(), all, &message),
                 ReportOutcome::Written);
        QVERIFY(run("pdfinfo", {all}).contains("(A4)"));
        run("pdftoppm", {"-r", "300", "-png", "-singlefile", all, m_out.filePath("badges")});
        QStringList codes
            = run("zbarimg", {"-q", m_out.filePath("badges.png")}).trimmed().split('\n');
        // Sorted so the test does not depend on the order of the badges on the sheet.
        codes.sort();
        QCOMPARE(codes, QStringList({"CODE-128:ET0001", "CODE-128:ET0002"}));
        // Printing every badge leaves the current student, the second of two, where it was.
        QCOMPARE(students.currentPosition(), 1);
    }

    // The typed text is reduced to its digits and padded to four: 42 gives 0042, leading zeros are
    // dropped back to four digits, and five digits stay as typed. A line end and letters before
    // the digits are ignored. Letters among the digits, a name, all zeros or nothing give no
    // number.
    void scannedBadges_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("badge");
        QTest::newRow("as printed") << "0042"
                                    << "0042";
        QTest::newRow("with Enter's line end") << "0042\r\n"
                                               << "0042";
        QTest::newRow("without zeros") << "42"
                                       << "0042";
        QTest::newRow("more zeros") << "000000042"
                                    << "0042";
        QTest::newRow("scanner prefix") << "BDG0042"
                                        << "0042";
        QTest::newRow("five digits") << "10042"
                                     << "10042";
        QTest::newRow("a name") << "BENALI"
                                << "";
        QTest::newRow("letters inside") << "00A42"
                                        << "";
        QTest::newRow("zero") << "0000"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void scannedBadges()
    {
        QFETCH(QString, typed);
        QFETCH(QString, badge);
        QCOMPARE(scannedBadgeNumber(typed).value_or(QString()), badge);
        // The condition is a like on the given field with the reduced number, and there is none
        // when no number is found.
        QCOMPARE(scannedBadgeCondition(u"NBadge", typed).value_or(Where()).text(),
                 badge.isEmpty() ? QString() : "NBadge like '" + badge + "'");
    }

    // Besides PDF, the same report saved as HTML, ODF text and plain text, read back.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("HTML") << "liste.html";
        QTest::newRow("ODF") << "liste.odt";
        QTest::newRow("texte") << "liste.txt";
    }
    void otherFormats()
    {
        QFETCH(QString, file);
        const QString path = m_out.filePath(file);
        QString message;
        // The format is chosen from the file's extension, and tables are looked up directly in the
        // database.
        QCOMPARE(printReportToFile(
                     request("ListePaiement",
                             {{"Date1", QDate(2026, 11, 1)}, {"Date2", QDate(2026, 12, 31)}}),
                     [this](QStringView t) { return m_school->db().table(t); }, path,
                     reportFormatOfFile(path), &message),
                 ReportOutcome::Written);
        QString text;
        // An ODF text file is a zip archive; its text lives in content.xml, read here with libzip.
        if (file.endsWith(".odt")) {
            int error = 0;
            zip_t *zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
            QVERIFY(zip);
            zip_stat_t st;
            QVERIFY(zip_stat(zip, "content.xml", 0, &st) == 0);
            // The buffer is sized from zip_stat, and the read must fill it completely.
            QByteArray xml(qsizetype(st.size), '\0');
            zip_file_t *entry = zip_fopen(zip, "content.xml", 0);
            QVERIFY(entry);
            QCOMPARE(zip_fread(entry, xml.data(), st.size), zip_int64_t(st.size));
            zip_fclose(entry);
            zip_close(zip);
            text = QString::fromUtf8(xml);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(f.readAll());
        }
        if (!file.endsWith(".txt"))
            text.replace(QRegularExpression("<[^>]*>"), " ");
        text = plain(text);
        for (const QString &expected :
             {QString("ÉCOLE LES ÉTOILES"), QString("LISTE DES PAIEMENTS"),
              QString("Période du 01/11/2026 au 31/12/2026"), QString("BENALI Ali"),
              QString("Tél. 041 00 00 00"), QString("TOTAL"), money(12501.05), money(10000.70),
              money(2500.35), QString("3 paiement(s)")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text.left(3000)));
        if (file.endsWith(".txt")) {
            // The totals stand on one line, under their columns.
            const QStringList lines = text.split('\n');
            const auto total = std::find_if(lines.begin(), lines.end(),
                                            [](const QString &l) { return l.startsWith("TOTAL"); });
            QVERIFY(total != lines.end());
            // The rest is the last column, so the total line ends with its sum.
            QVERIFY(total->endsWith(money(2500.35)));
            QVERIFY(total->contains(money(12501.05)));
        }
    }

    // The logo lands on the page as a picture.
    void logoIsPrinted()
    {
        const QString pdf = m_out.filePath("logo.pdf");
        QString message;
        QCOMPARE(printReportToPdf(request("ListeEtudiants"), m_school->db(), pdf, &message),
                 ReportOutcome::Written);
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdfimages"), {"-list", pdf});
        p.waitForFinished(60000);
        const QString list = QString::fromUtf8(p.readAllStandardOutput());
        // In pdfimages' list, width 60 and height 40 are the logo's size.
        QVERIFY2(list.contains(" 60    40 "), qPrintable(list));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
