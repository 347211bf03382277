#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace tavelo {

class Database;
class Table;
class WorkFolder;

// Where the screens' reports find their definitions: the working folder's Imprimer/ first.
// Set once by the printing section's install.
void setScreenReportFolder(const WorkFolder &folder);

// A screen's print entry: runs `report` over the open tables as the screen left them (filter,
// sort, current row), with the values the screen hands it (period, month, totals: never
// written into the settings row). When the report's table has no rows the entry does nothing,
// as the screens' rule wants; false then, or when the report could not run (said in words).
bool printFromScreen(QWidget *screen, Database &db, const QString &report,
                     const QVariantMap &values = {});
// The same over the tables `tables` names (a screen's own rows in place of an open table).
// `handedOut` as for RunReport.
bool printFromScreen(QWidget *screen, const std::function<Table *(QStringView)> &tables,
                     const QString &report, const QVariantMap &values = {},
                     bool *handedOut = nullptr);

// "Fichier d'étudiant . . .": the file of the current student of `Etudiant`, handed his latest
// and first-ending payments in place of the saved fifth header and footer lines and his debt;
// his turnover (`ChiffreAffaire`) is stored in his row first. Nothing when the list is empty.
bool printStudentFile(QWidget *screen, Database &db);

} // namespace tavelo
