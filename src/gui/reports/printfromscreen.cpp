/*
 * Sends a screen's print request on to RunReport, but first skips any report whose table has no
 * rows. The reports folder lives in a function-local static that setScreenReportFolder fills;
 * every entry reads it, so it must be set before any screen prints. The Database overload turns
 * db.table into the lookup the function-based overload takes. printStudentFile stores the current
 * student's turnover before it prints his file.
 */
#include "gui/reports/printfromscreen.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportdefinition.h"
#include "core/reports/studentfile.h"
#include "core/startup/programfiles.h"
#include "gui/reports/reportpreview.h"
#include "gui/widgets/messages.h"

namespace tavelo {

namespace {

QString &screenReportFolder()
{
    // The static is created on first use and shared by every print entry. It holds a null QString
    // until setScreenReportFolder assigns it.
    static QString folder;
    return folder;
}

} // namespace

void setScreenReportFolder(const WorkFolder &folder)
{
    screenReportFolder() = folder.reportsFolder();
}

bool printFromScreen(QWidget *screen, Database &db, const QString &report,
                     const QVariantMap &values)
{
    return printFromScreen(
        screen, [&db](QStringView table) { return db.table(table); }, report, values);
}

bool printFromScreen(QWidget *screen, const std::function<Table *(QStringView)> &tables,
                     const QString &report, const QVariantMap &values, bool *handedOut)
{
    if (handedOut)
        *handedOut = false;
    // The table is known from the definition; a broken one is for RunReport to name.
    QString error;
    // The definition is loaded here only to learn its table. When it fails to load, the
    // empty-table check is skipped and RunReport loads it again and reports the error.
    const auto definition = loadReportDefinition(
        reportDefinitionPath(report, screenReportFolder(), ProgramFiles::running().reportsFolder()),
        &error);
    if (definition) {
        const Table *table = tables(definition->table);
        // A table the lookup does not return (null) is not treated as empty: it falls through to
        // RunReport.
        if (table && table->RecordCount() == 0)
            return false;
    }
    return RunReport(screen, tables, screenReportFolder(), report, values, handedOut);
}

bool printStudentFile(QWidget *screen, Database &db)
{
    Table &students = db[tables::Etudiant];
    // An empty table or a negative current position leaves no student to read, so nothing is
    // printed.
    if (students.RecordCount() == 0 || students.currentPosition() < 0)
        return false;
    const qint64 student = students.integer(fields::Etudiant::Code);
    const StudentFileValues values = studentFileValues(db[tables::Paiement], student);
    QString error;
    // The turnover must be stored before the file is printed. A failed store stops the print after
    // the critical message.
    if (!storeStudentTurnover(students, student, values.turnover, &error)) {
        Messages::critical(screen, error);
        return false;
    }
    return printFromScreen(screen, db, QStringLiteral("FichierEtudiant"), values.reportValues());
}

} // namespace tavelo
