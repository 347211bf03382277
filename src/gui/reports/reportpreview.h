#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

namespace tavelo {

class Database;
class WorkFolder;

// Runs one report of the catalogue over the open tables as the screen left them, with the
// values the screen hands it: the print preview, from which the clerk prints or saves a PDF.
// A report that cannot run says why in French, naming its definition file; false then.
bool RunReport(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
               const QVariantMap &values = {});

// Saves the report as a PDF with a progress window that offers to cancel; a cancelled or failed
// save leaves no file. False, having said why, when nothing was written.
bool SaveReportPdf(QWidget *parent, Database &db, const WorkFolder &folder, const QString &name,
                   const QString &pdfPath, const QVariantMap &values = {});

} // namespace tavelo
