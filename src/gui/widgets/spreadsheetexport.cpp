/*
 * Exports the rows a QTableView shows into an .xlsx workbook, offered either as an entry in a menu
 * the caller owns or as a one-entry right-click menu on the grid. The entry's action calls
 * exportGridToSpreadsheet. It refuses an empty model and asks for a path, suggested from the list
 * name, today's date and the last folder used. It then builds a sheet source over the model and
 * its visible columns in on-screen order, and runs writeSpreadsheet with a progress callback that
 * can cancel. The last folder is a function-local static shared by every export of the process.
 */
#include "gui/widgets/spreadsheetexport.h"

#include "core/data/clock.h"
#include "core/data/tablemodel.h"
#include "core/spreadsheet/modelsheet.h"
#include "core/spreadsheet/spreadsheetfile.h"
#include "core/spreadsheet/tablesheet.h"
#include "gui/widgets/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <memory>

namespace tavelo {

namespace {

// Texts shown to the clerk; each %1 and %2 is filled by QString::arg where it is used, Exported
// taking the row count first and the path second.
const QString Caption = QStringLiteral("Exporter vers Excel");
const QString Filter = QStringLiteral("Classeur Excel (*.xlsx)");
const QString NothingToExport = QStringLiteral("La liste est vide : rien à exporter.");
const QString Exporting = QStringLiteral("Export de « %1 » vers Excel…");
const QString Closing = QStringLiteral("Compression du fichier…");
const QString Exported = QStringLiteral("%1 ligne(s) exportée(s) dans « %2 ».");

// The folder of the last export, offered again for the next one of the session.
QString &lastFolder()
{
    // Initialised once, on the first call, to the user's documents folder; exportGridToSpreadsheet
    // overwrites it through the returned reference after each chosen path.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Each character of the class backslash, slash, colon, star, question mark, quote, angle brackets
// and bar becomes a dash, spaces at both ends are trimmed, and today's date as dd-MM-yyyy follows
// after a space, so "Groupes 1/2" gives "Groupes 1-2 " plus the date plus ".xlsx".
QString fileNameOf(const QString &listName)
{
    QString name = listName;
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("-"));
    return QStringLiteral("%1 %2.xlsx")
        .arg(name.trimmed(), Clock::today().toString(QStringLiteral("dd-MM-yyyy")));
}

// Shown columns, in the order the clerk sees them (a dragged header counts).
std::vector<int> shownColumns(const QTableView *grid)
{
    std::vector<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks visual positions and maps each to its logical column, so a column dragged first is
    // exported first; with visual order 2, 0, 1 and column 1 hidden the result is {2, 0}.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid->isColumnHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

} // namespace

QAction *addSpreadsheetExport(QMenu *menu, QTableView *grid, const QString &listName)
{
    QAction *action = menu->addAction(ExportToExcelText);
    action->setObjectName(QStringLiteral("exportExcelAction"));
    // The grid is the connection's context object, so the connection ends when the grid is
    // destroyed and the captured pointer is not used past it; the dialogs are parented to the
    // grid's top-level window.
    QObject::connect(action, &QAction::triggered, grid,
                     [grid, listName] { exportGridToSpreadsheet(grid->window(), grid, listName); });
    return action;
}

void giveSpreadsheetMenu(QTableView *grid, const QString &listName)
{
    // A child of the grid, so Qt deletes it with the grid; the one menu is reused for every right
    // click.
    auto *menu = new QMenu(grid);
    addSpreadsheetExport(menu, grid, listName);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, hence the mapping through viewport() before
    // popup.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](QPoint at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

bool exportGridToSpreadsheet(QWidget *parent, QTableView *grid, const QString &listName)
{
    const QAbstractItemModel *model = grid->model();
    // A missing model or one with no rows is told to the clerk, and no file is asked for or
    // written.
    if (!model || model->rowCount() == 0) {
        Messages::information(parent, NothingToExport);
        return false;
    }
    QString path = Messages::saveFileName(
        parent, Caption, QDir(lastFolder()).filePath(fileNameOf(listName)), Filter);
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return false;
    // A name typed without the extension gets it, so "liste" becomes "liste.xlsx", while
    // "LISTE.XLSX" is kept as typed.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    // Stored before the write, so a failed or cancelled export still offers this folder next time.
    lastFolder() = QFileInfo(path).absolutePath();

    std::unique_ptr<SheetSource> source;
    // A TableModel gets its own sheet source, and any other model is read through the generic
    // item-model one; both receive the same visible column list.
    if (const auto *rows = qobject_cast<const TableModel *>(model))
        source = std::make_unique<TableSheet>(*rows, shownColumns(grid));
    else
        source = std::make_unique<ModelSheet>(*model, shownColumns(grid));

    // The range is 0 to 100. With auto reset and auto close off, the dialog stays up after the
    // rows are written while the zip is made. The dialog only appears if the work lasts past 500
    // ms.
    QProgressDialog progress(Exporting.arg(listName), QStringLiteral("Annuler"), 0, 100, parent);
    progress.setObjectName(QStringLiteral("ExportExcelEnCours"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    bool waiting = false;
    const Outcome outcome = writeSpreadsheet(
        *source, path, listName, [&progress, &waiting](qint64 done, qint64 total) {
            // The last part is the making of the zip, which tells nothing while it works.
            progress.setValue(total > 0 ? int(done * 95 / total) : 95);
            // Above, rows map onto 0 to 95 by integer division, e.g. 50 of 200 gives 23, and a
            // zero total jumps to 95. The bar thus waits at 95 while the archive is packed. When
            // all rows are done, the label and a wait cursor change once, `waiting` guarding
            // against a repeated call with done equal to total.
            if (done == total && !waiting) {
                progress.setLabelText(Closing);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                waiting = true;
            }
            // Pumping events lets the dialog repaint and its Annuler button be clicked; returning
            // false asks writeSpreadsheet to stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    // The override cursor is restored only if it was set, keeping each setOverrideCursor paired
    // with one restore.
    if (waiting)
        QApplication::restoreOverrideCursor();
    // Closes the dialog, since auto close and auto reset were turned off.
    progress.reset();
    // On success the outcome's key carries the number of rows written, which goes into the message
    // with the path in native separators.
    if (outcome.isDone()) {
        Messages::information(parent,
                              Exported.arg(outcome.key()).arg(QDir::toNativeSeparators(path)));
        return true;
    }
    // An outcome neither done nor failed, such as a cancel, ends with no message and returns
    // false.
    if (outcome.isFailed())
        Messages::critical(parent, outcome.error());
    return false;
}

} // namespace tavelo
