#pragma once

#include <QString>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace tavelo {

inline const QString ExportToExcelText = QStringLiteral("Exporter vers Excel . . .");

// Adds "Exporter vers Excel . . ." to a grid's menu: it writes the rows the grid shows, in the
// order and with the columns it shows them, into an .xlsx the clerk names. `listName` names the
// sheet and the suggested file.
QAction *addSpreadsheetExport(QMenu *menu, QTableView *grid, const QString &listName);

// For a grid without a menu of its own: a menu of that one entry on a right click.
void giveSpreadsheetMenu(QTableView *grid, const QString &listName);

// The export itself: file chooser, progress with a cancel, a message at the end. True when
// the file was written.
bool exportGridToSpreadsheet(QWidget *parent, QTableView *grid, const QString &listName);

} // namespace tavelo
