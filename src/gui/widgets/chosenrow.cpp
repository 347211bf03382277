/*
 * Makes the row under a point current before a pop-up menu opens, and reads the key of a grid's
 * current row from the table behind its model.
 */
#include "gui/widgets/chosenrow.h"

#include "core/data/table.h"
#include "core/data/tablemodel.h"

#include <QMenu>
#include <QTableView>

namespace tavelo {

void chooseRowAt(QTableView *grid, const QPoint &at)
{
    const QModelIndex index = grid->indexAt(at);
    // A click on the current row leaves the current index, column included, as it is.
    if (index.isValid() && index.row() != grid->currentIndex().row())
        grid->setCurrentIndex(index);
}

void popupOnRow(QTableView *grid, QMenu *menu, const QPoint &at)
{
    chooseRowAt(grid, at);
    menu->popup(grid->viewport()->mapToGlobal(at));
}

qint64 chosenKey(const QTableView *grid)
{
    const auto *model = qobject_cast<const TableModel *>(grid->model());
    const QModelIndex current = grid->currentIndex();
    // Returns 0 when the model is not a TableModel, when there is no current row, or when that row
    // lies past the rows the model reports.
    if (!model || !current.isValid() || current.row() >= model->rowCount())
        return 0;
    const Table &table = model->table();
    // The key is read at the current row, in the column of the table's key field.
    return table.valueAt(current.row(), table.def().keyIndex()).toLongLong();
}

} // namespace tavelo
