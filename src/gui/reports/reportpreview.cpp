/*
 * Turns a report name and a screen's values into a prepared report, then shows it in a print
 * preview or, for long lists, writes it straight to a file. Every RunReport overload ends in the
 * one that takes a table lookup function. prepareReport runs first, and any outcome other than
 * Written stops there with its message. The preview renders from the same prepared data on each
 * paint request. writeWithProgress serves the long-list path, the preview's save action and
 * saveReportPdf. handedOut starts false and becomes true only when a file was fully written or the
 * preview was accepted.
 */
#include "reportpreview.h"

#include "core/data/database.h"
#include "core/data/table.h"
#include "core/reports/reportrunner.h"
#include "core/startup/programfiles.h"
#include "gui/widgets/messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

namespace tavelo {

namespace {

// About a hundred and fifty pages: beyond, the preview would hold too much.
constexpr int LongListRows = 5000;

// Both the work folder's reports path and the running program's reports folder go into the
// request, so prepareReport can look in each.
ReportRequest requestFor(const QString &reportsFolder, const QString &name,
                         const QVariantMap &values)
{
    ReportRequest request;
    request.name = name;
    request.values = values;
    request.workFolderReports = reportsFolder;
    request.programReports = ProgramFiles::running().reportsFolder();
    return request;
}

// Writes with a progress window that offers to cancel; true when the file is whole.
bool writeWithProgress(QWidget *parent, const PreparedReport &prepared, const QString &path)
{
    QProgressDialog progress(
        QStringLiteral("Impression de « %1 » en cours…").arg(prepared.definition.name),
        QStringLiteral("Annuler"), 0, 100, parent);
    progress.setObjectName(QStringLiteral("ImpressionEnCours"));
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if writing lasts longer than 500 ms.
    progress.setMinimumDuration(500);
    QString message;
    const ReportOutcome outcome = writePreparedReport(
        prepared, path, reportFormatOfFile(path), &message, [&progress](qint64 done, qint64 total) {
            // Shows the percentage written: 250 of 1000 gives 25, and a total of zero shows 0
            // instead of dividing by zero. Events are processed so a Cancel click is seen, and
            // returning false asks the writer to stop.
            progress.setValue(total > 0 ? int(done * 100 / total) : 0);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    // reset hides the progress window before any warning appears over it.
    progress.reset();
    if (outcome == ReportOutcome::Written)
        return true;
    // A cancel was the clerk's own choice, so it gets no warning.
    if (outcome != ReportOutcome::Cancelled)
        Messages::warning(parent, message);
    return false;
}

} // namespace

bool RunReport(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
               const QVariantMap &values)
{
    return RunReport(parent, db, folder.reportsFolder(), name, values);
}

bool RunReport(QWidget *parent, Database &db, const QString &reportsFolder, const QString &name,
               const QVariantMap &values)
{
    // The lambda holds db by reference, so the lookup is valid only for the length of this call.
    return RunReport(
        parent, [&db](QStringView table) { return db.table(table); }, reportsFolder, name, values);
}

bool RunReport(QWidget *parent, const std::function<Table *(QStringView)> &tables,
               const QString &reportsFolder, const QString &name, const QVariantMap &values,
               bool *handedOut)
{
    // handedOut is cleared first, so every early return leaves it false.
    if (handedOut)
        *handedOut = false;
    PreparedReport prepared;
    QString message;
    // Any outcome but Written is shown as a warning with prepareReport's message, and nothing
    // opens.
    if (prepareReport(requestFor(reportsFolder, name, values), tables, prepared, &message)
        != ReportOutcome::Written) {
        Messages::warning(parent, message);
        return false;
    }
    // The preview holds every page in memory: a long list is written to a file instead, page
    // after page, with its progress.
    const Table *rows = tables(prepared.definition.table);
    // Badge reports always go to the preview, and a table the lookup does not return skips the
    // count. With LongListRows at 5000, a table of 5001 rows takes the file path.
    if (!prepared.definition.badge && rows && rows->RecordCount() > LongListRows) {
        // Any answer but Yes returns false with nothing written.
        if (Messages::question(
                parent,
                QStringLiteral("La liste compte %1 lignes : trop pour l'aperçu avant impression. "
                               "Enregistrer l'état dans un fichier (PDF, HTML, ODF ou texte) ?")
                    .arg(rows->RecordCount()))
            != QMessageBox::Yes)
            return false;
        QString path = Messages::saveFileName(parent, QStringLiteral("Enregistrer l'état"),
                                              name + QStringLiteral(".pdf"),
                                              QString::fromLatin1(ReportFileFilters));
        // An empty path is taken as the clerk backing out of the file choice.
        if (path.isEmpty())
            return false;
        // A name typed without a suffix gets .pdf, so reportFormatOfFile sees a known format:
        // "liste" becomes "liste.pdf".
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        const bool written = writeWithProgress(parent, prepared, path);
        if (handedOut)
            *handedOut = written;
        return written;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ApercuEtat"));
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression — %1").arg(name));
    // paintRequested can fire more than once while the preview is open. Each time, the pages are
    // rendered again from prepared, which lives until this function returns.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&prepared](QPrinter *target) {
                         QString error;
                         renderReport(prepared.definition, prepared.inputs, *target, &error);
                     });
    // Saving in the four formats, beside the preview's own print button.
    if (auto *bar = preview.findChild<QToolBar *>()) {
        // The separator divides the save action from the toolbar's own buttons.
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("Enregistrer sous . . ."));
        save->setObjectName(QStringLiteral("saveReportAction"));
        save->setToolTip(QStringLiteral("Enregistrer l'état en PDF, HTML, ODF ou texte"));
        QObject::connect(
            save, &QAction::triggered, &preview, [&preview, &prepared, name, handedOut] {
                QString path = Messages::saveFileName(
                    &preview, QStringLiteral("Enregistrer l'état"), name + QStringLiteral(".pdf"),
                    QString::fromLatin1(ReportFileFilters));
                if (path.isEmpty())
                    return;
                if (QFileInfo(path).suffix().isEmpty())
                    path += QStringLiteral(".pdf");
                // A save made from the preview counts as handed out even if the preview is then
                // closed unprinted.
                if (writeWithProgress(&preview, prepared, path) && handedOut)
                    *handedOut = true;
            });
    }
    // The preview's print button closes it as accepted once the pages went to the printer.
    if (Messages::exec(preview) == QDialog::Accepted && handedOut)
        *handedOut = true;
    // Returns true once the preview has opened, whether or not anything was printed; only
    // handedOut tells which.
    return true;
}

bool saveReportPdf(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
                   const QString &pdfPath, const QVariantMap &values)
{
    PreparedReport prepared;
    QString message;
    if (prepareReport(
            requestFor(folder.reportsFolder(), name, values),
            [&db](QStringView table) { return db.table(table); }, prepared, &message)
        != ReportOutcome::Written) {
        Messages::warning(parent, message);
        return false;
    }
    // Unlike RunReport, the path is used as given: no suffix is added and the row count is not
    // checked.
    return writeWithProgress(parent, prepared, pdfPath);
}

} // namespace tavelo
