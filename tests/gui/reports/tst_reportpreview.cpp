#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/reportrunner.h"
#include "gui/reports/reportpreview.h"
#include "gui/widgets/messages.h"
#include "support/testschool.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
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
        QDir().mkpath(school.folder().reportsFolder());
        QFile own(school.folder().reportsFolder() + "/ListeEtudiants.json");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("{\"titre\": \"LISTE\", \"table\": \"Etudiant\", \"blocs\": [{\"tableau\": "
                  "\"Etudiant\", \"colonnes\": [{\"champ\": \"Nom\"}]}]}");
        own.close();

        MessageScript script;
        QString shown;
        script.answerDialog([&shown](QDialog &dialog) {
            shown = dialog.objectName();
            return int(QDialog::Rejected);
        });
        QVERIFY(RunReport(nullptr, school.db(), school.folder(), "ListeEtudiants"));
        QCOMPARE(shown, QString("ApercuEtat"));
        QVERIFY(script.messages().empty());

        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("{\"titre\": ");
        own.close();
        QVERIFY(!RunReport(nullptr, school.db(), school.folder(), "ListeEtudiants"));
        QCOMPARE(script.messages().size(), size_t(1));
        QVERIFY(script.messages()[0].text.contains(own.fileName()));
        QCOMPARE(script.dialogs().size(), 1);

        // Saved as PDF with its progress window; a broken definition writes nothing.
        QTemporaryDir out;
        QVERIFY(!SaveReportPdf(nullptr, school.db(), school.folder(), "ListeEtudiants",
                               out.filePath("a.pdf")));
        QCOMPARE(script.messages().size(), size_t(2));
        QVERIFY(!QFile::exists(out.filePath("a.pdf")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(
            "{\"titre\": \"LISTE\", \"table\": \"Etudiant\", \"blocs\": [{\"texte\": \"a\"}]}");
        own.close();
        QVERIFY(SaveReportPdf(nullptr, school.db(), school.folder(), "ListeEtudiants",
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
        QCOMPARE(prepareReport(
                     request, [&school](QStringView t) { return school.db().table(t); }, prepared,
                     &message),
                 ReportOutcome::Written);
        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("printer.pdf"));
        QCOMPARE(renderReport(prepared.definition, prepared.inputs, printer, &message),
                 RenderResult::Done);
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftotext"), {out.filePath("printer.pdf"), "-"});
        p.waitForFinished(60000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("KACI") && text.contains("Page 1 / 1"), qPrintable(text));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
