#include "reportpreview.h"

#include "core/data/database.h"
#include "core/reports/reportrunner.h"
#include "core/startup/workfolder.h"
#include "gui/widgets/messages.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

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

} // namespace tavelo
