/*
 * Qt Test suite for the ways a report is produced: a preview through RunReport, a PDF through
 * saveReportPdf, a printer through prepareReport and renderReport, and the student file through
 * printStudentFile. Each test builds its own TestSchool. Report definitions come either from a
 * JSON file written into the school's reports folder or from the folder named by
 * TAVELO_SHIPPED_REPORTS. MessageScript answers dialogs, message boxes and file choosers, and it
 * records the messages and dialog names, so the tests check what a user would have seen.
 */
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/reportrunner.h"
#include "gui/reports/printfromscreen.h"
#include "gui/reports/reportpreview.h"
#include "gui/widgets/messages.h"
#include "support/files.h"
#include "support/testschool.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;
using tavelo::test::TestSchool;

// The preview a screen opens, and the words it gives when it cannot.
class TestReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewOrWords()
    {
        TestSchool school;
        QVERIFY2(school.isReady(), qPrintable(school.error()));
        QVERIFY(TestSchool::add(school[tables::Etudiant], {{fields::Etudiant::Nom, "BENALI"}}) > 0);
        // The reports folder may not exist in a new school; it is created so that the open below
        // can succeed.
        QDir().mkpath(school.folder().reportsFolder());
        QFile own(school.folder().reportsFolder() + "/ListeEtudiants.json");
        QVERIFY(own.open(QIODevice::WriteOnly));
        // Smallest working definition: a title, the Etudiant table, and one table block with a
        // single Nom column.
        own.write("{\"titre\": \"LISTE\", \"table\": \"Etudiant\", \"blocs\": [{\"tableau\": "
                  "\"Etudiant\", \"colonnes\": [{\"champ\": \"Nom\"}]}]}");
        own.close();

        MessageScript script;
        QString shown;
        // Records the name of the dialog that opened and rejects it, which ends the preview
        // without any clicks.
        script.answerDialog([&shown](QDialog &dialog) {
            shown = dialog.objectName();
            return int(QDialog::Rejected);
        });
        // A valid definition returns true, opens the dialog named ApercuEtat and shows no message.
        QVERIFY(RunReport(nullptr, school.db(), school.folder(), "ListeEtudiants"));
        QCOMPARE(shown, QString("ApercuEtat"));
        QVERIFY(script.messages().empty());

        QVERIFY(own.open(QIODevice::WriteOnly));
        // Truncated JSON. RunReport returns false, and its one message names the full path of the
        // broken file.
        own.write("{\"titre\": ");
        own.close();
        QVERIFY(!RunReport(nullptr, school.db(), school.folder(), "ListeEtudiants"));
        QCOMPARE(script.messages().size(), size_t(1));
        QVERIFY(script.messages()[0].text.contains(own.fileName()));
        // The dialog count is still 1, so the broken definition opened no preview.
        QCOMPARE(script.dialogs().size(), 1);

        // Saved as PDF with its progress window; a broken definition writes nothing.
        QTemporaryDir out;
        // The same broken definition makes saveReportPdf fail with a second message and create no
        // file.
        QVERIFY(!saveReportPdf(nullptr, school.db(), school.folder(), "ListeEtudiants",
                               out.filePath("a.pdf")));
        QCOMPARE(script.messages().size(), size_t(2));
        QVERIFY(!QFile::exists(out.filePath("a.pdf")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // A definition whose only block is a text block is enough to write the PDF.
        own.write(
            "{\"titre\": \"LISTE\", \"table\": \"Etudiant\", \"blocs\": [{\"texte\": \"a\"}]}");
        own.close();
        QVERIFY(saveReportPdf(nullptr, school.db(), school.folder(), "ListeEtudiants",
                              out.filePath("a.pdf")));
        QVERIFY(QFile::exists(out.filePath("a.pdf")));
    }

    // What the preview prints to: a printer, here one that writes a PDF.
    void printsOnAPrinter()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        QVERIFY(TestSchool::add(school[tables::Etudiant], {{fields::Etudiant::Nom, "KACI"}}) > 0);
        ReportRequest request;
        request.name = "ListeEtudiants";
        request.programReports = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        request.workFolderReports = school.folder().reportsFolder();
        PreparedReport prepared;
        QString message;
        // The lambda resolves each table name the report asks for to the school's table.
        QCOMPARE(prepareReport(
                     request, [&school](QStringView t) { return school.db().table(t); }, prepared,
                     &message),
                 ReportOutcome::Written);
        QTemporaryDir out;
        // Printer output is redirected to a PDF file so that the rendered pages can be read back
        // as text.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("printer.pdf"));
        QCOMPARE(renderReport(prepared.definition, prepared.inputs, printer, &message),
                 RenderResult::Done);
        const QString text = tavelo::test::pdfText(out.filePath("printer.pdf"), false);
        // Both the student's name and the page footer must appear; the extracted text is shown if
        // the check fails.
        QVERIFY2(text.contains("KACI") && text.contains("Page 1 / 1"), qPrintable(text));
    }

    // A list too long for the preview is offered to be saved instead, page after page.
    void longListIsSaved()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        Table &students = school[tables::Etudiant];
        const int nom = students.fieldIndex(fields::Etudiant::Nom);
        // 5001 rows, each sized to the table's fields and left default except Nom, which runs from
        // "ÉLÈVE 1" to "ÉLÈVE 5001" (i + 1).
        std::vector<std::vector<QVariant>> rows(
            5001, std::vector<QVariant>(students.def().fields.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i][size_t(nom)] = QStringLiteral("ÉLÈVE %1").arg(i + 1);
        QVERIFY(students.appendRows(rows));
        QCOMPARE(students.RecordCount(), 5001);
        const QString shipped = QStringLiteral(TAVELO_SHIPPED_REPORTS);
        QTemporaryDir out;
        MessageScript script;
        // Refusing the offer to save means nothing is produced, and RunReport returns false.
        script.answer(QMessageBox::No);
        QVERIFY(!RunReport(nullptr, school.db(), shipped, "ListeEtudiants"));
        // Accepting and giving a file name writes the list as text to that file, with no preview
        // dialog.
        script.answer(QMessageBox::Yes);
        script.answerFileName(out.filePath("longue.txt"));
        QVERIFY(RunReport(nullptr, school.db(), shipped, "ListeEtudiants"));
        QVERIFY(script.dialogs().isEmpty());
        QCOMPARE(script.messages().size(), size_t(2));
        // The first message states the 5001 lines.
        QVERIFY(script.messages()[0].text.contains("5001 lignes"));
        QFile file(out.filePath("longue.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The last row and the closing count are both in the file, so every row was written.
        QVERIFY(text.contains("ÉLÈVE 5001"));
        QVERIFY(text.contains("5001 étudiant(s)"));
    }

    // A screen's entry: nothing on an empty list; the student file with his payments in the
    // fifth lines, his turnover kept in his row, the saved lines untouched.
    void studentFileFromAScreen()
    {
        TestSchool school;
        QVERIFY(school.isReady());
        namespace E = fields::Etudiant;
        namespace PA = fields::Paiement;
        namespace P = fields::Parametres;
        // The NT5 line is set so that the test can check it is neither printed here nor changed by
        // the run.
        const int settings = TestSchool::add(school[tables::Parametres],
                                             {{P::NT1, "ÉCOLE"}, {P::NT5, "AGRÉMENT"}});
        QDir().mkpath(school.folder().reportsFolder());
        // The shipped definition is copied into the work folder, and setScreenReportFolder points
        // screen entries at that folder.
        QVERIFY(QFile::copy(QString(TAVELO_SHIPPED_REPORTS) + "/FichierEtudiant.json",
                            school.folder().reportsFolder() + "/FichierEtudiant.json"));
        setScreenReportFolder(school.folder());
        MessageScript script;
        // With no student rows, printStudentFile returns false without any dialog or message.
        QVERIFY(!printStudentFile(nullptr, school.db()));
        QVERIFY(script.dialogs().isEmpty());
        QVERIFY(script.messages().empty());

        const int ali = TestSchool::add(school[tables::Etudiant],
                                        {{E::Nom, "BENALI"}, {E::NomPrenom, "BENALI Ali"}});
        // Two payments: 1000.10 due and fully paid on day 2, then 500.20 due with 200.00 paid on
        // day 9, which leaves 300.20. DateFin is day + 20, which gives the 22nd and the 29th.
        for (const auto &[due, paid, day] :
             {std::tuple{1000.10, 1000.10, 2}, std::tuple{500.20, 200.0, 9}})
            QVERIFY(TestSchool::add(school[tables::Paiement],
                                    {{PA::CodeEtudiant, ali},
                                     {PA::Cours, "SOUTIENS"},
                                     {PA::Matiere, "PHYSIQUE"},
                                     {PA::CodeBadge, "AS2.PH.A"},
                                     {PA::Montant, due},
                                     {PA::Verse, paid},
                                     {PA::Reste, due - paid},
                                     {PA::DatePaiement, QDate(2026, 3, day)},
                                     {PA::DateDebut, QDate(2026, 3, day)},
                                     {PA::DateFin, QDate(2026, 3, day + 20)}})
                    > 0);
        // Makes the only student the current row, which printStudentFile prints.
        school[tables::Etudiant].First();
        QTemporaryDir out;
        script.answerFileName(out.filePath("fiche.txt"));
        // Inside the preview, triggers its save action, which takes the file name queued above,
        // then rejects the dialog.
        script.answerDialog([](QDialog &dialog) {
            if (QAction *save = dialog.findChild<QAction *>("saveReportAction"))
                save->trigger();
            return int(QDialog::Rejected);
        });
        QVERIFY(printStudentFile(nullptr, school.db()));
        QFile file(out.filePath("fiche.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // 09/03 is the payment and start date of the second payment; 22/03 is the end of the
        // first, day 2 + 20.
        QVERIFY2(text.contains("Le : 09/03/2026 | SOUTIENS | PHYSIQUE | AS2.PH.A"),
                 qPrintable(text));
        QVERIFY(text.contains("Le : 22/03/2026 | SOUTIENS | PHYSIQUE | AS2.PH.A"));
        // The NT5 line stored in the settings is not printed on the student file.
        QVERIFY(!text.contains("AGRÉMENT"));
        // 1500.30 is 1000.10 + 500.20, the sum of the amounts due and not of those paid (1200.10),
        // stored in the student's row.
        QCOMPARE(school.rowInFile(tables::Etudiant, ali).value("ChiffreAffaire").toDouble(),
                 1500.30);
        // The settings row still holds NT5 after the run.
        QCOMPARE(school.rowInFile(tables::Parametres, settings).value("NT5").toString(),
                 QString("AGRÉMENT"));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
