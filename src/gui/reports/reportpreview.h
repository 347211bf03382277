#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace tavelo {

class Database;
class Table;
class WorkFolder;

// Runs one report of the catalogue over the open tables as the screen left them, with the
// values the screen hands it: the print preview, from which the clerk prints or saves it as
// PDF, HTML, ODF text or plain text. A list too long for the preview (which holds every page)
// is offered to be saved to a file instead, with its progress. A report that cannot run says why in
// French, naming its definition file; false then.
bool RunReport(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
               const QVariantMap &values = {});
// The same with the working folder's Imprimer/ given by its path.
bool RunReport(QWidget *parent, Database &db, const QString &reportsFolder, const QString &name,
               const QVariantMap &values = {});
// The same over tables a screen holds of its own (rows computed for it) in place of some open
// tables: `tables` answers by table name. `handedOut` says whether the clerk printed it or
// saved it to a file (a preview closed unprinted hands nothing out).
bool RunReport(QWidget *parent, const std::function<Table *(QStringView)> &tables,
               const QString &reportsFolder, const QString &name, const QVariantMap &values = {},
               bool *handedOut = nullptr);

// Saves the report in the format its file's suffix says (.pdf, .html, .odt, .txt) with a
// progress window that offers to cancel; a cancelled or failed save leaves no file. False,
// having said why, when nothing was written.
bool saveReportPdf(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
                   const QString &pdfPath, const QVariantMap &values = {});

// The file choices of the preview's "Enregistrer sous . . .".
inline constexpr const char *ReportFileFilters
    = "Document PDF (*.pdf);;Page web HTML (*.html);;Texte ODF (*.odt);;Texte brut (*.txt)";

} // namespace tavelo
