#include "reportpreview.h"

#include "core/data/database.h"
#include "core/reports/reportrunner.h"
#include "core/startup/workfolder.h"
#include "gui/widgets/messages.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace tavelo {

bool RunReport(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
               const QVariantMap &values)
{
    ReportRequest request;
    request.name = name;
    request.values = values;
    request.workFolderReports = folder.reportsFolder();
    request.programReports = QCoreApplication::applicationDirPath() + QStringLiteral("/Imprimer");
    PreparedReport prepared;
    QString message;
    if (prepareReport(
            request, [&db](QStringView table) { return db.table(table); }, prepared, &message)
        != ReportOutcome::Written) {
        Messages::warning(parent, message);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ApercuEtat"));
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression — %1").arg(name));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&prepared](QPrinter *target) {
                         QString error;
                         renderReport(prepared.definition, prepared.inputs, *target, &error);
                     });
    Messages::exec(preview);
    return true;
}

bool SaveReportPdf(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
                   const QString &pdfPath, const QVariantMap &values)
{
    ReportRequest request;
    request.name = name;
    request.values = values;
    request.workFolderReports = folder.reportsFolder();
    request.programReports = QCoreApplication::applicationDirPath() + QStringLiteral("/Imprimer");
    QProgressDialog progress(QStringLiteral("Impression de « %1 » en cours…").arg(name),
                             QStringLiteral("Annuler"), 0, 100, parent);
    progress.setObjectName(QStringLiteral("ImpressionEnCours"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QString message;
    const ReportOutcome outcome
        = printReportToPdf(request, db, pdfPath, &message, [&progress](qint64 done, qint64 total) {
              progress.setValue(total > 0 ? int(done * 100 / total) : 0);
              QCoreApplication::processEvents();
              return !progress.wasCanceled();
          });
    progress.reset();
    if (outcome == ReportOutcome::Written)
        return true;
    if (outcome != ReportOutcome::Cancelled)
        Messages::warning(parent, message);
    return false;
}

} // namespace tavelo
