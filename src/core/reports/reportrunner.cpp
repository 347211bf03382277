/*
 * Turns a report request into a written file. prepareReport checks the name against the catalogue
 * and loads the definition. It then requires the main table to be open and to have rows, and fills
 * the inputs from the request's values and the settings table. writePreparedReport renders to PDF,
 * to plain text, or to HTML/ODF through a text document, always into a QSaveFile. The printReport
 * entry points chain the two, so a failed preparation returns its outcome without opening any
 * file; the file is committed only after a complete render.
 */
#include "reportrunner.h"

#include "core/data/database.h"
#include "core/data/schema.h"
#include "core/startup/version.h"
#include "reportcatalogue.h"
#include "reportdocument.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavelo {

ReportOutcome prepareReport(const ReportRequest &request, const TableSource &tables,
                            PreparedReport &out, QString *message)
{
    // An unknown name is refused before any definition is looked for; the message lists the whole
    // catalogue, so the caller can show the valid names.
    if (!isCatalogueReport(request.name)) {
        *message = QStringLiteral("État inconnu : « %1 ». Les états sont : %2.")
                       .arg(request.name, reportCatalogue().join(QStringLiteral(", ")));
        return ReportOutcome::UnknownReport;
    }
    // Both report folders are handed on; which file is used is left to reportDefinitionPath.
    const QString path
        = reportDefinitionPath(request.name, request.workFolderReports, request.programReports);
    auto definition = loadReportDefinition(path, message);
    if (!definition)
        return ReportOutcome::Failed;
    Table *main = tables(definition->table);
    if (!main) {
        *message = QStringLiteral("La table %1 n'est pas ouverte.").arg(definition->table);
        return ReportOutcome::Failed;
    }
    // An empty main table stops here with NoRows, before anything is moved into out.
    if (main->RecordCount() == 0) {
        *message = QStringLiteral("L'état « %1 » n'a rien à imprimer : la table %2 n'a aucune "
                                  "ligne à montrer. Aucun fichier n'est écrit.")
                       .arg(request.name, definition->table);
        return ReportOutcome::NoRows;
    }
    out.definition = std::move(*definition);
    out.inputs.sources.values = request.values;
    out.inputs.sources.table = tables;
    // A missing settings table is not an error: the print settings are then not read, and the
    // header and footer stay as the inputs held them.
    if (Table *settings = tables(tables::Parametres))
        readPrintSettings(*settings, out.inputs);
    // A report that shows its own text in the header's or footer's last line is handed it:
    // the saved lines stay as they are.
    while (out.inputs.header.size() < 5)
        out.inputs.header << QString();
    while (out.inputs.footer.size() < 5)
        out.inputs.footer << QString();
    // The padding above makes index 4 exist even when the settings held fewer lines; for example,
    // a two-line header gains three empty ones. contains is checked so that a request without NT5
    // keeps the saved fifth line instead of blanking it.
    if (request.values.contains(QStringLiteral("NT5")))
        out.inputs.header[4] = request.values.value(QStringLiteral("NT5")).toString();
    if (request.values.contains(QStringLiteral("PI5")))
        out.inputs.footer[4] = request.values.value(QStringLiteral("PI5")).toString();
    return ReportOutcome::Written;
}

ReportOutcome printReportToPdf(const ReportRequest &request, Database &db, const QString &pdfPath,
                               QString *message, const ReportProgress &progress)
{
    // Adapts the open database to a TableSource; the lambda holds db by reference, so the database
    // must stay alive for the whole call.
    return printReportToPdf(
        request, [&db](QStringView name) { return db.table(name); }, pdfPath, message, progress);
}

ReportFormat reportFormatOfFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return ReportFormat::Html;
    if (suffix == u"odt")
        return ReportFormat::Odt;
    if (suffix == u"txt")
        return ReportFormat::Text;
    // The suffix is lowered first, so "LISTE.HTM" gives Html; any other suffix, or none, falls to
    // PDF.
    return ReportFormat::Pdf;
}

ReportOutcome printReportToPdf(const ReportRequest &request, const TableSource &tables,
                               const QString &pdfPath, QString *message,
                               const ReportProgress &progress)
{
    return printReportToFile(request, tables, pdfPath, ReportFormat::Pdf, message, progress);
}

ReportOutcome printReportToFile(const ReportRequest &request, const TableSource &tables,
                                const QString &path, ReportFormat format, QString *message,
                                const ReportProgress &progress)
{
    PreparedReport prepared;
    const ReportOutcome ready = prepareReport(request, tables, prepared, message);
    // NoRows, UnknownReport and Failed from preparation are passed straight back, and no file is
    // opened for them.
    if (ready != ReportOutcome::Written)
        return ready;
    return writePreparedReport(prepared, path, format, message, progress);
}

namespace {

// Every page allocates and frees its drawing buffers. By default glibc gives freed memory back
// to the system at once and faults it in again for the next page: half the time of a long list
// went there. Keeping some of it (still bounded) for the rest of the run avoids that.
void keepPageMemory()
{
#ifdef __GLIBC__
    // The static lambda runs its mallopt calls once per process, on the first report written;
    // later calls only read the flag.
    static const bool done = [] {
        // 256 << 20 is 256 MiB: free memory at the top of the heap is handed back to the system
        // only above this much.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        // 64 << 20 is 64 MiB of extra room asked for each time the heap grows.
        mallopt(M_TOP_PAD, 64 << 20);
        // Allocations below 256 MiB come from the heap instead of their own mapping, so they fall
        // under the trim threshold above.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

} // namespace

ReportOutcome writePreparedReport(const PreparedReport &prepared, const QString &path,
                                  ReportFormat format, QString *message,
                                  const ReportProgress &progress)
{
    keepPageMemory();
    // QSaveFile writes to a temporary file and replaces path only on commit, which is why a
    // cancelled or failed run leaves no partial report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *message = QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2")
                       .arg(path, file.errorString());
        return ReportOutcome::Failed;
    }
    RenderResult result = RenderResult::Failed;
    if (format == ReportFormat::Pdf) {
        QPdfWriter writer(&file);
        // The writer's resolution of 600 dots per inch is the scale of the device units the
        // renderer draws in.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Tavelo ") + programVersion());
        writer.setTitle(prepared.definition.name);
        result = renderReport(prepared.definition, prepared.inputs, writer, message, progress);
    } else if (format == ReportFormat::Text) {
        const std::optional<QString> text
            = reportPlainText(prepared.definition, prepared.inputs, progress);
        // A null result from reportPlainText means the progress callback cancelled; an empty text
        // still counts as done.
        result = text ? RenderResult::Done : RenderResult::Cancelled;
        if (text && file.write(text->toUtf8()) < 0)
            result = RenderResult::Failed;
    } else {
        const std::unique_ptr<QTextDocument> doc
            = reportDocument(prepared.definition, prepared.inputs, progress);
        result = doc ? RenderResult::Done : RenderResult::Cancelled;
        if (doc) {
            // The writer closes its device, which a QSaveFile refuses: it writes to memory.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            // The format names given to QTextDocumentWriter: "html" serves both .html and .htm,
            // and "odf" serves .odt.
            QTextDocumentWriter writer(&buffer, format == ReportFormat::Html ? "html" : "odf");
            if (!writer.write(doc.get()) || file.write(buffer.data()) < 0)
                result = RenderResult::Failed;
        }
    }
    // Cancellation is tested before failure, so the message reports a cancel; cancelWriting
    // discards the temporary file.
    if (result == RenderResult::Cancelled) {
        file.cancelWriting();
        *message = QStringLiteral("Impression annulée ; aucun fichier n'est écrit.");
        return ReportOutcome::Cancelled;
    }
    // Because of the short-circuit, commit runs only when rendering succeeded; a message the
    // renderer already set is kept instead of the file error.
    if (result == RenderResult::Failed || !file.commit()) {
        if (message->isEmpty())
            *message = QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2")
                           .arg(path, file.errorString());
        // Discards the temporary file, so that nothing of a failed run appears at path.
        file.cancelWriting();
        return ReportOutcome::Failed;
    }
    return ReportOutcome::Written;
}

} // namespace tavelo
