#pragma once

#include <QString>
#include <QStringList>

namespace tavelo {

// The reports the program prints, by the names the screens run them with.
const QStringList &reportCatalogue();
bool isCatalogueReport(const QString &name);

// The report's definition file: the working folder's Imprimer/ first, so that a school can
// adapt a layout, else the one shipped beside the program.
QString reportDefinitionPath(const QString &reportName, const QString &workFolderReports,
                             const QString &programReports);

inline constexpr QStringView ReportFileSuffix = u".json";
inline constexpr QStringView NoInformationText = u"AUCUNE INFORMATION DISPONIBLE !";

} // namespace tavelo
