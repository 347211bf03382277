#include "gui/reports/printfromscreen.h"

#include "core/data/database.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportdefinition.h"
#include "core/startup/workfolder.h"
#include "gui/reports/reportpreview.h"

#include <QCoreApplication>

namespace tavelo {

namespace {

QString &screenReportFolder()
{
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
    // The table is known from the definition; a broken one is for RunReport to name.
    QString error;
    const auto definition = loadReportDefinition(
        reportDefinitionPath(report, screenReportFolder(),
                             QCoreApplication::applicationDirPath() + QStringLiteral("/Imprimer")),
        &error);
    if (definition) {
        const Table *table = db.table(definition->table);
        if (table && table->RecordCount() == 0)
            return false;
    }
    return RunReport(screen, db, screenReportFolder(), report, values);
}

} // namespace tavelo
