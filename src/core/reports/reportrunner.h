#pragma once

#include "reportrenderer.h"

#include <QString>
#include <QVariantMap>
#include <functional>

namespace tavelo {

class Database;

// What a screen or the command line asks for: a report of the catalogue, the values it hands
// the report, and where the definitions are.
struct ReportRequest
{
    QString name;
    // Values the report shows; "NT5" and "PI5" stand in for the saved last header and footer
    // lines while this report prints.
    QVariantMap values;
    QString workFolderReports; // the working folder's Imprimer/
    QString programReports; // the Imprimer/ shipped beside the program
};

enum class ReportOutcome {
    Written,
    NoRows, // the report's table has no rows: nothing is written
    UnknownReport, // not a name of the catalogue
    Failed, // its definition is missing or broken, or the file cannot be written
    Cancelled,
};

// The definition and inputs of a report, ready to render. Reads the school's header, footer and
// logo from the settings row, which it never writes.
struct PreparedReport
{
    ReportDefinition definition;
    ReportInputs inputs;
};
using TableSource = std::function<Table *(QStringView)>;
ReportOutcome prepareReport(const ReportRequest &request, const TableSource &tables,
                            PreparedReport &out, QString *message);

// The formats a report is saved in; ODF text stands where RTF was, which Qt does not write.
enum class ReportFormat { Pdf, Html, Odt, Text };
// By the file's suffix (.pdf, .html/.htm, .odt, .txt); PDF for any other.
ReportFormat reportFormatOfFile(const QString &path);

// Writes the report in that format. The file appears only when the report is whole: a
// cancelled or failed run leaves no part of it.
ReportOutcome printReportToFile(const ReportRequest &request, const TableSource &tables,
                                const QString &path, ReportFormat format, QString *message,
                                const ReportProgress &progress = {});
ReportOutcome writePreparedReport(const PreparedReport &prepared, const QString &path,
                                  ReportFormat format, QString *message,
                                  const ReportProgress &progress = {});

// Renders the report into a PDF file. The file appears only when the report is whole: a
// cancelled or failed run leaves no part of it.
ReportOutcome printReportToPdf(const ReportRequest &request, const TableSource &tables,
                               const QString &pdfPath, QString *message,
                               const ReportProgress &progress = {});
// The same over the program's open tables.
ReportOutcome printReportToPdf(const ReportRequest &request, Database &db, const QString &pdfPath,
                               QString *message, const ReportProgress &progress = {});

} // namespace tavelo
