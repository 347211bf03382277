#pragma once

#include <QPoint>
#include <QtGlobal>

class QMenu;
class QTableView;

namespace tavelo {

// Makes the row under the pointer the grid's current one, before a pop-up menu opens there, so
// that every entry acts on the line the clerk clicked and on no other.
void chooseRowAt(QTableView *grid, const QPoint &at);
void popupOnRow(QTableView *grid, QMenu *menu, const QPoint &at);

// Key of the grid's current row, read from the open table behind its TableModel; 0 while the
// clerk has chosen no row.
qint64 chosenKey(const QTableView *grid);

} // namespace tavelo
